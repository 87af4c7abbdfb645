#include "platform/ui/ScrollView.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <algorithm>

#include <cmath>

namespace {

constexpr double kGlideSpeed = 50;     // points per second below which a release just stops
constexpr double kGlideSeconds = 0.35; // how far a release glides, as seconds of its speed
constexpr double kBounceBackSeconds = 0.3;
constexpr double kGlideAnimationSeconds = 0.6;
constexpr double kWheelStep = 60;     // points per wheel notch
constexpr double kZoomPerNotch = 1.2; // scale factor of one wheel notch with Ctrl

} // namespace

ScrollView::ScrollView(const QRectF& frame) : View(frame), pan_(new PanGestureRecognizer(this)) {
    pan_->setShouldBegin([this] { return shouldBeginDrag(); });
    addGestureRecognizer(pan_);
    connect(pan_, &GestureRecognizer::action, this, &ScrollView::handlePan);
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated) {
    if (!animated) {
        changeContentOffset(offset);
        return;
    }
    Animator::animate(
        kBounceBackSeconds, [this, offset] { changeContentOffset(offset); },
        guarded(this, [this](bool finished) {
            if (finished && delegate()) {
                delegate()->scrollViewDidEndScrollingAnimation(this);
            }
        }));
}

void ScrollView::setContentSize(const QSizeF& size) {
    if (size != contentSize_) {
        contentSize_ = size;
        contentSizeDidChange();
    }
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    inset_ = inset;
    if (dragging_ || decelerating_) {
        return;
    }
    const QPointF inside = clamped(offset_);
    if (inside != offset_) {
        changeContentOffset(inside);
    }
}

QPointF ScrollView::minimumContentOffset() const {
    return QPointF(-inset_.left, -inset_.top);
}

QPointF ScrollView::maximumContentOffset() const {
    const QPointF minimum = minimumContentOffset();
    const QRectF area = bounds();
    return QPointF(std::max(minimum.x(), contentSize_.width() + inset_.right - area.width()),
                   std::max(minimum.y(), contentSize_.height() + inset_.bottom - area.height()));
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated) {
    const QRectF shown(offset_, bounds().size());
    QPointF target = offset_;
    if (rect.top() < shown.top()) {
        target.setY(rect.top());
    } else if (rect.bottom() > shown.bottom()) {
        target.setY(std::min(rect.top(), rect.bottom() - shown.height()));
    }
    if (rect.left() < shown.left()) {
        target.setX(rect.left());
    } else if (rect.right() > shown.right()) {
        target.setX(std::min(rect.left(), rect.right() - shown.width()));
    }
    setContentOffset(clamped(target), animated);
}

void ScrollView::didScroll() {
    if (ScrollViewDelegate* receiver = delegate()) {
        receiver->scrollViewDidScroll(this);
    }
}

void ScrollView::willBeginDragging() {
    if (ScrollViewDelegate* receiver = delegate()) {
        receiver->scrollViewWillBeginDragging(this);
    }
}

void ScrollView::willEndDragging(const QPointF& velocity) {
    if (ScrollViewDelegate* receiver = delegate()) {
        receiver->scrollViewWillEndDragging(this, velocity);
    }
}

void ScrollView::didEndDragging(bool willDecelerate) {
    if (ScrollViewDelegate* receiver = delegate()) {
        receiver->scrollViewDidEndDragging(this, willDecelerate);
    }
}

void ScrollView::didEndDecelerating() {
    if (ScrollViewDelegate* receiver = delegate()) {
        receiver->scrollViewDidEndDecelerating(this);
    }
}

void ScrollView::setZoomScale(double scale, const QPointF& anchor) {
    ScrollViewDelegate* delegate = delegate_.get();
    View* zooming = delegate ? delegate->viewForZoomingInScrollView(this) : nullptr;
    if (!zooming) {
        return;
    }
    const double target =
        std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    if (target == zoomScale_) {
        return;
    }
    if (unzoomedSize_.isEmpty()) {
        unzoomedSize_ = zooming->frame().size() / zoomScale_;
    }
    // The anchored point, in the zooming view's own unscaled coordinates.
    const QPointF held = (anchor + offset_ - zooming->frame().topLeft()) / zoomScale_;
    zoomScale_ = target;
    const QSizeF size = unzoomedSize_ * zoomScale_;
    zooming->setFrame(QRectF(zooming->frame().topLeft(), size));
    setContentSize(size);
    delegate->scrollViewDidZoom(this);
    changeContentOffset(clamped(zooming->frame().topLeft() + held * zoomScale_ - anchor));
}

bool ScrollView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            setZoomScale(zoomScale_ * (1 + gesture->value()), gesture->position());
            return true;
        }
    }
    return View::event(event);
}

void ScrollView::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && delegate() &&
        delegate()->viewForZoomingInScrollView(this)) {
        setZoomScale(zoomScale_ * std::pow(kZoomPerNotch, event->angleDelta().y() / 120.0),
                     event->position());
        event->accept();
        return;
    }
    if (!scrollEnabled_) {
        event->ignore();
        return;
    }
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                        : QPointF(event->angleDelta()) / 120.0 * kWheelStep;
    QPointF target = offset_;
    if (canScrollVertically()) {
        target.ry() -= delta.y();
    }
    if (canScrollHorizontally()) {
        target.rx() -= delta.x();
    }
    changeContentOffset(clamped(target));
    event->accept();
}

void ScrollView::applyContentOffset(const QPointF& offset) {
    if (offset == offset_) {
        return;
    }
    offset_ = offset;
    placeSubviews();
    didScroll();
}

void ScrollView::changeContentOffset(const QPointF& offset) {
    Animator::change(this, "contentOffset", offset_, offset,
                     [this](const QVariant& value) { applyContentOffset(value.toPointF()); });
}

QPointF ScrollView::clamped(const QPointF& offset) const {
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), minimum.x(), maximum.x()),
                   std::clamp(offset.y(), minimum.y(), maximum.y()));
}

bool ScrollView::canScrollVertically() const {
    return scrollEnabled_ &&
           (alwaysBounceVertical_ || maximumContentOffset().y() > minimumContentOffset().y());
}

bool ScrollView::canScrollHorizontally() const {
    return scrollEnabled_ && maximumContentOffset().x() > minimumContentOffset().x();
}

bool ScrollView::shouldBeginDrag() const {
    const QPointF moved = pan_->translationInView(this);
    const bool vertical = std::abs(moved.y()) >= std::abs(moved.x());
    return vertical ? canScrollVertically() : canScrollHorizontally();
}

void ScrollView::handlePan() {
    switch (pan_->state()) {
    case GestureRecognizer::State::Began:
        Animator::stop(this, "contentOffset");
        decelerating_ = false;
        dragging_ = true;
        dragStartOffset_ = offset_;
        // The content follows the finger from here on, without jumping by the start distance.
        pan_->setTranslation(QPointF(), this);
        willBeginDragging();
        break;
    case GestureRecognizer::State::Changed: {
        const QPointF moved = pan_->translationInView(this);
        QPointF target = dragStartOffset_;
        if (canScrollHorizontally()) {
            target.rx() -= moved.x();
        }
        if (canScrollVertically()) {
            target.ry() -= moved.y();
        }
        changeContentOffset(bounces_ ? target : clamped(target));
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        dragging_ = false;
        const QPointF velocity = -pan_->velocityInView(this);
        willEndDragging(velocity);
        settleAfterDrag(velocity);
        break;
    }
    default:
        break;
    }
}

QPointF ScrollView::pageTarget(const QPointF& velocity) const {
    const auto axis = [](double offset, double page, double speed) {
        if (page <= 0) {
            return offset;
        }
        const double position = offset / page;
        if (speed > kGlideSpeed) {
            return std::ceil(position) * page;
        }
        if (speed < -kGlideSpeed) {
            return std::floor(position) * page;
        }
        return std::round(position) * page;
    };
    const QSizeF page = bounds().size();
    return clamped(
        QPointF(canScrollHorizontally() ? axis(offset_.x(), page.width(), velocity.x()) : offset_.x(),
                canScrollVertically() ? axis(offset_.y(), page.height(), velocity.y()) : offset_.y()));
}

void ScrollView::settleAfterDrag(const QPointF& velocity) {
    if (pagingEnabled_) {
        const QPointF target = pageTarget(velocity);
        const bool moves = target != offset_;
        didEndDragging(moves);
        if (!moves) {
            return;
        }
        decelerateTo(target, kBounceBackSeconds);
        return;
    }
    QPointF glide;
    if (canScrollVertically() && std::abs(velocity.y()) > kGlideSpeed) {
        glide.setY(velocity.y() * kGlideSeconds);
    }
    if (canScrollHorizontally() && std::abs(velocity.x()) > kGlideSpeed) {
        glide.setX(velocity.x() * kGlideSeconds);
    }
    const bool outside = clamped(offset_) != offset_;
    const bool decelerate = outside || !glide.isNull();
    didEndDragging(decelerate);
    if (!decelerate) {
        return;
    }
    const bool stillOutside = clamped(offset_) != offset_;
    const QPointF target = stillOutside ? clamped(offset_) : clamped(offset_ + glide);
    decelerateTo(target, stillOutside ? kBounceBackSeconds : kGlideAnimationSeconds);
}

void ScrollView::decelerateTo(const QPointF& target, double seconds) {
    decelerating_ = true;
    Animator::animate(
        seconds, [this, target] { changeContentOffset(target); },
        guarded(this,
                [this](bool finished) {
                    decelerating_ = false;
                    if (!finished) {
                        return;
                    }
                    // An inset that shrank on the way (a refresh that ended at once) left the
                    // target outside the content: it settles inside before the end is told.
                    if (clamped(offset_) != offset_) {
                        decelerateTo(clamped(offset_), kBounceBackSeconds);
                        return;
                    }
                    didEndDecelerating();
                }),
        QEasingCurve::OutCubic);
}
