#pragma once

#include <QPointF>

class ScrollView;
class View;

// What a scroll view tells its delegate; every operation is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewWillBeginDragging(ScrollView*) {}
    // The finger lifts, moving the content at `velocity` points a second; the view then settles.
    virtual void scrollViewWillEndDragging(ScrollView*, const QPointF& /*velocity*/) {}
    virtual void scrollViewDidEndDragging(ScrollView*, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
    // The subview that zooming scales; none: the scroll view does not zoom.
    virtual View* viewForZoomingInScrollView(ScrollView*) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView*) {}
};
