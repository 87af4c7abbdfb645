#include "platform/ui/TabBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TabBarItem.h"

#include <QPainter>

namespace {


} // namespace

TabBar::TabBar() : View(QRectF(0, 0, Screen::width(), Height)) {
    setBackgroundColor(SystemColor::paleBackground());
}

void TabBar::setItems(const QList<TabBarItem*>& items) {
    for (Button* button : std::as_const(buttons_)) {
        delete button;
    }
    buttons_.clear();
    items_.clear();
    for (TabBarItem* item : items) {
        items_.append(item);
        auto* button = new Button;
        button->titleLabel()->setFont(Font::systemFontOfSize(10));
        const int index = int(buttons_.size());
        connect(button, &Control::touchUpInside, this, [this, index] {
            Q_EMIT itemTapped(index);
            if (TabBarDelegate* delegate = delegate_.get(); delegate && index < items_.size()) {
                delegate->tabBar(this, items_.at(index));
            }
        });
        connect(item, &TabBarItem::changed, this, &TabBar::refresh);
        addSubview(button);
        buttons_.append(button);
    }
    refresh();
}

void TabBar::setSelectedIndex(int index) {
    selected_ = index;
    refresh();
}

QList<Button*> TabBar::buttons() const { return buttons_; }

void TabBar::setTitleColor(const QColor& color) {
    titleColor_ = color;
    refresh();
}

void TabBar::layoutSubviews() {
    if (buttons_.isEmpty()) {
        return;
    }
    const double width = bounds().width() / double(buttons_.size());
    for (int index = 0; index < buttons_.size(); ++index) {
        Button* button = buttons_.at(index);
        button->setFrame(QRectF(width * index, 0, width, bounds().height()));
        // Image above title: the image rises by half the title's height and the title sinks by
        // half the image's.
        const QSizeF image = button->currentImage().size();
        const double titleWidth = Font::lineSize(button->titleLabel()->font(), button->currentTitle()).width();
        button->setImageEdgeInsets(EdgeInsets{-14, 0, 0, -titleWidth});
        button->setTitleEdgeInsets(EdgeInsets{image.height() + 4, -image.width(), 0, 0});
    }
}

void TabBar::draw(QPainter& painter) {
    painter.fillRect(QRectF(0, 0, bounds().width(), 0.5), SystemColor::hairline());
}

void TabBar::refresh() {
    for (int index = 0; index < buttons_.size() && index < items_.size(); ++index) {
        TabBarItem* item = items_.at(index);
        if (!item) {
            continue;
        }
        Button* button = buttons_.at(index);
        const bool selected = index == selected_;
        button->setTitle(item->title());
        button->setTitleColor(selected ? selectedTitleColor_ : titleColor_);
        const Image image = selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
        button->setImage(image);
    }
    setNeedsLayout();
}
