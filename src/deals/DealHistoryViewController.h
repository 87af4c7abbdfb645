#pragma once

#include "deals/DealHistoryEntity.h"
#include "kit/base/TableControllerEx.h"

class Label;

// The deals the salesperson has recorded, in the server's order, 15 to a page, under a header
// "共计 N 条成交记录" whose N is the server's total. A pull loads the first page again (an
// empty first page leaves what shows), reaching the end loads the next page while the server
// has more. It only reads: rows do nothing when tapped.
class DealHistoryViewController : public TableControllerEx {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 15;
    static constexpr double kRowHeight = 145;
    static constexpr double kStopDelaySeconds = 0.1;
    static constexpr double kFailureSeconds = 1.5;

    explicit DealHistoryViewController(QObject* parent = nullptr);

    QList<DealHistoryEntity> datalist() const { return datalist_; }
    qint64 maxPageIndex() const { return maxPageIndex_; }
    Label* labelPart2() const { return labelPart2_; }

    // The first page, from the start.
    void pullAction();
    void getData(qint64 pageIndex);

    void pullRefreshTriggered(PullTableView* tableView) override;
    void loadMore() override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void buildHeader();
    void pageArrived(const QList<DealHistoryEntity>& deals, qint64 pageCount, qint64 pageIndex);
    void stopPullRefreshSoon();
    void goBack();

    QList<DealHistoryEntity> datalist_;
    qint64 maxPageIndex_ = 1;
    Label* labelPart2_ = nullptr;
};
