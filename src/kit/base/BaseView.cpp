/*
 * Provides empty build steps that initView runs in a fixed order, and looks after an optional
 * waiting spinner supplied by the derived view.
 */
#include "kit/base/BaseView.h"

#include "platform/ui/ActivityIndicatorView.h"

namespace {

constexpr double kSpinnerSide = 100;

} // namespace

BaseView::BaseView(const QRectF& frame) : View(frame) {}

void BaseView::initView() {
    alloc_All();
    addEvent_All();
    addSubview_All();
}

void BaseView::alloc_All() {}

void BaseView::release_All() {}

void BaseView::addEvent_All() {}

void BaseView::addSubview_All() {}

void BaseView::refreshUI_All() {}

void BaseView::refreshUI_waitView() {
    if (!waitingView_) {
        return;
    }
    if (isInit_) {
        waitingView_->stopAnimating();
        waitingView_->setHidden(true);
        waitingView_->removeFromSuperview();
        waitingView_->deleteLater();
        // With the pointer cleared, later calls return at the top; setting isInit back to false
        // brings no spinner back unless a new one is set.
        waitingView_ = nullptr;
        return;
    }
    // In a 320 x 480 view the spinner sits at (110, 190); a change of size needs another call.
    const QRectF area = bounds();
    waitingView_->setHidden(false);
    waitingView_->setFrame(QRectF((area.width() - kSpinnerSide) / 2, (area.height() - kSpinnerSide) / 2,
                                  kSpinnerSide, kSpinnerSide));
    waitingView_->setStyle(ActivityIndicatorView::Style::Gray);
    waitingView_->setBackgroundColor(Qt::transparent);
    waitingView_->startAnimating();
}
