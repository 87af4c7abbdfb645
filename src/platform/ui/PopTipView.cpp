#include "platform/ui/PopTipView.h"

#include "platform/ui/Animator.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PopTipView::PopTipView(View* content) : content_(content) {
    setBackgroundColor(Qt::transparent);
    addSubview(content);
}

void PopTipView::setFillColor(const QColor& color) {
    fill_ = color;
    update();
}

void PopTipView::setStrokeColor(const QColor& color) {
    stroke_ = color;
    update();
}

void PopTipView::setStrokeWidth(double width) {
    strokeWidth_ = width;
    update();
}

void PopTipView::setBubbleCornerRadius(double radius) {
    bubbleRadius_ = radius;
    update();
}

void PopTipView::presentPointingAtView(View* target, View* container, bool animated) {
    target_ = target;
    const QSizeF inner = content_ ? content_->frame().size() : QSizeF();
    const QSizeF bubble(inner.width() + 2 * kPadding, inner.height() + 2 * kPadding);
    const QRectF anchor = target->convertRect(target->bounds(), container);
    const QRectF room = container->bounds();
    pointsUp_ = anchor.bottom() + kPointerSize + bubble.height() <= room.bottom() ||
                anchor.top() - kPointerSize - bubble.height() < room.top();
    const double width = std::min(bubble.width(), room.width() - 2 * kSideMargin);
    const double left = std::clamp(anchor.center().x() - width / 2, room.left() + kSideMargin,
                                   room.right() - kSideMargin - width);
    const double top = pointsUp_ ? anchor.bottom() : anchor.top() - kPointerSize - bubble.height();
    setFrame(QRectF(left, top, width, bubble.height() + kPointerSize));
    pointerX_ = std::clamp(anchor.center().x() - left, kPointerSize + bubbleRadius_,
                           width - kPointerSize - bubbleRadius_);
    if (content_) {
        content_->setFrame(QRectF(QPointF(kPadding, kPadding + (pointsUp_ ? kPointerSize : 0)), inner));
    }
    container->addSubview(this);
    raise();
    if (animated) {
        setAlpha(0);
        Animator::animate(kFadeSeconds, [this] { setAlpha(1); });
    }
}

void PopTipView::dismissAnimated(bool animated) {
    if (dismissing_) {
        return;
    }
    dismissing_ = true;
    const auto finish = [self = QPointer<PopTipView>(this)](bool) {
        if (self) {
            self->removeFromSuperview();
            self->deleteLater();
        }
    };
    if (animated) {
        Animator::animate(kFadeSeconds, [this] { setAlpha(0); }, finish);
    } else {
        finish(true);
    }
}

void PopTipView::touchesEnded(const Touch&) {
    if (dismissing_) {
        return;
    }
    PopTipViewDelegate* delegate = delegate_.get();
    dismissAnimated(true);
    if (delegate) {
        delegate->popTipViewWasDismissedByUser(this);
    }
}

void PopTipView::draw(QPainter& painter) {
    const double half = strokeWidth_ / 2;
    const double top = pointsUp_ ? kPointerSize : 0;
    const QRectF body(half, top + half, width() - strokeWidth_, height() - kPointerSize - strokeWidth_);
    QPainterPath path;
    path.addRoundedRect(body, bubbleRadius_, bubbleRadius_);
    QPainterPath pointer;
    if (pointsUp_) {
        pointer.moveTo(pointerX_ - kPointerSize, body.top() + strokeWidth_);
        pointer.lineTo(pointerX_, half);
        pointer.lineTo(pointerX_ + kPointerSize, body.top() + strokeWidth_);
    } else {
        pointer.moveTo(pointerX_ - kPointerSize, body.bottom() - strokeWidth_);
        pointer.lineTo(pointerX_, height() - half);
        pointer.lineTo(pointerX_ + kPointerSize, body.bottom() - strokeWidth_);
    }
    pointer.closeSubpath();
    path = path.united(pointer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(stroke_, strokeWidth_));
    painter.setBrush(fill_);
    painter.drawPath(path);
}
