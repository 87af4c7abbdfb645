/*
 * Turns the table's scroll events into two actions, refreshing and loading more. While a finger
 * drags, didScroll keeps the header's state, the ring and the load-more trigger in step with the
 * offset, and didEndDragging acts on them when the finger lifts. Refreshing can also be switched
 * from code through setRefreshing; both ways meet in enterLoading, while finishLoading undoes it.
 * Whether a refresh runs is held twice, in refreshing_ and in the header's Loading state: the flag
 * changes first and the header follows, so code between the two steps can still call the refresh
 * off.
 */
#include "kit/base/PullTableView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "kit/widgets/CircleView.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Start and span add up to PullDistance (15 + 50 = 65), so the ring is full just where letting go
// starts a refresh. Change one and the other must follow.
constexpr double kRingStart = 15;      // pulled this far, the ring starts to fill
constexpr double kRingSpan = 50;       // and is full this much further
constexpr double kInsetSeconds = 0.2;
constexpr double kStopSpinDelay = 0.2;

} // namespace

PullTableView::PullTableView(const QRectF& frame) : TableView(Style::Plain, frame), header_(new RefreshTableHeaderView) {
    addSubview(header_);
    placeSupplements();
}

void PullTableView::setPullTextColor(const QColor& color) { header_->setTextColor(color); }

// Only a change of the flag does anything, so repeated calls with the same value neither restart
// nor end the animations. The pull delegate is not told from here: a refresh started in code must
// be ended by whoever started it.
void PullTableView::setRefreshing(bool refreshing) {
    if (refreshing && !refreshing_) {
        refreshing_ = true;
        enterLoading();
    } else if (!refreshing && refreshing_) {
        refreshing_ = false;
        finishLoading();
    }
}

void PullTableView::setLastRefreshDate(const QDateTime& date) {
    lastRefreshDate_ = date;
    header_->setLastUpdatedText(lastUpdatedText());
}

QString PullTableView::lastUpdatedText() const {
    if (!lastRefreshDate_) {
        return QString();
    }
    // Whole units are cut off, not rounded: an age of 59 seconds gives 0 minutes, 3599 gives 59
    // minutes, 7199 gives 1 hour and 86400 gives 1 day.
    const qint64 age = lastRefreshDate_->secsTo(Clock::now());
    if (age < 3600) {
        return QCoreApplication::translate("RefreshTableHeaderView", "更新 %1 分钟之前").arg(age / 60);
    }
    if (age < 86400) {
        return QCoreApplication::translate("RefreshTableHeaderView", "更新 %1 小时之前").arg(age / 3600);
    }
    return QCoreApplication::translate("RefreshTableHeaderView", "更新 %1 天之前").arg(age / 86400);
}

void PullTableView::setLoadMoreHandler(std::function<void()> handler) {
    loadMoreHandler_ = std::move(handler);
    // The footer and its spinner are made once; a later handler only replaces the function.
    if (!loadMoreView_) {
        loadMoreView_ = new View;
        loadMoreSpinner_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
        loadMoreView_->addSubview(loadMoreSpinner_);
        addSubview(loadMoreView_);
    }
    setLoadMoreEnabled(true);
}

void PullTableView::setLoadMoreEnabled(bool enabled) {
    // Without a handler load-more stays off even when asked for. An enabled table therefore has a
    // handler and a spinner, which didEndDragging uses without checking.
    loadMoreEnabled_ = enabled && loadMoreHandler_;
    // Switching off drops a trigger waiting for the finger to lift, but leaves loadingMore_ alone:
    // a load already running still ends through stopLoadMore.
    if (!loadMoreEnabled_) {
        loadMoreTriggered_ = false;
    }
    if (loadMoreView_) {
        loadMoreView_->setHidden(!loadMoreEnabled_);
    }
    applyBottomInset();
    placeSupplements();
}

void PullTableView::stopLoadMore() {
    loadingMore_ = false;
    loadMoreTriggered_ = false;
    if (loadMoreSpinner_) {
        loadMoreSpinner_->stopAnimating();
    }
}

void PullTableView::layoutSubviews() {
    TableView::layoutSubviews();
    placeSupplements();
}

void PullTableView::didScroll() {
    // Setting the inset may itself scroll the table. Such a nested event skips the pull logic,
    // which would otherwise set the inset again, but still goes on to the base class.
    if (!adjustingInset_) {
        const double y = contentOffset().y();
        if (header_->state() == RefreshTableHeaderView::State::Loading) {
            // The inset follows the visible part of the header, up to 60: offset -65 gives 60, -30
            // gives 30, and a list scrolled to 10 gives 0.
            setTopInset(std::clamp(-y, 0.0, RefreshingInset));
        } else if (isDragging()) {
            const RefreshTableHeaderView::State state = header_->state();
            if (state == RefreshTableHeaderView::State::Pulling && y > -PullDistance && y < 0) {
                header_->setState(RefreshTableHeaderView::State::Normal);
                header_->setLastUpdatedText(lastUpdatedText());
            } else if (state == RefreshTableHeaderView::State::Normal && y < -PullDistance) {
                header_->setState(RefreshTableHeaderView::State::Pulling);
            } else if (state == RefreshTableHeaderView::State::Normal && y < -kRingStart) {
                // Pulled to -40, the ring stands at (40 - 15) / 50 = 0.5.
                header_->circleView()->setProgress(float((std::abs(y) - kRingStart) / kRingSpan));
                header_->circleView()->update();
            }
            setTopInset(0);
        }
        if (isDragging() && loadMoreEnabled_ && !loadingMore_) {
            // Worked out anew on each dragged scroll, so moving back before letting go cancels the
            // load. With content 800 high in a table 500 high, offset 301 sets it and 300 clears
            // it.
            loadMoreTriggered_ = y + bounds().height() > contentSize().height();
        }
    }
    TableView::didScroll();
}

void PullTableView::willBeginDragging() {
    // The text is an age, so it has grown stale while the list rested.
    header_->setLastUpdatedText(lastUpdatedText());
    TableView::willBeginDragging();
}

void PullTableView::didEndDragging(bool willDecelerate) {
    if (contentOffset().y() <= -PullDistance && header_->state() != RefreshTableHeaderView::State::Loading) {
        // Set before the delegate runs, because the delegate may finish at once with
        // setRefreshing(false). The flag is then false again and the check below leaves the header
        // out of Loading.
        refreshing_ = true;
        if (PullTableViewDelegate* receiver = pullDelegate()) {
            receiver->pullRefreshTriggered(this);
        }
        if (refreshing_ && header_->state() != RefreshTableHeaderView::State::Loading) {
            enterLoading();
        }
    }
    if (loadMoreTriggered_ && loadMoreEnabled_ && !loadingMore_) {
        // Both flags change before the handler runs, so a handler that calls stopLoadMore straight
        // away leaves the table ready for the next load.
        loadMoreTriggered_ = false;
        loadingMore_ = true;
        loadMoreSpinner_->startAnimating();
        loadMoreHandler_();
    }
    TableView::didEndDragging(willDecelerate);
}

void PullTableView::contentSizeDidChange() {
    TableView::contentSizeDidChange();
    placeSupplements();
}

void PullTableView::enterLoading() {
    // Loading comes first: in any other state a dragged scroll would put the top inset back to 0.
    header_->setState(RefreshTableHeaderView::State::Loading);
    Animator::animate(kInsetSeconds, [this] { setTopInset(RefreshingInset); });
    // A list resting at its top is scrolled down to show the header; one scrolled elsewhere keeps
    // its place.
    if (contentOffset().y() == 0) {
        setContentOffset(QPointF(contentOffset().x(), -PullDistance), true);
    }
}

void PullTableView::finishLoading() {
    header_->setState(RefreshTableHeaderView::State::Normal);
    header_->setLastUpdatedText(lastUpdatedText());
    Animator::animate(kInsetSeconds, [this] { setTopInset(0); });
    QPointer<CircleView> ring = header_->circleView();
    // The ring turns for as long as the inset takes to close, so it does not freeze while still in
    // view.
    Dispatch::after(kStopSpinDelay, ring, [ring] {
        // A refresh that started again in the meantime keeps its ring turning.
        auto* header = qobject_cast<RefreshTableHeaderView*>(ring->superview());
        if (header && header->state() != RefreshTableHeaderView::State::Loading) {
            ring->stopRotating();
        }
    });
}

void PullTableView::setTopInset(double top) {
    EdgeInsets inset = contentInset();
    if (inset.top == top) {
        return;
    }
    inset.top = top;
    adjustingInset_ = true;
    setContentInset(inset);
    adjustingInset_ = false;
}

void PullTableView::applyBottomInset() {
    // Starts from the present inset, so the top part set for a refresh survives.
    EdgeInsets inset = contentInset();
    inset.bottom = loadMoreEnabled_ ? LoadMoreHeight : 0;
    setContentInset(inset);
}

void PullTableView::placeSupplements() {
    const double width = bounds().width();
    // The header's bottom edge lies on the content's top edge, and the footer starts where the
    // content ends. Hence this runs again whenever the layout or the content size changes.
    header_->setFrame(QRectF(0, -RefreshTableHeaderView::Height, width, RefreshTableHeaderView::Height));
    if (loadMoreView_) {
        loadMoreView_->setFrame(QRectF(0, contentSize().height(), width, LoadMoreHeight));
        const QSizeF spinner = loadMoreSpinner_->frame().size();
        loadMoreSpinner_->setFrame(
            QRectF(QPointF((width - spinner.width()) / 2, (LoadMoreHeight - spinner.height()) / 2), spinner));
    }
}
