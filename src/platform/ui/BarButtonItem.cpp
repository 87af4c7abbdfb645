#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

BarButtonItem::BarButtonItem(View* customView, QObject* parent) : QObject(parent), customView_(customView) {}

BarButtonItem::BarButtonItem(const QString& title, QObject* parent) : QObject(parent), title_(title) {}

BarButtonItem::~BarButtonItem() {
    delete customView_;
    delete button_;
}

View* BarButtonItem::view() {
    if (customView_) {
        return customView_;
    }
    if (!button_) {
        button_ = new Button(Button::Type::System);
        button_->setTitle(title_);
        button_->titleLabel()->setFont(Font::systemFontOfSize(Font::StandardSize));
        button_->setEnabled(enabled_);
        button_->sizeToFit();
        button_->setFrame(QRectF(0, 0, std::max(44.0, button_->frame().width()), 44));
        connect(button_, &Control::touchUpInside, this, &BarButtonItem::triggered);
    }
    return button_;
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (View* shown = customView_ ? static_cast<View*>(customView_) : static_cast<View*>(button_)) {
        shown->setEnabled(enabled);
    }
}
