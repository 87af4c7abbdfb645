#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>

namespace {

constexpr double kMargin = 8;

Image backChevron(const QColor& color) {
    return Image::drawn(QSize(13, 21), [&color](QPainter& painter) {
        painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(10.5, 2), QPointF(2.5, 10.5), QPointF(10.5, 19)}));
    });
}

} // namespace

NavigationBar::NavigationBar()
    : View(QRectF(0, 0, Screen::width(), Height)), titleLabel_(new Label), backButton_(new Button) {
    setBackgroundColor(SystemColor::barBackground());
    titleLabel_->setFont(Font::boldSystemFontOfSize(Font::StandardSize));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
    backButton_->setHidden(true);
    backButton_->titleLabel()->setFont(Font::systemFontOfSize(Font::StandardSize));
    backButton_->setTitleEdgeInsets(EdgeInsets{0, 6, 0, 0});
    backButton_->setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
    addSubview(backButton_);
    connect(backButton_, &Control::touchUpInside, this, &NavigationBar::backButtonPressed);
    setTintColor(tintColor_);
}

void NavigationBar::setBarTintColor(const QColor& color) { setBackgroundColor(color); }

void NavigationBar::setTintColor(const QColor& color) {
    tintColor_ = color;
    backButton_->setTitleColor(color);
    QColor pressed = color;
    pressed.setAlphaF(0.3f);
    backButton_->setTitleColor(pressed, Control::Highlighted);
    backButton_->setImage(backChevron(color));
}

void NavigationBar::setTitleColor(const QColor& color) {
    titleColor_ = color;
    titleLabel_->setTextColor(color);
}

QFont NavigationBar::titleFont() const { return titleLabel_->font(); }

void NavigationBar::setTitleFont(const QFont& font) { titleLabel_->setFont(font); }

void NavigationBar::showItem(NavigationItem* item, const QString& backTitle, bool canGoBack) {
    if (item_ != item) {
        if (item_) {
            disconnect(item_, &NavigationItem::changed, this, &NavigationBar::refresh);
        }
        item_ = item;
        if (item) {
            connect(item, &NavigationItem::changed, this, &NavigationBar::refresh);
        }
    }
    backTitle_ = backTitle;
    canGoBack_ = canGoBack;
    refresh();
}

void NavigationBar::layoutSubviews() {
    const QRectF area = bounds();
    double leftEdge = kMargin;
    double rightEdge = area.width() - kMargin;
    if (left_) {
        const QSizeF size = left_->frame().size();
        left_->setFrame(QRectF(QPointF(kMargin, (area.height() - size.height()) / 2), size));
        leftEdge = kMargin + size.width();
    }
    if (right_) {
        const QSizeF size = right_->frame().size();
        right_->setFrame(QRectF(QPointF(area.width() - kMargin - size.width(), (area.height() - size.height()) / 2), size));
        rightEdge = area.width() - kMargin - size.width();
    }
    if (title_) {
        QSizeF size = title_->frame().size();
        if (title_ == titleLabel_) {
            size = QSizeF(std::min(titleLabel_->sizeThatFits(QSizeF()).width(), rightEdge - leftEdge), area.height());
        }
        // Centred on the bar, moved aside only as far as the items need.
        double x = (area.width() - size.width()) / 2;
        x = std::max(x, leftEdge);
        x = std::min(x, rightEdge - size.width());
        title_->setFrame(QRectF(QPointF(x, (area.height() - size.height()) / 2), size));
    }
}

void NavigationBar::draw(QPainter& painter) {
    painter.fillRect(QRectF(0, bounds().height() - 0.5, bounds().width(), 0.5), SystemColor::hairline());
}

void NavigationBar::refresh() {
    NavigationItem* item = item_;
    View* left = nullptr;
    if (item && item->leftBarButtonItem()) {
        left = item->leftBarButtonItem()->view();
    } else if (canGoBack_ && !(item && item->hidesBackButton())) {
        backButton_->setTitle(backTitle_);
        backButton_->setFrame(QRectF(0, 0, std::min(120.0, backButton_->sizeThatFits(QSizeF()).width() + 6), Height));
        left = backButton_;
    }
    show(left_, left);
    show(right_, item && item->rightBarButtonItem() ? item->rightBarButtonItem()->view() : nullptr);
    View* title = item ? item->titleView() : nullptr;
    if (!title && item && !item->title().isEmpty()) {
        titleLabel_->setText(item->title());
        title = titleLabel_;
    }
    show(title_, title);
    setNeedsLayout();
}

void NavigationBar::show(QPointer<View>& slot, View* view) {
    if (slot == view) {
        return;
    }
    if (View* old = slot) {
        if (old == titleLabel_ || old == backButton_) {
            old->setHidden(true);
        } else if (old->superview() == this) {
            old->removeFromSuperview();
        }
    }
    slot = view;
    if (view) {
        addSubview(view);
        view->setHidden(false);
    }
}
