#pragma once

#include "customers/CustomerBookChange.h"
#include "customers/CustomerBookSelectedDelegate.h"
#include "customers/CustomerBookUIData.h"
#include "customers/CustomerDownloadBar.h"
#include "customers/KeyWindowIndexBar.h"
#include "kit/base/TableControllerEx.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

#include <memory>

class CustomerBookListModel;

// "我的客户" as a picker, pushed by the reminder editor: the whole customer book by the pinyin
// initial of the display name, with an index bar of the initials on the key window. It shows
// the customer-book tab's own lists when they hold customers, and follows their changes while
// it is open; otherwise it builds the lettered list itself from the store off the main thread.
// Either way the list shows one second after the load began. A tapped customer goes to the
// delegate and the picker pops itself; without a delegate (or once it is gone) the picker stays.
//
// A book never downloaded holds nobody yet: the picker then starts the download the tab starts
// (or follows the one under way, whoever started it), shows its bar, and lists the book it
// wrote; a failed download is said over the list, and a pull tries again. An empty book says
// so too: the list is never blank without a word.
class CustomerBookSelectedController : public TableControllerEx {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 125;
    static constexpr double kHeaderHeight = 23;
    static constexpr double kHeaderInset = 10;
    static constexpr double kCompleteDelaySeconds = 1.0;
    static const QString kDownloadFailedText;

    explicit CustomerBookSelectedController(CustomerBookSelectedDelegate* delegate = nullptr,
                                            QObject* parent = nullptr);
    ~CustomerBookSelectedController() override;

    CustomerBookSelectedDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CustomerBookSelectedDelegate* delegate) { delegate_.set(delegate); }

    // The lists shown: the tab's shared ones, or those built here.
    std::shared_ptr<CustomerBookUIData> uidata() const { return uidata_; }
    TableIndexBar* indexBar() const { return index_ ? index_->bar() : nullptr; }
    // The bar of the download the picker waits for; null while it waits for none.
    CustomerDownloadBar* downloadBar() const { return downloadBar_; }
    Label* centerIndexLabel() const { return index_ ? index_->bubble() : nullptr; }
    // The record of a row, or null outside the lists.
    CustomerBookUIData::Entry getDataSectionIndex(int section, int row) const;

    // Loads again, as a pull of the table does.
    void loadData();
    void loadDataFromDB();
    void completedLoadData();

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView*, const IndexPath&) override { return kRowHeight; }
    double heightForHeaderInSection(TableView*, int) override { return kHeaderHeight; }
    double heightForFooterInSection(TableView*, int) override { return 0; }
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    View* viewForFooterInSection(TableView*, int) override { return nullptr; }
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void pullRefreshTriggered(PullTableView* tableView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;

private:
    void downloadBook();
    void downloadEnded(bool written);
    void follow(CustomerBookListModel* model);
    void sharedListsChanged(const CustomerBookChange& change);
    void showLists();

    WeakDelegate<CustomerBookSelectedDelegate> delegate_;
    std::shared_ptr<CustomerBookUIData> uidata_;
    KeyWindowIndexBar* index_ = nullptr;
    QPointer<CustomerBookListModel> followed_;
    QPointer<CustomerDownloadBar> downloadBar_;
    // Counts loads: only the latest one completes.
    quint64 loadSerial_ = 0;
    bool waitingPrompt_ = false;
};
