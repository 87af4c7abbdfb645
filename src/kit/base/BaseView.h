#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/View.h"

// The base of the composite views (customer and lead cards, the detail header, the timeline
// record views, the to-do bar). Its owner builds it once with initView (alloc_All,
// addEvent_All, addSubview_All), hands it its data and calls refreshUI_All, again whenever
// the data changes; the base runs no step by itself.
class BaseView : public View {
    Q_OBJECT
public:
    explicit BaseView(const QRectF& frame = QRectF());

    void initView();
    virtual void alloc_All();
    virtual void release_All();
    virtual void addEvent_All();
    virtual void addSubview_All();
    virtual void refreshUI_All();

    // Once the data shows (isInit), the waiting spinner goes; before, it turns, 100 x 100 in
    // the middle of the view.
    void refreshUI_waitView();

    bool isInit() const { return isInit_; }
    void setIsInit(bool isInit) { isInit_ = isInit; }
    // Made and added by the derived view.
    ActivityIndicatorView* waitingView() const { return waitingView_; }
    void setWaitingView(ActivityIndicatorView* view) { waitingView_ = view; }

private:
    bool isInit_ = false;
    QPointer<ActivityIndicatorView> waitingView_;
};
