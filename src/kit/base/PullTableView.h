#pragma once

#include "kit/base/PullTableViewDelegate.h"
#include "kit/base/RefreshTableHeaderView.h"
#include "platform/ui/TableView.h"

#include <QDateTime>
#include <functional>
#include <optional>

class ActivityIndicatorView;

// A table with pull-to-refresh above its first row and load-more below its last.
//
// Pull: dragged below -65 the header says "放开刷新..."; let go there and the table turns
// refreshing, tells its pull delegate, and stays 60 points down with the spinning ring until
// the screen sets refreshing off. Between -15 and -65 the ring fills as the list is pulled.
// Load more: with a handler installed and load-more on, a drag beyond the end of the content
// runs the handler once when let go; stopLoadMore ends it. The scroll events reach the
// table's delegate after the table has used them.
class PullTableView : public TableView {
    Q_OBJECT
public:
    static constexpr double PullDistance = 65;
    static constexpr double RefreshingInset = 60;
    static constexpr double LoadMoreHeight = 60;

    explicit PullTableView(const QRectF& frame = QRectF());

    PullTableViewDelegate* pullDelegate() const { return pullDelegate_.get(); }
    void setPullDelegate(PullTableViewDelegate* delegate) { pullDelegate_.set(delegate); }
    void setPullTextColor(const QColor& color);

    bool isRefreshing() const { return refreshing_; }
    void setRefreshing(bool refreshing);
    std::optional<QDateTime> lastRefreshDate() const { return lastRefreshDate_; }
    void setLastRefreshDate(const QDateTime& date);
    // "更新 N 分钟之前" and so on from the last refresh date; empty before the first one.
    QString lastUpdatedText() const;

    // Installs the load-more footer and switches load-more on.
    void setLoadMoreHandler(std::function<void()> handler);
    bool isLoadMoreEnabled() const { return loadMoreEnabled_; }
    void setLoadMoreEnabled(bool enabled);
    bool isLoadingMore() const { return loadingMore_; }
    void stopLoadMore();

    RefreshTableHeaderView* refreshHeaderView() const { return header_; }
    ActivityIndicatorView* loadMoreSpinner() const { return loadMoreSpinner_; }

protected:
    void layoutSubviews() override;
    void didScroll() override;
    void willBeginDragging() override;
    void didEndDragging(bool willDecelerate) override;
    void contentSizeDidChange() override;

private:
    void enterLoading();
    void finishLoading();
    void setTopInset(double top);
    void applyBottomInset();
    void placeSupplements();

    WeakDelegate<PullTableViewDelegate> pullDelegate_;
    RefreshTableHeaderView* header_;
    View* loadMoreView_ = nullptr;
    ActivityIndicatorView* loadMoreSpinner_ = nullptr;
    std::function<void()> loadMoreHandler_;
    std::optional<QDateTime> lastRefreshDate_;
    bool refreshing_ = false;
    bool loadMoreEnabled_ = false;
    bool loadMoreTriggered_ = false;
    bool loadingMore_ = false;
    bool adjustingInset_ = false;
};
