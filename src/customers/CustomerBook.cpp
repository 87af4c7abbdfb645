#include "customers/CustomerBook.h"

#include "calendar/CalendarNotifications.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/CustomerCell.h"
#include "customers/CustomerDownloadBar.h"
#include "customers/CustomerNotifications.h"
#include "customers/CustomerView.h"
#include "customers/SalesListController.h"
#include "data/net/NetNotifications.h"
#include "data/net/UserInfo.h"
#include "data/sync/CustomerDownloadManager.h"
#include "data/sync/SyncNotifications.h"
#include "deals/DealNotifications.h"
#include "detail/CustomerDetail.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/DetailNotifications.h"
#include "kit/base/QuickRecordClearance.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LoadTouchLock.h"
#include "kit/widgets/PromptView.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableIndexBar.h"
#include "session/GlobalManager.h"
#include "util/AppNotifications.h"
#include "util/ReportManager.h"

#include <QFontMetricsF>

using namespace ZRPromptTypes;

namespace {

const QString kForward = QStringLiteral("转发");
const QString kDelete = QStringLiteral("删除");
const QString kDeleting = QStringLiteral("删除中..");

const std::array<QString, 3> kCellIdentifiers{QStringLiteral("RecentCustomerCell"),
                                              QStringLiteral("LevelCustomerCell"),
                                              QStringLiteral("CustomerBookCustomerCell")};

// The analytics events of each tab: shown, forward tapped, delete tapped, delete confirmed.
struct TabEvents {
    void (*shown)();
    void (*forward)();
    void (*remove)();
    void (*removeConfirmed)();
};
const std::array<TabEvents, 3> kTabEvents{{
    {&ReportManager::r_View_MCPage_RCSubPage, &ReportManager::r_Click_MCPage_RCSubPage_FWD,
     &ReportManager::r_Click_MCPage_RCSubPage_DEL, &ReportManager::r_Event_MCPage_RCSubPage_DELSucess},
    {&ReportManager::r_View_MCPage_RankSubPage, &ReportManager::r_Click_MCPage_RankSubPage_FWD,
     &ReportManager::r_Click_MCPage_RankSubPage_DEL, &ReportManager::r_Event_MCPage_RankSubPage_DELSucess},
    {&ReportManager::r_View_MCPage_PBSubPage, &ReportManager::r_Click_MCPage_PBSubPage_FWD,
     &ReportManager::r_Click_MCPage_PBSubPage_DEL, &ReportManager::r_Event_MCPage_PBSubPage_DELSucess},
}};

QStringList letterTitles() {
    QStringList letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        letters.append(QString(QChar(letter)));
    }
    letters.append(QStringLiteral("#"));
    return letters;
}

std::optional<qint64> cidOf(const QVariant& object) {
    bool isNumber = false;
    const qint64 cid = object.toLongLong(&isNumber);
    if (!isNumber) {
        return std::nullopt;
    }
    return cid;
}

} // namespace

CustomerBook::CustomerBook(CustomerBookListModel::Reader read, QObject* parent)
    : BaseController(parent),
      model_(new CustomerBookListModel(std::make_shared<CustomerBookUIData>(), std::move(read), this)),
      pullLock_(new LoadTouchLock(this)) {
    connect(model_, &CustomerBookListModel::changed, this,
            [this](const CustomerBookChange& change) { apply(change); });
    connect(model_, &CustomerBookListModel::deleteAnswered, this,
            [this](const QString& message) { deleteAnswered(message); });
}

CustomerBook::~CustomerBook() {
    for (TableIndexBar* bar : {indexBarLevel_.data(), indexBarCustomer_.data()}) {
        if (bar && !bar->superview()) {
            delete bar;
        }
    }
}

// ---- Building ------------------------------------------------------------------------------

void CustomerBook::viewDidLoad() {
    BaseController::viewDidLoad();
    view()->setBackgroundColor(KQFlatSettings::bookBackground());
    initViewController();
    refreshUI_All();
    setIsInit(false);
    for (int tab = RecentTab; tab <= LetterTab; ++tab) {
        tables_[tab]->setTableHeaderView(searchHolders_[tab]);
        tables_[tab]->setRowHeight(kRowHeight);
        tables_[tab]->setHidden(true);
    }
    levelHeaderTitles_ = {QStringLiteral("H级"), QStringLiteral("A级"), QStringLiteral("B级"),
                          QStringLiteral("C级"), QStringLiteral("#级")};
    letterHeaderTitles_ = letterTitles();
    searchBar_ = new SearchBar(this);
    indexBarLevel_ = makeIndexBar(3);
    indexBarCustomer_ = makeIndexBar(6);
    view()->addSubview(indexBarCustomer_);
    NotificationCenter::defaultCenter().addObserver(this, kLogoutNotification,
                                                    [this](const Notification&) { logoutPressNotify(); });
    pressTab(RecentTab);
    NotificationCenter::defaultCenter().addObserver(
        this, kStartStripedBarAnimationNotification,
        [this](const Notification&) { startDownloadProgressBarAnimation(); });
}

void CustomerBook::alloc_All() {
    GlobalManager::shareInstance().setCustomerBookUIData(model_->data());
    GlobalManager::shareInstance().setCustomerBookListModel(model_);
    for (int tab = RecentTab; tab <= LetterTab; ++tab) {
        tables_[tab] = new PullTableView;
        searchHolders_[tab] = new View;
    }
}

void CustomerBook::addSubview_All() {
    for (PullTableView* table : tables_) {
        view()->addSubview(table);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setPullDelegate(this);
    }
}

void CustomerBook::refreshUI_All() {
    const QRectF bounds = view()->bounds();
    for (int tab = RecentTab; tab <= LetterTab; ++tab) {
        PullTableView* table = tables_[tab];
        table->setFrame(bounds);
        QuickRecordClearance::addFooter(table);
        table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        table->setBackgroundColor(KQFlatSettings::bookBackground());
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setPullTextColor(Qt::black);
        searchHolders_[tab]->setFrame(QRectF(0, 0, bounds.width(), kSearchHeaderHeight));
        searchHolders_[tab]->setBackgroundColor(KQFlatSettings::bookBackground());
    }
}

TableIndexBar* CustomerBook::makeIndexBar(double textOffset) {
    auto* bar = new TableIndexBar;
    bar->setBackgroundColor(Qt::transparent);
    bar->setBarBackgroundColor(Qt::transparent);
    bar->setBarWidth(kIndexBarWidth - textOffset);
    bar->setBarBackgroundWidth(kIndexBarWidth);
    bar->setTextOffset(textOffset);
    bar->setTextColor(KQFlatSettings::bookIndexText());
    connect(bar, &TableIndexBar::titleTouched, this,
            [this, bar](int index, const QString&) { indexSelected(bar, index); });
    connect(bar, &TableIndexBar::touchesDidEnd, this, [this] { indexTouchesEnded(); });
    return bar;
}

// ---- Tabs ----------------------------------------------------------------------------------

void CustomerBook::pressTab(int tab) {
    if (tab < RecentTab || tab > LetterTab) {
        return;
    }
    view(); // the tables are made when the view loads
    for (int other = RecentTab; other <= LetterTab; ++other) {
        tables_[other]->setHidden(other != tab);
    }
    curSelectSegmentIndex_ = tab;
    searchBar_->moveHeaderTo(searchHolders_[tab]);
    indexBarLevel_->removeFromSuperview();
    indexBarCustomer_->removeFromSuperview();
    if (tab == LevelTab) {
        showIndexBar(indexBarLevel_);
    } else if (tab == LetterTab) {
        showIndexBar(indexBarCustomer_);
    }
    kTabEvents[tab].shown();
}

void CustomerBook::showIndexBar(TableIndexBar* bar) {
    // Along the right edge of the tables, below the search header, wherever the tables are now.
    const QRectF tables = tables_[RecentTab]->frame();
    bar->setFrame(QRectF(tables.right() - kIndexBarWidth, tables.top() + kSearchHeaderHeight, kIndexBarWidth,
                         tables.height() - kSearchHeaderHeight));
    bar->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    view()->addSubview(bar);
    bar->raise();
    const std::shared_ptr<CustomerBookUIData> lists = model_->data();
    bar->setTitles(bar == indexBarLevel_ ? lists->levelArray : lists->nameLetter);
    curIndexBar_ = bar;
}

// ---- Rows and sections ---------------------------------------------------------------------

int CustomerBook::tabOf(const TableView* tableView) const {
    for (int tab = RecentTab; tab <= LetterTab; ++tab) {
        if (tables_[tab] == tableView) {
            return tab;
        }
    }
    return -1;
}

QString CustomerBook::sectionTitle(int tab, int section) const {
    const std::shared_ptr<CustomerBookUIData> lists = model_->data();
    if (tab == LevelTab) {
        return lists->levelArray.value(section);
    }
    if (tab == LetterTab) {
        return lists->nameLetter.value(section);
    }
    return {};
}

CustomerBookUIData::Entry CustomerBook::entryAt(int tab, const IndexPath& path) const {
    const std::shared_ptr<CustomerBookUIData> lists = model_->data();
    if (tab == RecentTab) {
        return lists->recentDatas.value(path.row);
    }
    const auto& groups = tab == LevelTab ? lists->levelDictionary : lists->nameDictionary;
    return groups.value(sectionTitle(tab, path.section)).value(path.row);
}

int CustomerBook::numberOfSectionsInTableView(TableView* tableView) {
    const std::shared_ptr<CustomerBookUIData> lists = model_->data();
    switch (tabOf(tableView)) {
    case LevelTab:
        return int(lists->levelArray.size());
    case LetterTab:
        return int(lists->nameLetter.size());
    default:
        return 1;
    }
}

int CustomerBook::numberOfRowsInSection(TableView* tableView, int section) {
    const int tab = tabOf(tableView);
    const std::shared_ptr<CustomerBookUIData> lists = model_->data();
    if (tab == RecentTab) {
        return int(lists->recentDatas.size());
    }
    const auto& groups = tab == LevelTab ? lists->levelDictionary : lists->nameDictionary;
    return int(groups.value(sectionTitle(tab, section)).size());
}

TableViewCell* CustomerBook::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    const int tab = tabOf(tableView);
    const CustomerBookUIData::Entry entry = entryAt(tab, indexPath);
    const CustomerBookEntity shown = entry ? *entry : CustomerBookEntity();
    if (auto* reused = qobject_cast<CustomerCell*>(
            tableView->dequeueReusableCellWithIdentifier(kCellIdentifiers[tab]))) {
        reused->customerView()->setData(shown);
        reused->customerView()->refreshUI_All();
        return reused;
    }
    auto* cell = new CustomerCell(kCellIdentifiers[tab]);
    QList<SwipeButton> buttons;
    if (shown.canForwarding()) {
        buttons.append({kForward, KQFlatSettings::bookSwipeForward()});
    }
    if (shown.canDelete()) {
        buttons.append({kDelete, KQFlatSettings::bookSwipeDelete()});
    }
    cell->setFrame(QRectF(0, 0, tableView->frame().width(), kRowHeight));
    // The level and letter tables carry an index bar over their right edge; their cards and
    // swipe buttons end short of it, as rows do beside a table's section index.
    const double indexInset = tab == RecentTab ? 0 : kIndexBarWidth;
    cell->setRightInset(indexInset);
    cell->setRightButtons(buttons);
    cell->setDelegate(this);
    cell->setBackgroundColor(Qt::transparent);
    // Under the index bar the row shows the list's own colour, as beside its cards.
    cell->contentView()->setBackgroundColor(KQFlatSettings::bookBackground());
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    auto* card = new CustomerView(tableView->frame().width() - indexInset);
    card->setData(shown);
    card->initView();
    card->refreshUI_All();
    card->setBackgroundColor(KQFlatSettings::bookBackground());
    cell->setCustomerView(card);
    return cell;
}

double CustomerBook::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

double CustomerBook::heightForHeaderInSection(TableView* tableView, int) {
    return tabOf(tableView) == RecentTab ? 0 : kSectionHeaderHeight;
}

View* CustomerBook::viewForHeaderInSection(TableView* tableView, int section) {
    const int tab = tabOf(tableView);
    if (tab == RecentTab) {
        return new View;
    }
    const QString title = sectionTitle(tab, section);
    const QStringList& prebuilt = tab == LevelTab ? levelHeaderTitles_ : letterHeaderTitles_;
    return prebuilt.contains(title) ? makeSectionHeader(title) : nullptr;
}

View* CustomerBook::makeSectionHeader(const QString& title) const {
    auto* header = new View(QRectF(0, 0, Screen::width(), kSectionHeaderHeight));
    header->setBackgroundColor(KQFlatSettings::bookSectionBackground());
    auto* label = new Label(QRectF(10, 0, 200, kSectionHeaderHeight));
    label->setFont(KQFlatSettings::bookSectionFont());
    label->setTextColor(KQFlatSettings::bookSectionTitle());
    label->setBackgroundColor(Qt::transparent);
    label->setText(title);
    header->addSubview(label);
    return header;
}

void CustomerBook::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    const CustomerBookUIData::Entry entry = entryAt(tabOf(tableView), indexPath);
    NavigationController* stack = mainStack();
    if (!entry || !stack) {
        return;
    }
    stack->pushViewController(CustomerDetail::fromCustomerBook(*entry, this), true);
}

NavigationController* CustomerBook::mainStack() const {
    TabBarController* tabs = tabBarController();
    NavigationController* main = tabs ? tabs->navigationController() : nullptr;
    return main ? main : navigationController();
}

// ---- Changes of the lists ------------------------------------------------------------------

void CustomerBook::apply(const CustomerBookChange& change) {
    using Kind = CustomerBookChange::Kind;
    PullTableView* table = tables_[int(change.table)];
    if (!table) {
        return;
    }
    const IndexPath path = IndexPath::forRow(change.row, change.section);
    switch (change.kind) {
    case Kind::RowInserted:
        table->insertRowsAtIndexPaths({path});
        // A recent row came in: the book is no longer empty.
        if (change.table == CustomerBookChange::Table::Recent) {
            refreshBackgroudNoticeView();
        }
        break;
    case Kind::RowDeleted:
        table->deleteRowsAtIndexPaths({path});
        break;
    case Kind::SectionInserted:
        table->insertSections({change.section});
        break;
    case Kind::SectionDeleted:
        table->deleteSections({change.section});
        break;
    case Kind::TableReloaded:
        table->reloadData();
        break;
    case Kind::IndexBarReloaded: {
        const std::shared_ptr<CustomerBookUIData> lists = model_->data();
        if (change.table == CustomerBookChange::Table::Level) {
            indexBarLevel_->setTitles(lists->levelArray);
        } else {
            indexBarCustomer_->setTitles(lists->nameLetter);
        }
        break;
    }
    case Kind::BuildStarted:
        buildStarted();
        break;
    case Kind::BuildFinished:
        buildFinished();
        break;
    }
}

void CustomerBook::buildStarted() {
    ZRPrompt::shareInstance().showPromptWithType(WaitingViewOnly);
    disableUserInterface();
}

void CustomerBook::buildFinished() {
    for (PullTableView* table : tables_) {
        table->setAlpha(0);
    }
    tables_[curSelectSegmentIndex_]->setHidden(false);
    refreshBackgroudNoticeView();
    Animator::animate(
        kBuildFadeInSeconds,
        [this] {
            for (PullTableView* table : tables_) {
                table->setAlpha(1);
            }
        },
        guarded(this, [this](bool) {
            ZRPrompt::shareInstance().hidePromptWithType(WaitingViewOnly);
            addObserver();
            enableUserinterface();
        }));
}

void CustomerBook::notifyLevelChange(const CustomerBookEntity& record) {
    model_->notifyLevelChange(record);
}

// ---- Index bars ----------------------------------------------------------------------------

void CustomerBook::indexSelected(TableIndexBar* bar, int index) {
    PullTableView* table = bar == indexBarLevel_ ? tables_[LevelTab] : tables_[LetterTab];
    table->scrollToRowAtIndexPath(IndexPath::forRow(0, index), TableView::ScrollPosition::Top, false);
    if (centerIndexLabel_) {
        centerIndexLabel_->deleteLater();
        centerIndexLabel_->removeFromSuperview();
    }
    auto* label =
        new Label(QRectF((Screen::width() - kIndexLabelSide) / 2,
                         (Screen::height() - kIndexLabelSide) / 2 - 40, kIndexLabelSide, kIndexLabelSide));
    label->setText(bar->titles().value(index));
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(KQFlatSettings::bookIndexLabelFont());
    label->setTextColor(KQFlatSettings::bookIndexLabelText());
    label->setBackgroundColor(KQFlatSettings::bookIndexLabelBackground());
    label->setCornerRadius(kIndexLabelSide / 2);
    label->setClipsToBounds(true);
    view()->addSubview(label);
    centerIndexLabel_ = label;
}

void CustomerBook::indexTouchesEnded() {
    QPointer<Label> label = centerIndexLabel_;
    if (!label) {
        return;
    }
    Animator::animate(
        kIndexLabelFadeSeconds, [label] { label->setAlpha(0); },
        [label](bool) {
            if (label) {
                label->removeFromSuperview();
                label->deleteLater();
            }
        });
}

// ---- Swipe buttons -------------------------------------------------------------------------

void CustomerBook::swipeButtonCellTappedButtonAtIndex(SwipeButtonCell* cell, int index) {
    if (curIndexBar_) {
        curIndexBar_->setTouchEnabled(true);
    }
    auto* row = qobject_cast<CustomerCell*>(cell);
    if (!row || !row->customerView() || index < 0 || index >= row->rightButtons().size()) {
        return;
    }
    const QString title = row->rightButtons().at(index).title;
    const CustomerBookEntity entry = row->customerView()->data();
    if (title == kForward) {
        kTabEvents[curSelectSegmentIndex_].forward();
        row->setMenuHidden(true, true);
        forwardTapped(entry);
    } else if (title == kDelete) {
        kTabEvents[curSelectSegmentIndex_].remove();
        deleteTapped(entry);
    }
}

void CustomerBook::swipeButtonCellDidChangeState(SwipeButtonCell*, SwipeState state) {
    if (curIndexBar_) {
        curIndexBar_->setTouchEnabled(state != SwipeState::ShowingRightButtons);
    }
}

bool CustomerBook::swipeButtonCellShouldHideOtherRows(SwipeButtonCell*) {
    return true;
}

bool CustomerBook::refusedAsPending(const CustomerBookEntity& entry) {
    if (!GlobalManager::shareInstance().isCidExistInPendingData(entry.cid)) {
        return false;
    }
    (new AlertView(QStringLiteral("温馨提示"), QStringLiteral("尚有未处理的线索"), QStringLiteral("确定")))
        ->show();
    return true;
}

void CustomerBook::forwardTapped(CustomerBookEntity entry) {
    if (!refusedAsPending(entry)) {
        pressForwardCustomer(entry);
    }
}

void CustomerBook::deleteTapped(CustomerBookEntity entry) {
    if (refusedAsPending(entry)) {
        return;
    }
    auto* alert = new AlertView(QString(), QStringLiteral("确定从我的客户列表中删除此客户吗？"),
                                QStringLiteral("取消"), {QStringLiteral("确定")});
    connect(alert, &ChoiceOverlay::clickedButtonAtIndex, this, [this, entry, alert](int button) {
        if (button == alert->cancelButtonIndex()) {
            if (curIndexBar_) {
                curIndexBar_->setTouchEnabled(false);
            }
            return;
        }
        kTabEvents[curSelectSegmentIndex_].removeConfirmed();
        ZRPrompt::shareInstance().showPromptWithType(WaitingTextOnly, kDeleting);
        Dispatch::after(kActionDelaySeconds, this, [this, entry] { model_->deleteCustomer(entry); });
    });
    alert->show();
}

void CustomerBook::deleteAnswered(const QString& message) {
    ZRPrompt::shareInstance().hidePromptWithType(WaitingTextOnly);
    ZRPrompt::shareInstance().showPromptWithType(OneLineOnlyEx, kDeleteMessageSeconds, message);
}

void CustomerBook::pressForwardCustomer(const CustomerBookEntity& entry) {
    Dispatch::after(kActionDelaySeconds, this, [this, entry] { pushSalesList(entry); });
}

void CustomerBook::pushSalesList(const CustomerBookEntity& entry) {
    if (NavigationController* stack = mainStack()) {
        stack->pushViewController(
            SalesListController::forCustomerBook(entry.cid, quint32(curSelectSegmentIndex_), nullptr), true);
    }
}

// ---- Appearing -----------------------------------------------------------------------------

void CustomerBook::viewWillAppear(bool animated) {
    BaseController::viewWillAppear(animated);
    setPanGesturesOn(false);
    if (!isInit()) {
        addProgress();
        CustomerDownloadManager::shareInstance()->downloadCustomerBook(false);
        setIsInit(true);
    }
    startDownloadProgressBarAnimation();
}

void CustomerBook::viewWillDisappear(bool animated) {
    BaseController::viewWillDisappear(animated);
    setPanGesturesOn(true);
}

void CustomerBook::setPanGesturesOn(bool on) {
    const QList<NavigationController*> stacks{mainStack(), navigationController()};
    for (NavigationController* stack : stacks) {
        baseNavi_ = qobject_cast<BaseNavigationController*>(stack);
        if (!baseNavi_ || !baseNavi_->panGesture()) {
            continue;
        }
        if (on) {
            baseNavi_->view()->addGestureRecognizer(baseNavi_->panGesture());
        } else {
            baseNavi_->view()->removeGestureRecognizer(baseNavi_->panGesture());
        }
    }
}

// ---- Downloads -----------------------------------------------------------------------------

void CustomerBook::addProgress() {
    if (downloadProgressBar_) {
        downloadProgressBar_->removeFromSuperview();
        downloadProgressBar_->deleteLater();
    }
    auto* bar = new CustomerDownloadBar;
    view()->addSubview(bar);
    downloadProgressBar_ = bar;
    CustomerDownloadManager::shareInstance()->addTarget(this);
}

void CustomerBook::startDownloadProgressBarAnimation() {
    if (downloadProgressBar_) {
        downloadProgressBar_->setStripeAnimating(true);
    }
}

void CustomerBook::notifyDownloadStart() {
    if (retired_) {
        return;
    }
    for (PullTableView* table : tables_) {
        PromptView::hidePrompt(table);
    }
    disableUserInterface();
}

void CustomerBook::updateDownloadProgress(double fraction) {
    if (retired_) {
        return;
    }
    if (downloadProgressBar_) {
        downloadProgressBar_->setProgress(fraction, true);
    }
}

void CustomerBook::notifyDownloadFinish() {
    if (retired_) {
        return;
    }
    endDownloadBar([this] {
        enableUserinterface();
        model_->loadDataFromDB();
    });
}

void CustomerBook::notifyDownloadFailed(const QString&) {
    if (retired_) {
        return;
    }
    endDownloadBar([this] {
        enableUserinterface();
        if (UserInfo::isCustomerBookHadDownload()) {
            model_->loadDataFromDB();
        }
    });
}

void CustomerBook::endDownloadBar(std::function<void()> then) {
    QPointer<StripedProgressBar> bar = downloadProgressBar_;
    if (!bar) {
        then();
        return;
    }
    bar->setProgress(1.0, true);
    Dispatch::after(kBarFadeDelaySeconds, this, [this, bar, then = std::move(then)] {
        Animator::animate(
            kBarFadeSeconds,
            [bar] {
                if (bar)
                    bar->setAlpha(0);
            },
            guarded(this, [this, bar, then](bool) {
                if (bar) {
                    bar->removeFromSuperview();
                    bar->deleteLater();
                }
                if (downloadProgressBar_ == bar) {
                    downloadProgressBar_ = nullptr;
                }
                view()->update();
                if (!retired_) {
                    then();
                }
            }));
    });
}

void CustomerBook::notifyPullDownloadStart() {
    if (retired_ || !pullLocks_) {
        return;
    }
    disableUserInterface();
    pullLock_->begin([this] {
        stopPullRefresh();
        enableUserinterface();
    });
}

void CustomerBook::notifyPullDownloadFinish(const QList<CustomerBookEntity>& changes) {
    if (retired_) {
        return;
    }
    const bool changed = !changes.isEmpty();
    if (changed) {
        model_->modifyData(changes);
    }
    Dispatch::after(kPullEndSeconds, this, [this, changed] {
        stopPullRefresh();
        enableUserinterface();
        if (!changed) {
            refreshBackgroudNoticeView();
        }
    });
}

void CustomerBook::notifyPullDownloadFailed(const QString&) {
    if (retired_) {
        return;
    }
    stopPullRefresh();
    enableUserinterface();
}

void CustomerBook::pullRefreshTriggered(PullTableView*) {
    pullLocks_ = true;
    pullToRefresh();
    pullLocks_ = false;
}

void CustomerBook::pullToRefresh() {
    CustomerDownloadManager* downloads = CustomerDownloadManager::shareInstance();
    if (UserInfo::isCustomerBookHadDownload()) {
        for (PullTableView* table : tables_) {
            table->setRefreshing(true);
        }
        if (downloads->isDownloading()) {
            // The download under way reports to this screen; this pull starts none and would
            // never hear its end.
            Dispatch::after(kPullEndSeconds, this, [this] { stopPullRefresh(); });
            return;
        }
        downloads->addTarget(this);
        downloads->downloadCustomerBook(true);
        return;
    }
    // A full download already under way keeps its own bar; a second one would never move.
    if (!downloads->isDownloading()) {
        addProgress();
    }
    for (PullTableView* table : tables_) {
        table->setRefreshing(true);
    }
    downloads->downloadCustomerBook(false);
    Dispatch::after(kPullEndSeconds, this, [this] { stopPullRefresh(); });
}

void CustomerBook::stopPullRefresh() {
    for (PullTableView* table : tables_) {
        table->setLastRefreshDate(Clock::now());
        table->setRefreshing(false);
    }
}

// ---- Lock and placeholder ------------------------------------------------------------------

void CustomerBook::disableUserInterface() {
    locked_ = true;
    for (PullTableView* table : tables_) {
        table->setUserInteractionEnabled(false);
    }
    for (View* holder : searchHolders_) {
        holder->setUserInteractionEnabled(false);
    }
    if (auto* stack = qobject_cast<CustomerBookNavigationController*>(navigationController())) {
        if (SegmentedControl* segments = stack->segmentedControl()) {
            segments->setUserInteractionEnabled(false);
        }
    }
}

void CustomerBook::enableUserinterface() {
    locked_ = false;
    pullLock_->end();
    for (PullTableView* table : tables_) {
        table->setUserInteractionEnabled(true);
    }
    for (View* holder : searchHolders_) {
        holder->setUserInteractionEnabled(true);
    }
    if (auto* stack = qobject_cast<CustomerBookNavigationController*>(navigationController())) {
        if (SegmentedControl* segments = stack->segmentedControl()) {
            segments->setUserInteractionEnabled(true);
        }
    }
}

void CustomerBook::refreshBackgroudNoticeView() {
    const bool empty = model_->data()->datas.isEmpty();
    for (PullTableView* table : tables_) {
        if (empty) {
            PromptView::showCustomerBookPromptWithHandler(table);
        } else {
            PromptView::hidePrompt(table);
        }
    }
}

// ---- Notifications -------------------------------------------------------------------------

void CustomerBook::addObserver() {
    if (std::exchange(observing_, true)) {
        return;
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (const QString& name : {kPullPendingMessageRefreshNotification, kHandleUploadBillSuccessNotification,
                                kContactSuccessDeletePendingNotification, kCodeVertifySuccessNotification,
                                kCustomerInfoModifySuccessNotification}) {
        center.addObserver(this, name, [this](const Notification&) { pullToRefresh(); });
    }
    for (const QString& name : {kUploadRightNowSuccessNotification, kCustomerTraceAddSuccessNotification}) {
        center.addObserver(this, name, [this](const Notification& note) {
            if (note.object.canConvert<CustomerBookEntity>()) {
                CustomerBookEntity entry = note.object.value<CustomerBookEntity>();
                entry.updateType = 1;
                model_->modifyData({entry});
            }
        });
    }
    center.addObserver(this, kCustomerForwardSuccessNotification, [this](const Notification& note) {
        if (const std::optional<qint64> cid = cidOf(note.object)) {
            CustomerBookEntity gone;
            gone.cid = *cid;
            gone.updateType = 0;
            model_->modifyData({gone});
        }
        refreshBackgroudNoticeView();
    });
    center.addObserver(this, kDeleteCustomerNotification, [this](const Notification& note) {
        if (note.object.canConvert<CustomerBookEntity>()) {
            model_->deleteCustomer(note.object.value<CustomerBookEntity>());
        }
    });
    for (const QString& name : {kCalendarAddNotification, kCalendarDeleteNotification}) {
        center.addObserver(this, name, [this](const Notification& note) {
            const std::optional<qint64> cid = cidOf(note.object);
            if (cid && model_->data()->levelFindObject(*cid)) {
                model_->generateTimeEvent();
            }
        });
    }
}

void CustomerBook::logoutPressNotify() {
    // The app replaces this screen next: until it is gone it follows nothing, the lists of
    // the user who left included.
    retired_ = true;
    NotificationCenter::defaultCenter().removeObserver(this);
    GlobalManager& global = GlobalManager::shareInstance();
    // The screen that replaces this one may already share its own lists (its view loads
    // during the same sign-out, before this screen hears of it): those stay.
    const bool sharedHere = global.customerBookUIData() == model_->data();
    auto fresh = std::make_shared<CustomerBookUIData>();
    model_->setData(fresh);
    if (sharedHere) {
        global.setCustomerBookUIData(fresh);
    }
    for (PullTableView* table : tables_) {
        table->reloadData();
    }
    indexBarLevel_->setTitles({});
    indexBarCustomer_->setTitles({});
}

void CustomerBook::notifyLevelChange(const CustomerDetailEntity& detail) {
    CustomerBookEntity record;
    record.cid = detail.cid;
    record.marklevel = detail.marklevel;
    record.tracestate = detail.tracestate;
    model_->notifyLevelChange(record);
}
