#pragma once

#include "customers/PendingMessageData.h"
#include "customers/SearchBar.h"
#include "kit/base/TableControllerEx.h"
#include "kit/widgets/SwipeButtonCellDelegate.h"

#include <QPointer>

class LoadTouchLock;

#include <memory>

// The pending-leads tab "待联系": the leads the dealership assigned to the salesperson, as lead
// cards under the search header. Made once at start-up, it lives for the whole process.
//
// Every load asks the server; a successful answer replaces the list, becomes the shared
// pending list other screens consult before forwarding or deleting a customer, and sets the
// tab's badge. A failed one shows the list kept on the device from the last success and leaves
// the badge and the shared list alone. A load started while no one is signed in shows nothing:
// its spinner ends and the list stays empty. Only the newest load's answer is used: an answer that
// a later load overtook is dropped before anything (the device's copy included) is written.
// The list reloads whenever another part of the app reports a change that can alter a lead;
// showing the tab does not. Sign-out empties the list, the shared list and the badge at once,
// so no lead of one salesperson is shown to, or consulted for, the next. While a load runs only
// its spinner shows; the placeholder of an empty or failed answer comes as the spinner ends.
// The list takes no touches while a load runs, for LoadTouchLock::kLongestSeconds at most: a
// load unanswered by then ends its spinner, gives the list as it stands back to the touch and
// runs on; its answer still replaces the list. A load here never locks another tab.
class PendingMessage : public TableControllerEx, public SwipeButtonCellDelegate {
    Q_OBJECT
public:
    // The list layout, shared with the customer book and both cards.
    static constexpr double getSearchBarHeight() { return 40; }
    static constexpr double getCellHeight() { return 125; }
    static constexpr double getCellBackViewHeight() { return 118; }

    explicit PendingMessage(QObject* parent = nullptr);

    // Nothing until the first load has ended.
    std::shared_ptr<PendingMessageData> pendingMessageData() const { return pendingMessageData_; }
    void setPendingMessageData(std::shared_ptr<PendingMessageData> data) {
        pendingMessageData_ = std::move(data);
    }
    // The holder of the search header; the table's header view.
    View* searchBarView() const { return searchBarView_; }
    SearchBar* searchBar() const { return searchBar_; }

    // Shows the spinner and loads from the server.
    void pullToRefresh();
    // Loads from the server, falling back to the device's copy; `stopSpinner` ends the
    // spinner 0.1 s after the answer, and the placeholder, if any, shows then.
    void loadDataFromNet(bool stopSpinner);
    // Ends the spinner, shows the list and takes touches again.
    void stopPullRefresh() override;
    // Tells whoever listens that the list was loaded from the server.
    void updateCustomerBook();
    // After a sign-in: drops the list shown and loads the new user's leads.
    void reloadForNewUser();

    void pullRefreshTriggered(PullTableView* tableView) override;
    void loadMore() override {}

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void swipeButtonCellTappedButtonAtIndex(SwipeButtonCell*, int) override {}

protected:
    void viewDidLoad() override;
    // Showing the tab never reloads or flashes the spinner.
    void viewWillAppear(bool) override {}

private:
    enum class Origin { Server, Device };

    void registerObservers();
    void reloadWhenListed(const QVariant& customerId);
    // Marks the leads with a reminder ahead (read on the store's queue), then shows them.
    void markAndShow(const QList<PendingMessageEntity>& leads, Origin origin, quint64 serial,
                     bool stopSpinner);
    void show(std::shared_ptr<PendingMessageData> data, Origin origin, quint64 serial, bool stopSpinner);
    // "下拉刷新客户列表" after an empty answer, "网络异常，稍后下拉重试" when a failed load
    // found nothing kept on the device; nothing when leads show.
    void showPlaceholder(qsizetype count, Origin origin);
    void forgetUser();
    void setTouchable(bool touchable);
    const PendingMessageEntity* leadAt(int row) const;

    std::shared_ptr<PendingMessageData> pendingMessageData_;
    QPointer<View> searchBarView_;
    QPointer<SearchBar> searchBar_;
    // Counts loads: an answer is used only while no later load has begun.
    quint64 loadSerial_ = 0;
    // Counts sign-outs: work still under way for the user who left is dropped.
    quint64 session_ = 0;
    // The salesperson signed in when the newest load began; 0 when no one was.
    qint64 loadOwner_ = 0;
    LoadTouchLock* touchLock_ = nullptr;
};
