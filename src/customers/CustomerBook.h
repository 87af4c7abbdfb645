#pragma once

#include "customers/CustomerBookChange.h"
#include "customers/CustomerBookListModel.h"
#include "customers/SearchBar.h"
#include "data/sync/CustomerDownloadProtocol.h"
#include "detail/CustomerDetailProtocol.h"
#include "kit/base/BaseController.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/PullTableView.h"
#include "kit/widgets/SwipeButtonCellDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/TableIndexBar.h"

#include <QPointer>

#include <array>

class LoadTouchLock;

// The "我的客户" tab: the whole customer book in three tables over one list model, by recent
// contact, by level and by pinyin initial, switched by the tab's title segments. It follows the
// model's changes row by row and section by section, shows the striped bar of a full download,
// pulls changes down, forwards or deletes a customer from its swipe buttons, and locks its
// controls while the lists are downloaded or rebuilt. Only the salesperson's own pull on this
// tab locks it, for LoadTouchLock::kLongestSeconds at most; a pull that another tab or screen
// asks for runs while the lists stay usable. Reports and delayed steps are bound to
// it: a screen replaced at sign-out reacts to nothing.
class CustomerBook : public BaseController,
                     public TableViewDataSource,
                     public TableViewDelegate,
                     public PullTableViewDelegate,
                     public SwipeButtonCellDelegate,
                     public CustomerDownloadProtocol,
                     public CustomerDetailProtocol {
    Q_OBJECT
public:
    enum Tab { RecentTab = 0, LevelTab = 1, LetterTab = 2 };

    static constexpr double kSearchHeaderHeight = 40;
    static constexpr double kRowHeight = 125;
    static constexpr double kSectionHeaderHeight = 20;
    static constexpr double kIndexBarWidth = 30;
    static constexpr double kIndexLabelSide = 60;
    static constexpr double kIndexLabelFadeSeconds = 0.2;
    static constexpr double kActionDelaySeconds = 0.5;
    static constexpr double kPullEndSeconds = 1.0;
    static constexpr double kBuildFadeInSeconds = 1.0;
    static constexpr double kBarFadeDelaySeconds = 0.3;
    static constexpr double kBarFadeSeconds = 0.3;
    static constexpr double kDeleteMessageSeconds = 2.0;

    // Over a reader of the store (tests hand one in); by default the signed-in user's store.
    explicit CustomerBook(CustomerBookListModel::Reader read = {}, QObject* parent = nullptr);
    ~CustomerBook() override;

    // Shows tab 0, 1 or 2; any other value does nothing.
    void pressTab(int tab);
    // A new download bar on the screen, the screen the download's delegate.
    void addProgress();
    void startDownloadProgressBarAnimation();
    void stopPullRefresh();
    void disableUserInterface();
    void enableUserinterface();
    void refreshBackgroudNoticeView();
    // Sign-out: empties the lists at once; from then on the screen follows no notification
    // and no download.
    void logoutPressNotify();
    // The colleague list for the customer, after the half-second pause.
    void pressForwardCustomer(const CustomerBookEntity& entry);
    void pushSalesList(const CustomerBookEntity& entry);
    // The pull-to-refresh step; notifications run it too.
    void pullToRefresh();

    // The detail page's report of a new level and state for a customer.
    void notifyLevelChange(const CustomerBookEntity& record);

    CustomerBookListModel* model() const { return model_; }
    std::shared_ptr<CustomerBookUIData> uidata() const { return model_->data(); }
    int curSelectSegmentIndex() const { return curSelectSegmentIndex_; }
    PullTableView* recentTable() const { return tables_[RecentTab]; }
    PullTableView* levelTable() const { return tables_[LevelTab]; }
    PullTableView* customerTable() const { return tables_[LetterTab]; }
    PullTableView* table(int tab) const { return tables_.at(tab); }
    TableIndexBar* indexBarLevel() const { return indexBarLevel_; }
    TableIndexBar* indexBarCustomer() const { return indexBarCustomer_; }
    TableIndexBar* curIndexBar() const { return curIndexBar_; }
    // The stack whose drag-to-go-back was switched last (the book's own stack once both were).
    BaseNavigationController* baseNavi() const { return baseNavi_; }
    StripedProgressBar* downloadProgressBar() const { return downloadProgressBar_; }
    Label* centerIndexLabel() const { return centerIndexLabel_; }
    View* searchBarHolder(int tab) const { return searchHolders_.at(tab); }
    // The search header, in the holder of the tab shown.
    SearchBar* searchBar() const { return searchBar_; }
    bool isLocked() const { return locked_; }

    // Table answers.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void pullRefreshTriggered(PullTableView* tableView) override;

    // Swipe rows.
    void swipeButtonCellTappedButtonAtIndex(SwipeButtonCell* cell, int index) override;
    void swipeButtonCellDidChangeState(SwipeButtonCell* cell, SwipeState state) override;
    bool swipeButtonCellShouldHideOtherRows(SwipeButtonCell* cell) override;

    // Download reports.
    void notifyDownloadStart() override;
    void updateDownloadProgress(double fraction) override;
    void notifyDownloadFinish() override;
    void notifyDownloadFailed(const QString& reason) override;
    void notifyPullDownloadStart() override;
    void notifyPullDownloadFinish(const QList<CustomerBookEntity>& changes) override;
    void notifyPullDownloadFailed(const QString& reason) override;

    // A follow-up on the customer's page changed its level or state: the level list follows.
    void notifyLevelChange(const CustomerDetailEntity& detail) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

private:
    int tabOf(const TableView* tableView) const;
    // The entry a row shows, or null past the end of its list.
    CustomerBookUIData::Entry entryAt(int tab, const IndexPath& path) const;
    QString sectionTitle(int tab, int section) const;
    View* makeSectionHeader(const QString& title) const;
    TableIndexBar* makeIndexBar(double textOffset);
    void showIndexBar(TableIndexBar* bar);
    void indexSelected(TableIndexBar* bar, int index);
    void indexTouchesEnded();
    void apply(const CustomerBookChange& change);
    void buildStarted();
    void buildFinished();
    void addObserver();
    void endDownloadBar(std::function<void()> then);
    void setPanGesturesOn(bool on);
    void forwardTapped(CustomerBookEntity entry);
    void deleteTapped(CustomerBookEntity entry);
    void deleteAnswered(const QString& message);
    // The pending leads still hold the customer: says so and answers true.
    bool refusedAsPending(const CustomerBookEntity& entry);
    void changeLater(const QVariant& object, int updateType);
    NavigationController* mainStack() const;

    CustomerBookListModel* model_;
    std::array<PullTableView*, 3> tables_{};
    std::array<View*, 3> searchHolders_{};
    QPointer<SearchBar> searchBar_;
    int curSelectSegmentIndex_ = RecentTab;
    // Each bar is on the screen's view only while its tab shows; the screen owns it meanwhile.
    QPointer<TableIndexBar> indexBarLevel_;
    QPointer<TableIndexBar> indexBarCustomer_;
    QPointer<TableIndexBar> curIndexBar_;
    QPointer<StripedProgressBar> downloadProgressBar_;
    QPointer<Label> centerIndexLabel_;
    QPointer<BaseNavigationController> baseNavi_;
    QStringList levelHeaderTitles_;
    QStringList letterHeaderTitles_;
    bool observing_ = false;
    bool locked_ = false;
    // Set while the salesperson's own pull starts its download.
    bool pullLocks_ = false;
    LoadTouchLock* pullLock_ = nullptr;
    bool retired_ = false;
};
