/*
 * Loads the signed-in user's leads and shows them as a table of cards. A load asks the server and
 * falls back to the device copy on failure; both paths join in markAndShow, which adds the
 * reminder marks, and end in show, which replaces the list. These steps answer later, so
 * loadSerial_ tells the newest load from overtaken ones, session_ changes at sign-out, and
 * loadOwner_ holds the user the newest load was started for. Touches are blocked when a load
 * begins and given back through setTouchable.
 */
#include "customers/PendingMessage.h"

#include "detail/CustomerDetail.h"

#include "account/AccountNotifications.h"
#include "calendar/CalendarNotifications.h"
#include "customers/CustomerNotifications.h"
#include "customers/PendingMessageCell.h"
#include "customers/PendingMessageView.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestPending.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/PendingMessageDB.h"
#include "data/sync/SyncNotifications.h"
#include "deals/DealNotifications.h"
#include "detail/DetailNotifications.h"
#include "kit/base/QuickRecordClearance.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LoadTouchLock.h"
#include "kit/widgets/PromptView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "session/GlobalManager.h"
#include "session/SetupManager.h"
#include "util/ReportManager.h"

#include <algorithm>

namespace {

// The spinner ends, and the customer book hears of the load, this long after an answer.
constexpr double kAfterLoadSeconds = 0.1;

} // namespace

PendingMessage::PendingMessage(QObject* parent)
    : TableControllerEx(parent), touchLock_(new LoadTouchLock(this)) {}

void PendingMessage::viewDidLoad() {
    TableControllerEx::viewDidLoad();
    searchBarView_ = new View;
    view()->setBackgroundColor(KQFlatSettings::leadListBackground());
    tableView()->setBackgroundColor(KQFlatSettings::leadListBackground());
    searchBarView_->setFrame(QRectF(0, 0, Screen::width(), getSearchBarHeight()));
    searchBarView_->setBackgroundColor(KQFlatSettings::leadListBackground());
    searchBar_ = new SearchBar(this);
    searchBar_->moveHeaderTo(searchBarView_);
    registerObservers();
    // The same height is returned by heightForRowAtIndexPath; both take it from getCellHeight.
    tableView()->setRowHeight(getCellHeight());
    tableView()->setTableHeaderView(searchBarView_);
    QuickRecordClearance::addFooter(tableView());
    // Loading the view starts the first load, which reloadForNewUser relies on. It comes after the
    // header view exists, because the load blocks touches on it.
    pullToRefresh();
    NotificationCenter::defaultCenter().addObserver(this, kReceivedPushMessageNotification,
                                                    [this](const Notification&) { pullToRefresh(); });
}

void PendingMessage::registerObservers() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Changes that can remove or alter any lead.
    for (const QString& name :
         {kUploadRightNowSuccessNotification, kContactSuccessDeletePendingNotification,
          kCodeVertifySuccessNotification, kHandleUploadBillSuccessNotification,
          kCustomerTraceAddSuccessNotification, kCustomerInfoModifySuccessNotification}) {
        // Several of these may arrive close together. Each starts a load of its own, and the
        // serial lets only the newest one fill the list.
        center.addObserver(this, name, [this](const Notification&) { pullToRefresh(); });
    }
    // A reminder changes only its own customer's card.
    for (const QString& name : {kCalendarAddNotification, kCalendarDeleteNotification}) {
        // The notification's object is read as the customer's id.
        center.addObserver(this, name, [this](const Notification& note) { reloadWhenListed(note.object); });
    }
    center.addObserver(this, kLogoutNotification, [this](const Notification&) { forgetUser(); });
}

void PendingMessage::reloadWhenListed(const QVariant& customerId) {
    bool isNumber = false;
    const qint64 cid = customerId.toLongLong(&isNumber);
    // An object that is not a number, or a list not loaded yet, is ignored, so a reminder for a
    // customer outside the list causes no request.
    if (!isNumber || !pendingMessageData_) {
        return;
    }
    const auto& leads = pendingMessageData_->pendingMessageEntityList;
    if (std::any_of(leads.begin(), leads.end(),
                    [cid](const PendingMessageEntity& lead) { return lead.cid == cid; })) {
        pullToRefresh();
    }
}

// Turns the spinner on and asks the load to stop it again, so the two calls belong together.
void PendingMessage::pullToRefresh() {
    tableView()->setRefreshing(true);
    loadDataFromNet(true);
}

// Only the user's own pull is reported and announced; reloads started by the code go straight to
// pullToRefresh.
void PendingMessage::pullRefreshTriggered(PullTableView*) {
    ReportManager::r_Click_PendingPage_PendingSubPage_Refresh();
    NotificationCenter::defaultCenter().post(kPullPendingMessageRefreshNotification);
    pullToRefresh();
}

void PendingMessage::loadDataFromNet(bool stopSpinner) {
    // Each load takes a new number. If load 6 starts while load 5 is running, the answer to 5 no
    // longer matches loadSerial_ and is dropped.
    const quint64 serial = ++loadSerial_;
    // Overwritten by every load, so it describes the newest one only. That is why show compares
    // the serial before it looks at the owner.
    loadOwner_ = UserInfo::signedInUserId();
    const quint64 session = session_;
    setTouchable(false);
    // The callback uses the base class's stopPullRefresh, which ends the spinner without the table
    // reload that this class's version adds.
    touchLock_->begin([this] {
        TableControllerEx::stopPullRefresh();
        setTouchable(true);
    });
    PromptView::hidePrompt(tableView());
    // An answer overtaken by a later load, or by a sign-out, is dropped unheard.
    const QPointer<PendingMessage> self(this);
    RKSHttpRequestPending::getToDoListSuccess(
        guarded(this,
                [this, serial, stopSpinner](const QList<PendingMessageEntity>& leads) {
                    ReportManager::r_Event_RefreshSucess();
                    clearCache();
                    markAndShow(leads, Origin::Server, serial, stopSpinner);
                }),
        guarded(this,
                [this, serial, session, stopSpinner](const QString&) {
                    ReportManager::r_Event_RefreshFail();
                    // The device copy is also read asynchronously. The session from the start of
                    // the load is compared when the read returns, so leads read for a user who has
                    // since signed out go no further.
                    DBHelper::sharedInstance()->pendingMessageDB()->getAllCustomers(
                        this, [this, serial, session, stopSpinner](const PendingMessageDB::Leads& kept) {
                            if (session == session_) {
                                markAndShow(kept, Origin::Device, serial, stopSpinner);
                            }
                        });
                }),
        [self, serial] { return self && self->loadSerial_ == serial; });
}

void PendingMessage::markAndShow(const QList<PendingMessageEntity>& leads, Origin origin, quint64 serial,
                                 bool stopSpinner) {
    // Taken anew here, as the reminder lookup is one more wait during which the user can sign out.
    const quint64 session = session_;
    DBHelper::sharedInstance()->calendarQueueDB()->getCustomerIDsWithValidEvent(
        this, [this, leads, origin, serial, session, stopSpinner](const QSet<qint64>& withReminder) {
            if (session != session_) {
                return;
            }
            // A fresh object is filled completely before show receives it, so the table keeps its
            // old rows until the new ones are marked.
            auto data = std::make_shared<PendingMessageData>();
            data->pendingMessageEntityList = leads;
            data->generateTimeEvent(withReminder);
            show(std::move(data), origin, serial, stopSpinner);
        });
}

void PendingMessage::show(std::shared_ptr<PendingMessageData> data, Origin origin, quint64 serial,
                          bool stopSpinner) {
    // A later load has begun meanwhile (its device copy is read on the store's queue): this
    // answer is stale and the later load owns the list and the spinner.
    if (serial != loadSerial_) {
        return;
    }
    // An answer is for whoever was signed in when its load began. A load started signed out can
    // only fail, and the sign-in screen is soon dismissed over this list: its answer ends
    // quietly, so no salesperson's list ever shows it.
    if (loadOwner_ == 0 || loadOwner_ != UserInfo::signedInUserId()) {
        stopPullRefresh();
        return;
    }
    // Must be set before reloadData, since the row count and the cells are read from it.
    pendingMessageData_ = data;
    const qsizetype count = data->pendingMessageEntityList.size();
    // Only a server answer updates the shared pending data and the count passed to SetupManager;
    // the device copy is shown without changing either.
    if (origin == Origin::Server) {
        GlobalManager::shareInstance().setPendingData(data);
        SetupManager::shareInstance().updatePendingMessageHongDianWithNumbert(count);
    }
    tableView()->reloadData();
    if (!stopSpinner) {
        showPlaceholder(count, origin);
        return;
    }
    // The placeholder comes as the spinner goes: while a load runs, only its spinner shows.
    Dispatch::after(kAfterLoadSeconds, this, [this, serial, count, origin] {
        // Another load may begin within the delay. Without this check, the older answer would stop
        // the newer load's spinner and could put a placeholder under it.
        if (serial == loadSerial_) {
            stopPullRefresh();
            showPlaceholder(count, origin);
        }
    });
    if (origin == Origin::Server) {
        // Announced without a serial check: this answer is already in the list, even if another
        // load has started since.
        Dispatch::after(kAfterLoadSeconds, this, [this] { updateCustomerBook(); });
    }
}

void PendingMessage::showPlaceholder(qsizetype count, Origin origin) {
    if (count != 0) {
        return;
    }
    // An empty server answer means there are no leads, while an empty device copy means the
    // request failed with nothing kept, so the two get different prompts.
    if (origin == Origin::Server) {
        PromptView::showPendingMessagePromptWithHandler(tableView());
    } else {
        PromptView::showNetPromptWithHandler(tableView());
    }
}

// Adds to the base version a reload of the rows and the return of touches. Code that wants only
// the spinner gone calls the base version by name.
void PendingMessage::stopPullRefresh() {
    TableControllerEx::stopPullRefresh();
    tableView()->reloadData();
    setTouchable(true);
}

void PendingMessage::updateCustomerBook() {
    NotificationCenter::defaultCenter().post(kRefreshPendingMessageSuccessNotification);
}

void PendingMessage::reloadForNewUser() {
    // Calling pullToRefresh as well would load twice, because viewDidLoad already does it.
    if (!isViewLoaded()) {
        view(); // loading the view loads the list
        return;
    }
    // The previous rows are dropped and the table emptied first, so they are not on show while the
    // new load runs.
    pendingMessageData_.reset();
    tableView()->reloadData();
    pullToRefresh();
}

// Raising both counters cuts off work at every stage: the serial stops requests and results about
// to be shown, the session stops store reads on their way. The shared data and the count are
// cleared before the view test, so that happens even when the view was never loaded.
void PendingMessage::forgetUser() {
    ++session_;
    ++loadSerial_;
    pendingMessageData_.reset();
    GlobalManager::shareInstance().setPendingData(nullptr);
    SetupManager::shareInstance().updatePendingMessageHongDianWithNumbert(0);
    if (!isViewLoaded()) {
        return;
    }
    PromptView::hidePrompt(tableView());
    TableControllerEx::stopPullRefresh();
    tableView()->reloadData();
    setTouchable(true);
}

void PendingMessage::setTouchable(bool touchable) {
    // Giving touches back also ends the lock started in loadDataFromNet, whichever path the load
    // finished on.
    if (touchable) {
        touchLock_->end();
    }
    tableView()->setUserInteractionEnabled(touchable);
    if (searchBarView_) {
        searchBarView_->setUserInteractionEnabled(touchable);
    }
}

// Returns null for a row outside the current list, or when there is none. The pointer goes into
// pendingMessageData_ and is good only until that list is replaced, so use it at once or copy the
// lead.
const PendingMessageEntity* PendingMessage::leadAt(int row) const {
    if (!pendingMessageData_ || row < 0 || row >= pendingMessageData_->pendingMessageEntityList.size()) {
        return nullptr;
    }
    return &pendingMessageData_->pendingMessageEntityList.at(row);
}

int PendingMessage::numberOfRowsInSection(TableView*, int) {
    return pendingMessageData_ ? int(pendingMessageData_->pendingMessageEntityList.size()) : 0;
}

double PendingMessage::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return getCellHeight();
}

TableViewCell* PendingMessage::cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) {
    const PendingMessageEntity* found = leadAt(indexPath.row);
    // A row without a lead gets a default entity, so the table still receives a cell.
    const PendingMessageEntity lead = found ? *found : PendingMessageEntity();
    auto* cell = dynamic_cast<PendingMessageCell*>(
        table->dequeueReusableCellWithIdentifier(PendingMessageCell::kReuseIdentifier));
    // The cast gives null both when there is no cell to reuse and when it is of another type;
    // either way a new one is built below. A reused cell keeps its card and only has the card's
    // data replaced.
    if (cell) {
        cell->pendingMessageView()->setData(lead);
        cell->pendingMessageView()->refreshUI_All();
        return cell;
    }
    cell = new PendingMessageCell;
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setRightButtons(PendingMessageCell::buttonsFor(lead.canForwarding, lead.canDelete));
    cell->setDelegate(this);
    auto* card = new PendingMessageView;
    card->setData(lead);
    card->initView();
    card->refreshUI_All();
    card->setBackgroundColor(KQFlatSettings::leadListBackground());
    cell->setPendingMessageView(card);
    return cell;
}

void PendingMessage::didSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
    // The row may no longer exist if the list changed, in which case the tap only clears the
    // selection.
    const PendingMessageEntity* lead = leadAt(indexPath.row);
    if (!lead) {
        return;
    }
    // The page goes on the main stack, the one that holds the tabs.
    TabBarController* tabs = tabBarController();
    // Without a tab bar controller the page goes on this screen's own stack.
    NavigationController* mainStack = tabs ? tabs->navigationController() : navigationController();
    mainStack->pushViewController(CustomerDetail::fromPendingLead(*lead), true);
}
