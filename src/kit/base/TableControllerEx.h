#pragma once

#include "kit/base/BaseController.h"
#include "kit/base/PullTableView.h"

// The base of the list screens refreshed by pulling down and extended by scrolling to the
// end. A derived screen loads its first page in pullRefreshTriggered and the next page in
// loadMore, ends them with stopPullRefresh and stopLoadMoreRefresh, and switches load-more on
// while more pages remain. The defaults below are meant to be overridden.
class TableControllerEx : public BaseController,
                          public TableViewDataSource,
                          public TableViewDelegate,
                          public PullTableViewDelegate {
    Q_OBJECT
public:
    explicit TableControllerEx(QObject* parent = nullptr);

    PullTableView* tableView() const { return tableView_; }
    quint64 state() const { return state_; }
    void setState(quint64 state) { state_ = state; }

    // The table: between the bars, as wide as the screen, white, without separators.
    void initTalbeView();

    void pullRefreshTriggered(PullTableView* tableView) override;
    virtual void loadMore();
    // Dates the refresh now and ends it.
    virtual void stopPullRefresh();
    virtual void stopLoadMoreRefresh();

    // One section of one row; every height 0; empty header and footer views; a white cell.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    double heightForFooterInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    View* viewForFooterInSection(TableView* tableView, int section) override;

protected:
    void viewDidLoad() override;
    // Shows the refreshing state for a moment on every appearance, unless a refresh runs.
    void viewWillAppear(bool animated) override;

private:
    PullTableView* tableView_ = nullptr;
    quint64 state_ = 0;
};
