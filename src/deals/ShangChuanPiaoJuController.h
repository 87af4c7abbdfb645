#pragma once

#include "deals/FaPiaoSimpleEntity.h"
#include "kit/base/TableControllerEx.h"

// "上传历史": how many invoices the salesperson uploaded per day, 15 days to a page. Every
// appearance and every pull loads the first page again (an empty first page leaves what
// shows); reaching the end loads the next page while the server has more. A failed load ends
// only the pull: the end-of-list indicator stays until a later load succeeds.
class ShangChuanPiaoJuController : public TableControllerEx {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 15;
    static constexpr double kRowHeight = 40;
    static constexpr double kStopDelaySeconds = 0.1;
    static constexpr double kFailureSeconds = 1.5;

    explicit ShangChuanPiaoJuController(QObject* parent = nullptr);

    QList<FaPiaoSimpleEntity> datalist() const { return datalist_; }
    qint64 maxPageIndex() const { return maxPageIndex_; }

    void pullAction();
    void getData(qint64 pageIndex);

    void pullRefreshTriggered(PullTableView* tableView) override;
    void loadMore() override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void pageArrived(const QList<FaPiaoSimpleEntity>& days, qint64 pageCount, qint64 pageIndex);
    void stopPullRefreshSoon();

    QList<FaPiaoSimpleEntity> datalist_;
    qint64 maxPageIndex_ = 1;
};
