#pragma once

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

class PanGestureRecognizer;

// A view whose subviews lie on a content plane larger than the view; the content offset is
// the point of the plane shown at the view's top left. A vertical (or, for wide content,
// horizontal) drag moves the plane, beyond its ends when the view bounces; on release the
// plane glides on with the drag's speed and settles within its limits. The content inset adds
// room around the content: the offset rests between -inset.top and
// contentSize.height + inset.bottom - height.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF& frame = QRectF());

    QPointF contentOffset() const { return offset_; }
    // Animated, the offset moves over 0.3 s; the delegate hears of the end of the animation.
    void setContentOffset(const QPointF& offset, bool animated = false);
    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(const QSizeF& size);
    EdgeInsets contentInset() const { return inset_; }
    // Takes effect at once; an offset left outside the new limits (while no finger holds the
    // content) moves back inside them, animated when inside an animation block.
    void setContentInset(const EdgeInsets& inset);

    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool always) { alwaysBounceVertical_ = always; }
    // Paged, a released drag comes to rest on a multiple of the view's size: the next page
    // in the direction of a flick, else the nearest one.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Zooming scales the delegate's view for zooming between the minimum and maximum scale:
    // the view's size is its size at scale 1 times the scale, and the content size follows.
    // Ctrl with the wheel and a touchpad pinch zoom about the pointer.
    double zoomScale() const { return zoomScale_; }
    // Clamped to the limits; the content point under `anchor` (a point of this view) stays
    // under it, as far as the content offset's limits allow.
    void setZoomScale(double scale, const QPointF& anchor = QPointF());
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }

    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    void scrollRectToVisible(const QRectF& rect, bool animated);

    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_.set(delegate); }
    PanGestureRecognizer* panGestureRecognizer() const { return pan_; }

protected:
    QPointF subviewOrigin() const override { return offset_; }
    // The scroll events; a subclass uses them before the delegate hears of them and must call
    // the base step, which tells the delegate.
    virtual void didScroll();
    virtual void willBeginDragging();
    virtual void willEndDragging(const QPointF& velocity);
    virtual void didEndDragging(bool willDecelerate);
    virtual void didEndDecelerating();
    virtual void contentSizeDidChange() {}
    // Whether a drag that starts now may move the content.
    virtual bool shouldBeginDrag() const;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyContentOffset(const QPointF& offset);
    void changeContentOffset(const QPointF& offset);
    QPointF clamped(const QPointF& offset) const;
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;
    void handlePan();
    void settleAfterDrag(const QPointF& velocity);
    QPointF pageTarget(const QPointF& velocity) const;
    // Slides to `target` over `seconds`, easing out, and reports the end of the slide.
    void decelerateTo(const QPointF& target, double seconds);

    QPointF offset_;
    QSizeF contentSize_{0, 0};
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    QSizeF unzoomedSize_;
    EdgeInsets inset_;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    QPointF dragStartOffset_;
    PanGestureRecognizer* pan_;
    WeakDelegate<ScrollViewDelegate> delegate_;
};
