#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

NavigationItem::~NavigationItem() { delete titleView_; }

void NavigationItem::setTitle(const QString& title) {
    title_ = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(View* view) {
    if (view == titleView_) {
        return;
    }
    if (titleView_) {
        titleView_->deleteLater();
    }
    titleView_ = view;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) { replaceItem(left_, item); }

void NavigationItem::setRightBarButtonItem(BarButtonItem* item) { replaceItem(right_, item); }

void NavigationItem::setBackBarButtonItem(BarButtonItem* item) { replaceItem(back_, item); }

void NavigationItem::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    Q_EMIT changed();
}

void NavigationItem::replaceItem(QPointer<BarButtonItem>& slot, BarButtonItem* item) {
    if (slot == item) {
        return;
    }
    if (slot && slot->parent() == this) {
        slot->deleteLater();
    }
    slot = item;
    if (item) {
        item->setParent(this);
    }
    Q_EMIT changed();
}
