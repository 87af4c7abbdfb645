/*
 * Runs a customer's page: header, evaluation row, timeline and contact bar, kept in step with the
 * server and the upload queue. A load fetches the customer, merges the records held locally, adds
 * what was made or confirmed meanwhile and rebuilds cells_, which the table reads. New calls,
 * messages and notes go to the queue first and then become rows; later answers find those rows by
 * queue row or time. rowHeights_ runs parallel to cells_, so both change together, and
 * contactRowsByTime_ is reset whenever rows are added or removed. loadSerial_ and loadStage_ tell
 * a late answer whether it may still show.
 */
#include "detail/CustomerDetail.h"

#include "calendar/DatePack.h"
#include "customers/CustomerDeletion.h"
#include "customers/LevelTransformHelper.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/StoredNoteEdit.h"
#include "data/sync/SyncNotifications.h"
#include "data/sync/UploadsInFlight.h"
#include "deals/DealNotifications.h"
#include "detail/ContactDetailEntity.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailHeaderView.h"
#include "detail/CustomerDetailOpeners.h"
#include "detail/CustomerDetailTimeline.h"
#include "detail/DetailMoreController.h"
#include "detail/DetailNotifications.h"
#include "detail/FileOperation.h"
#include "detail/TemplateForSendingMessageView.h"
#include "detail/TodoDetailToolBarFix.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LoadTouchLock.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Dialler.h"
#include "platform/services/SmsComposer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "session/GlobalManager.h"
#include "util/ReportManager.h"
#include "util/Utility_Image.h"
#include "util/Utility_Time.h"
#include "util/Utility_ValidPassword.h"

#include <algorithm>

namespace {

const QString kEvaluationProtocolKey = QStringLiteral("evaluprotocol");
// Base name of the arrow; the highlighted picture has the same name with "_b" added.
const QString kArrowImage = QStringLiteral("YouJianTouQuan");

constexpr QSizeF kRightItemSize(80, 50);
// The button spans x 50 to 90, so it fits its container only once createRightButton has widened
// that from 80 to 100.
constexpr QRectF kMoreButtonFrame(50, 0, 40, 50);
constexpr double kRightItemWidth = 100;

// Records the page shows have changed on the server, so the page loads the customer again.
const QStringList& reloadNotifications() {
    static const QStringList names{kCustomerInfoModifySuccessNotification,
                                   kHandleUploadBillSuccessNotification, kCodeVertifySuccessNotification};
    return names;
}

constexpr double kScrollToEndDelay = 0.5;
constexpr double kEditFailedSeconds = 3.0;
const QString kNoteNotSavedText = QStringLiteral("跟进记录保存失败，请重试");
// Long enough to read and copy down the number that was not dialled.
constexpr double kNotDialledSeconds = 4.0;
constexpr int kContactCall = 1;
constexpr int kContactSms = 2;

qint64 now() {
    return qint64(Utility_Time::timeSince1970());
}

bool isOwn(const std::optional<qint64>& author, const std::optional<MUserInfo>& user) {
    // A record without an author, or a page without a signed-in user id, is nobody's own: two
    // missing ids do not count as equal.
    return author && user && user->userId && *author == *user->userId;
}

// One follow-up, as the server or the queue holds it: the same time, server id or queue row.
bool sameNote(const TraceDetailEntity& a, const TraceDetailEntity& b) {
    // Ids below 1 mean that the server has given none, and new notes all carry -1, so ids count
    // only from 1 up. Two unsent notes with ID -1 and times 100 and 200 are different notes. A
    // missing queue row likewise matches nothing, not even another missing one.
    return a.time == b.time || (a.ID >= 1 && a.ID == b.ID) || (a.queueRowID && a.queueRowID == b.queueRowID);
}

// A contact, queued or not, is the same contact at the same time; a follow-up as sameNote says.
bool sameRecord(const DetailRecord& a, const DetailRecord& b) {
    const auto isContact = [](const DetailRecord& record) {
        return record.as<ContactDetailEntity>() || record.as<ContactInfoData>();
    };
    const auto noteA = a.as<TraceDetailEntity>();
    const auto noteB = b.as<TraceDetailEntity>();
    if (noteA && noteB) {
        return sameNote(*noteA, *noteB);
    }
    // Reached also by a note paired with a contact, which is false even at the same time. Deals
    // and time headers are neither notes nor contacts, so they match nothing here.
    return isContact(a) && isContact(b) && a.time() == b.time();
}

bool sameWords(const TraceDetailEntity& a, const TraceDetailEntity& b) {
    // Compares only what the follow-up editor can change. Ids, queue row and upload marks are left
    // out, since they differ between the copy that was sent and the row on the page although the
    // text is the same.
    return a.content == b.content && a.marklevel == b.marklevel && a.tracestate == b.tracestate;
}

} // namespace

CustomerDetail::CustomerDetail(QObject* parent) : BaseController(parent) {}

// The detail is filled from the entry at once, so the header, the bar and the first request have a
// name, phone and id before the server answers. The entry itself is kept too: the reminder, the
// contact records and the deletion start from it.
CustomerDetail::CustomerDetail(const CustomerBookEntity& entry, QObject* parent)
    : BaseController(parent), customerBookEntity_(entry),
      customerDetailEntity_(CustomerDetailEntity::initWithCustomerBookEntity(entry)) {}

CustomerDetail::CustomerDetail(const PendingMessageEntity& lead, QObject* parent)
    : BaseController(parent), pendingMessageEntity_(lead),
      customerDetailEntity_(CustomerDetailEntity::initWithPendingMessageEntity(lead)) {}

CustomerDetail::~CustomerDetail() {
    // Takes off both kinds of observers, the reload ones and the upload ones. The guide lies over
    // the main window and the picker over the navigation stack's view, so neither would go away
    // with this page's own view.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (guidePageBtn_) {
        guidePageBtn_->deleteLater();
    }
    closeSmsPicker();
    // Between loads the spinner is off every view, and so the page's alone to free.
    if (waitingView_ && !waitingView_->superview()) {
        delete waitingView_;
    }
}

// The caller gets a page that nothing owns yet. Both marks are needed: isFromSearch_ keeps the
// first-use guide away and is passed to the menu and the SMS picker, while source_ decides in
// forwardSuccess whether the delegate is told.
CustomerDetail* CustomerDetail::fromSearch(const CustomerBookEntity& entry,
                                           CustomerDetailProtocol* delegate) {
    auto* page = new CustomerDetail(entry);
    page->setSource(CustomerDetailFromSearch);
    page->setIsFromSearch(true);
    page->setDelegate(delegate);
    return page;
}

CustomerDetail* CustomerDetail::fromSearch(const PendingMessageEntity& lead,
                                           CustomerDetailProtocol* delegate) {
    auto* page = new CustomerDetail(lead);
    page->setSource(CustomerDetailFromSearch);
    page->setIsFromSearch(true);
    page->setDelegate(delegate);
    return page;
}

CustomerDetail* CustomerDetail::fromPendingLead(const PendingMessageEntity& lead) {
    auto* page = new CustomerDetail(lead);
    page->setSource(CustomerDetailFromPendingLeads);
    return page;
}

CustomerDetail* CustomerDetail::fromCustomerBook(const CustomerBookEntity& entry,
                                                 CustomerDetailProtocol* delegate) {
    auto* page = new CustomerDetail(entry);
    page->setSource(CustomerDetailFromCustomerBook);
    page->setDelegate(delegate);
    return page;
}

// Only the customer's id is known, with neither a book entry nor a lead. Until the load answers,
// the phone is empty, so pressPhone does nothing. deleteExt then has to build its entry from the
// id, and showNextReminder finds no id to ask with.
CustomerDetail* CustomerDetail::fromReminder(qint64 cid) {
    auto* page = new CustomerDetail;
    CustomerDetailEntity detail;
    detail.cid = cid;
    page->setCustomerDetailEntity(detail);
    page->setSource(CustomerDetailFromReminder);
    return page;
}

// ---- Building ------------------------------------------------------------------------------

void CustomerDetail::viewDidLoad() {
    // The order counts. The bar must exist before refreshUI_All, because the table's lower edge is
    // the bar's top. touchLock_ must exist before the first load, which may start it. The
    // evaluation request needs commentBtn_, whose state its answer sets. The load comes last and
    // takes the reload observers off again until it has finished.
    BaseController::viewDidLoad();
    ReportManager::r_View_CustomerDetailPage();
    needInitTrace_ = true;
    view()->setBackgroundColor(KQFlatSettings::detailPageBackground());
    initNavigationBarButtonItem();
    initToolbar();
    initViewController();
    refreshUI_All();
    requestAnalyseData();
    touchLock_ = new LoadTouchLock(this);
    observeUploads();
    addObserver();
    pullTableViewDidTriggerRefresh();
}

View* CustomerDetail::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("客户跟进"));
}

BarButtonItem* CustomerDetail::createLeftButton() {
    // The action needs the button, but the button exists only once the item has been made. The
    // lambda therefore shares a slot that is filled afterwards. The slot turns null if the button
    // is deleted, and pressBack accepts null.
    auto sender = std::make_shared<QPointer<Button>>();
    BarButtonItem* item = createBackBarButtonItemTarget(this, [this, sender] { pressBack(*sender); });
    *sender = qobject_cast<Button*>(item->customView());
    return item;
}

BarButtonItem* CustomerDetail::createRightButton() {
    auto* container = new View(QRectF(QPointF(), kRightItemSize));
    container->setBackgroundColor(Qt::transparent);
    // The container has its own tap, so a touch beside the button opens the menu too.
    auto* tap = new TapGestureRecognizer;
    connect(tap, &GestureRecognizer::action, this, [this] { pressMore(); });
    container->addGestureRecognizer(tap);
    moreBtn_ = new Button(kMoreButtonFrame);
    moreBtn_->setImage(Image::named(QStringLiteral("AddCustomer")));
    moreBtn_->setImageEdgeInsets(EdgeInsets{});
    connect(moreBtn_, &Control::touchUpInside, this, [this] { pressMore(); });
    container->addSubview(moreBtn_);
    auto* item = new BarButtonItem(container);
    // Widened after the item has taken the view: at 80 points the button, which ends at x 90,
    // would stick out by 10.
    container->setFrame(QRectF(0, 0, kRightItemWidth, kRightItemSize.height()));
    return item;
}

void CustomerDetail::initToolbar() {
    toolbar_ = new TodoDetailToolBarFix;
    view()->addSubview(toolbar_);
    toolbar_->initView();
    toolbar_->refreshUI_All();
    // The bar keeps room below itself for a page that runs under the navigation bar; this page
    // starts below the bar, so the toolbar sits on its bottom edge and stays there.
    toolbar_->setFrame(QRectF(0, view()->bounds().height() - TodoDetailToolBarFix::getHeight(),
                              toolbar_->frame().width(), TodoDetailToolBarFix::getHeight()));
    toolbar_->setAutoresizingMask(View::FlexibleTopMargin | View::FlexibleWidth);
    toolbar_->addPhoneTarget(this, [this] { pressPhone(); });
    toolbar_->addSmsTarget(this, [this] { pressSMS(); });
    toolbar_->addMoreTarget(this, [this] { pressAddNote(); });
    toolbar_->phoneBtn()->setEnabled(true);
    toolbar_->smsBtn()->setEnabled(true);
    toolbar_->moreBtn()->setEnabled(true);
    // Checked once, on the number the opener brought: a number the load brings later does not
    // enable SMS.
    if (Utility_ValidPassword::vailablePhone(customerDetailEntity_.phone)) {
        toolbar_->smsBtn()->setEnabled(false);
    }
}

void CustomerDetail::alloc_All() {
    commentLabel_ = new Label;
    headerView_ = new CustomerDetailHeaderView;
    headerView_->setDelegate(this);
    headerView_->initView();
    // Nothing to open until the evaluation has answered.
    commentBtn_ = new Button;
    commentBtn_->setEnabled(false);
    connect(commentBtn_, &Control::touchUpInside, this, [this] { commentBtnClick(); });
    traceTable_ = new TableView(TableView::Style::Plain);
    traceTable_->setAutoresizingMask(View::FlexibleHeight);
    // Not added to a view here or in addSubview_All. Each load puts it on the table and takes it
    // off at the end, so between loads nothing but this page can free it.
    waitingView_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
    waitingView_->setAutoresizingMask(View::FlexibleTopMargin | View::FlexibleBottomMargin);
}

void CustomerDetail::addSubview_All() {
    commentBtn_->addSubview(commentLabel_);
    view()->addSubview(headerView_);
    view()->addSubview(commentBtn_);
    view()->addSubview(traceTable_);
}

void CustomerDetail::refreshUI_All() {
    // Each part takes its place from the one before: the evaluation row starts at the header's
    // bottom, the table below that row, and the spinner is centred in the table. Refreshing in
    // another order would lay parts out by old frames.
    refreshUI_header();
    refreshUI_comment();
    refreshUI_table();
    refreshUI_waitingView();
}

void CustomerDetail::refreshUI_header() {
    headerView_->setCustomerDetailData(customerDetailEntity_);
    headerView_->refreshUI_All();
}

void CustomerDetail::refreshUI_comment() {
    const double width = Screen::width();
    commentBtn_->setFrame(QRectF(0, headerView_->frame().bottom(), width, kEvaluationRowHeight));
    commentBtn_->setBackgroundColor(KQFlatSettings::evaluationRowBackground());
    commentBtn_->setTitle(QString());
    commentBtn_->setTitleColor(KQFlatSettings::evaluationRowTitle());
    commentBtn_->setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
    // This also runs before the evaluation has answered, and the arrow must not promise a page
    // that cannot open. requestAnalyseData sets or clears both pictures when its answer comes.
    if (commentBtn_->isEnabled()) {
        commentBtn_->setImage(Image::named(kArrowImage));
        commentBtn_->setImage(Image::named(kArrowImage + QStringLiteral("_b")), Control::Highlighted);
    }
    // The left inset pushes the arrow to the right edge. With a width of 375, an arrow 10 wide and
    // a side inset of 12, for example, it is 375 - 10 - 12 = 353, and the arrow ends 12 before the
    // edge.
    commentBtn_->setImageEdgeInsets(
        EdgeInsets{0, width - ImageNamed::size(kArrowImage).width() - kSideInset, 0, kSideInset});
    commentBtn_->titleLabel()->setFont(KQFlatSettings::evaluationRowFont());
    commentLabel_->setFrame(QRectF(kSideInset, 0, 300, kEvaluationRowHeight));
    commentLabel_->setFont(KQFlatSettings::evaluationRowFont());
    commentLabel_->setTextColor(KQFlatSettings::evaluationRowText());
    commentLabel_->setText(
        QStringLiteral("用户购车周期预测 %1 (1周)").arg(customerDetailEntity_.showforecastlevel()));
}

void CustomerDetail::refreshUI_table() {
    const double top = commentBtn_->frame().bottom() + kTableGap;
    const double bottom = toolbar_->frame().top();
    // The table fills what is left between the evaluation row and the bar. When a tall header
    // leaves no room, qMax gives a height of 0 instead of a negative one.
    traceTable_->setFrame(QRectF(kSideInset, top, Screen::width() - 2 * kSideInset, qMax(0.0, bottom - top)));
    traceTable_->setBackgroundColor(Qt::white);
    traceTable_->setSeparatorStyle(TableView::SeparatorStyle::None);
    traceTable_->setDataSource(this);
    traceTable_->setDelegate(this);
}

void CustomerDetail::refreshUI_waitingView() {
    const QSizeF table = traceTable_->frame().size();
    // Centred in the table's own coordinates, as the table is its superview while it shows. A
    // table of 300 by 400 and a side of 20, for example, put it at (140, 190).
    waitingView_->setFrame(QRectF((table.width() - kSpinnerSide) / 2, (table.height() - kSpinnerSide) / 2,
                                  kSpinnerSide, kSpinnerSide));
    waitingView_->setBackgroundColor(Qt::transparent);
    waitingView_->startAnimating();
}

// ---- Loading -------------------------------------------------------------------------------

void CustomerDetail::pullTableViewDidTriggerRefresh() {
    loadData();
    traceTable_->addSubview(waitingView_);
}

// Runs one load through its stages: Requesting until the merge is done, Finishing until the table
// is reloaded, then Idle. A failed request skips only the server's detail: the merge still runs on
// the detail at hand, so records made on this device show without a network. The reload observers
// stay off until stopPullRefresh, so a change posted in between starts no second load.
void CustomerDetail::loadData() {
    const quint64 load = ++loadSerial_;
    loadStage_ = LoadStage::Requesting;
    // In this mode the header and the table take no touches while the load runs. The lock is
    // handed showWhatItHas as the way to open the page early, with the number of this load so that
    // a late call can be told from a newer one.
    if (UserInfo::isSingleOperation()) {
        setTouchesEnabled(false);
        touchLock_->begin([this, load] { showWhatItHas(load); });
    }
    removeObserver();
    user_ = UserInfo::User();
    // A row shows its record as the salesperson now signed in sees it.
    rowHeights_.fill(std::nullopt);
    const qint64 sid = user_ ? user_->userId.value_or(0) : 0;
    // Shared by the answer and the failure, which differ only in whether customerDetailEntity_ has
    // been replaced before the merge reads it.
    auto merge = [this] {
        CustomerDetailTimeline::mergeDetails(
            customerDetailEntity_, this, [this](CustomerDetailEntity merged) {
                // Records made during the load are added first, so that settleStoredCopies can
                // settle those as well. The result has to be in customerDetailEntity_ before
                // makeCellList, which reads the rows from there.
                keepMadeWhileLoading(merged);
                settleStoredCopies(merged);
                customerDetailEntity_ = std::move(merged);
                makeCellList();
                refreshUI_All();
                toolbar_->moreBtn()->setEnabled(true);
                loadStage_ = LoadStage::Finishing;
                // cells_ is new from here on, but the table reloads only after this delay. In
                // between it still works with its old row count, which is why the row methods
                // check the index against cells_.
                Dispatch::after(kStopRefreshDelay, this, [this] { stopPullRefresh(); });
            });
    };
    RKSHttpRequestCustomer::getDetailWithSid(sid, customerDetailEntity_.cid,
                                             guarded(this,
                                                     [this, merge](const CustomerDetailEntity& customer) {
                                                         customerDetailEntity_ = customer;
                                                         merge();
                                                     }),
                                             guarded(this, [merge](const QString&) { merge(); }));
}

void CustomerDetail::stopPullRefresh() {
    traceTable_->reloadData();
    // Jumps to the newest row without animation: with 12 rows that is row 11. An empty timeline
    // leaves the flag set and has nothing to scroll to.
    if (needInitTrace_ && !cells_.isEmpty()) {
        needInitTrace_ = false;
        traceTable_->scrollToRowAtIndexPath(IndexPath::forRow(int(cells_.size()) - 1, 0),
                                            TableView::ScrollPosition::Bottom, false);
    }
    if (UserInfo::isSingleOperation()) {
        touchLock_->end();
        setTouchesEnabled(true);
    }
    waitingView_->removeFromSuperview();
    loadStage_ = LoadStage::Idle;
    // These records are in the page's own lists by now: the merge took in those made before it,
    // and insertTraceData added later ones straight to the new lists.
    madeWhileLoading_.clear();
    // On again only now that the load is over; from here a changed record may start the next one.
    addObserver();
}

// The bar is left out: its records need only what the opener brought, and a salesperson
// with the customer on the line must not wait for the network.
void CustomerDetail::setTouchesEnabled(bool enabled) {
    headerView_->setUserInteractionEnabled(enabled);
    traceTable_->setUserInteractionEnabled(enabled);
}

// Opens the page while its request is still out, merging the detail it already has with the stored
// records. It leaves loadStage_ and the observers alone, so the running load still ends through
// its own merge and stopPullRefresh. The merge answers later, hence the number: with load 3
// started, a merge asked for load 2 shows nothing.
void CustomerDetail::showWhatItHas(quint64 load) {
    setTouchesEnabled(true);
    waitingView_->removeFromSuperview();
    CustomerDetailTimeline::mergeDetails(customerDetailEntity_, this,
                                         [this, load](CustomerDetailEntity merged) {
                                             // The answer came meanwhile and shows instead.
                                             if (load != loadSerial_ || loadStage_ != LoadStage::Requesting) {
                                                 return;
                                             }
                                             keepMadeWhileLoading(merged);
                                             settleStoredCopies(merged);
                                             customerDetailEntity_ = std::move(merged);
                                             makeCellList();
                                             refreshUI_All();
                                             traceTable_->reloadData();
                                             scrollToEnd();
                                         });
}

// The merge may have read the stored records before one of these was written, and its result
// replaces the page's lists, so a row the salesperson has just seen would vanish. A record the
// merge did find is skipped, as it would otherwise show twice. The record goes into
// mergedDetailsHadData as well, because makeCellList takes its rows from there.
void CustomerDetail::keepMadeWhileLoading(CustomerDetailEntity& merged) const {
    for (const DetailRecord& made : madeWhileLoading_) {
        const bool listed =
            std::any_of(merged.mergedDetails.cbegin(), merged.mergedDetails.cend(),
                        [&made](const DetailRecord& record) { return sameRecord(record, made); });
        if (!listed) {
            merged.insertDataEntity(made);
            merged.insertTraceData(made);
            merged.mergedDetailsHadData.append(made);
        }
    }
}

// The merge may have read a note from the queue that the server has confirmed since. storedNotes_
// maps such queue rows to the server's id, or to none when the confirmation gave none. Take queue
// row 7 stored as 42: if the server's list already has 42, the queued copy is removed, since both
// would show; if not, the copy stays as the only one, now with ID 42 and without its waiting mark.
void CustomerDetail::settleStoredCopies(CustomerDetailEntity& merged) const {
    if (storedNotes_.isEmpty()) {
        return;
    }
    const auto onServer = [&merged](qint64 id) {
        return std::any_of(merged.clienttracedetails.cbegin(), merged.clienttracedetails.cend(),
                           [id](const TraceDetailEntity& note) { return note.ID == id; });
    };
    const qsizetype listed = merged.mergedDetails.size();
    merged.mergedDetails.removeIf([&](const DetailRecord& record) {
        const auto note = record.as<TraceDetailEntity>();
        const auto stored = note && note->queueRowID ? storedNotes_.constFind(*note->queueRowID) : storedNotes_.cend();
        if (stored == storedNotes_.cend()) {
            return false;
        }
        if (*stored && onServer(**stored)) {
            return true;
        }
        note->ID = stored->value_or(note->ID);
        note->noUploaded = false;
        note->sentUnanswered = false;
        return false;
    });
    // A changed size tells that copies were removed, and insertData then has to follow so that the
    // list the rows come from no longer has them. Marks alone are set on the shared records in
    // place and need no rebuilding.
    if (merged.mergedDetails.size() != listed) {
        merged.insertData();
    }
}

void CustomerDetail::makeCellList() {
    // The salesperson's own follow-ups and deals can be edited: marked before their views are
    // built, as the mark picks their colours.
    cells_ = customerDetailEntity_.mergedDetailsHadData;
    // One entry for each row, all unmeasured: heights and contact positions of the previous list
    // do not fit the new one.
    rowHeights_ = QList<std::optional<double>>(cells_.size());
    contactRowsByTime_.reset();
    for (const DetailRecord& record : cells_) {
        // as() gives the shared record, not a copy, so the mark set here is the one
        // cellForRowAtIndexPath and the cell see later.
        if (const auto trace = record.as<TraceDetailEntity>(); trace && isOwn(trace->salesID, user_)) {
            trace->canEdit = true;
        }
        if (const auto deal = record.as<DealEntity>(); deal && isOwn(deal->salesID, user_)) {
            deal->canEdit = true;
        }
    }
}

void CustomerDetail::addObserver() {
    // Counterpart of removeObserver: loadData takes these names off and stopPullRefresh puts them
    // on again, so a page between loads has each of them once.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (const QString& name : reloadNotifications()) {
        center.addObserver(this, name, [this](const Notification&) { pullTableViewDidTriggerRefresh(); });
    }
}

// The upload worker's answers mark single rows; the bar works during a load, so the page
// hears them throughout.
void CustomerDetail::observeUploads() {
    // Registered once from viewDidLoad. removeObserver works through the reload names only and so
    // leaves these three on; the destructor takes them off.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kHandleOrderErrorNotification,
                       [this](const Notification& note) { handleOrderFailed(note.object); });
    center.addObserver(this, kHandleOrderRightNotification,
                       [this](const Notification& note) { handleOrderSuccess(note.object); });
    center.addObserver(this, kBackGroundUploadNotesSuccessNotification,
                       [this](const Notification& note) { handleTraceSuccess(note.object); });
}

void CustomerDetail::removeObserver() {
    for (const QString& name : reloadNotifications()) {
        NotificationCenter::defaultCenter().removeObserver(this, name);
    }
    // loadData comes through here, so each finished load goes to the newest row again, not just
    // the first.
    needInitTrace_ = true;
}

// ---- Timeline table ------------------------------------------------------------------------

int CustomerDetail::numberOfRowsInSection(TableView*, int) {
    return int(cells_.size());
}

// Between a merge and the reload that follows it the table may still ask for rows of the list
// it last loaded: a row the new list lacks is an empty one, until the reload.
double CustomerDetail::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    if (indexPath.row >= cells_.size()) {
        return 0;
    }
    // Measured when the table first asks and kept until the row is reloaded or a load clears it,
    // so repeated questions while scrolling cost nothing.
    std::optional<double>& height = rowHeights_[indexPath.row];
    if (!height) {
        height = CustomerDetailCell::heightOfRecord(cells_.at(indexPath.row), user_);
    }
    return *height;
}

TableViewCell* CustomerDetail::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    if (indexPath.row >= cells_.size()) {
        return new TableViewCell;
    }
    const DetailRecord& record = cells_.at(indexPath.row);
    // A new cell for each request, none reused, so a long press added below cannot pile up on an
    // old cell.
    CustomerDetailCell* cell = CustomerDetailCell::cellWithRecord(record, user_);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setFrame(QRectF(0, 0, tableView->frame().width(), cell->getCellHeight()));
    cell->setClipsToBounds(true);
    const auto trace = record.as<TraceDetailEntity>();
    const auto deal = record.as<DealEntity>();
    // The long press goes on the bubble itself, not the whole row, and only on records
    // makeCellList or addNoteWithID has marked as editable. Contacts, time headers and other
    // people's records get none.
    View* editable = trace && trace->canEdit ? static_cast<View*>(cell->traceview())
                     : deal && deal->canEdit ? static_cast<View*>(cell->dealview())
                                             : nullptr;
    if (editable) {
        auto* press = new LongPressGestureRecognizer;
        press->setMinimumPressDuration(kLongPressSeconds);
        // The lambda holds the shared record, so the editor opens with the words as they are at
        // the press, even when the note was edited after the cell was built. Exactly one of the
        // two is the editable one: trace when it is set, else deal.
        connect(press, &GestureRecognizer::action, this, [this, press, trace, deal] {
            if (trace) {
                longPressTraceView(press, *trace);
            } else {
                longPressDealView(press, *deal);
            }
        });
        editable->addGestureRecognizer(press);
    }
    return cell;
}

double CustomerDetail::heightForHeaderInSection(TableView*, int) {
    return 0;
}

double CustomerDetail::heightForFooterInSection(TableView*, int) {
    return 0;
}

bool CustomerDetail::shouldHighlightRowAtIndexPath(TableView*, const IndexPath&) {
    return false;
}

// ---- Appearing: next reminder, first-use guide -----------------------------------------------

void CustomerDetail::viewWillAppear(bool animated) {
    BaseController::viewWillAppear(animated);
    // Asked on each appearance and not once at loading, so a reminder changed on a page above this
    // one shows on return.
    showNextReminder();
    showGuidePage();
}

void CustomerDetail::viewWillDisappear(bool animated) {
    BaseController::viewWillDisappear(animated);
    // The template picker lies over the page's stack, not in the page: it leaves with the page
    // (popped at a sign-out, or covered by the editor "现在创建" opens, which closes it anyway).
    closeSmsPicker();
}

void CustomerDetail::closeSmsPicker() {
    // Called when the page leaves and again from the destructor, so a second call must find
    // nothing. The delegate is cut first, so the leaving picker cannot open a composer for this
    // page. It is hidden because deleteLater frees it only on a later turn of the event loop.
    if (smsPicker_) {
        smsPicker_->setDelegate(nullptr);
        smsPicker_->removeFromSuperview();
        smsPicker_->setHidden(true);
        smsPicker_->deleteLater();
        smsPicker_ = nullptr;
    }
}

void CustomerDetail::showNextReminder() {
    // The opener's book entry comes first, then the lead.
    const std::optional<qint64> cid = customerBookEntity_     ? std::optional(customerBookEntity_->cid)
                                      : pendingMessageEntity_ ? std::optional(pendingMessageEntity_->cid)
                                                              : std::nullopt;
    const std::shared_ptr<CalendarQueueDB> reminders = DBHelper::sharedInstance()->calendarQueueDB();
    // A null event empties both labels, so a reminder that has passed or been removed does not
    // stay in the header. It serves both the direct case without an id or database and the answer
    // that comes later.
    auto show = [this](CalendarQueueDB::Event event) {
        lastEventData_ = std::move(event);
        headerView_->setEventname(lastEventData_ ? lastEventData_->event : QString());
        headerView_->setEventtime(lastEventData_ ? lastEventData_->timefinal : QString());
        headerView_->refreshUI_event();
        headerView_->refreshUI_eventTime();
    };
    if (!cid || !reminders) {
        show(nullptr);
        return;
    }
    reminders->getLastEventValidByCustomerID(*cid, this, show);
}

void CustomerDetail::showGuidePage() {
    // A page from the search leaves the flag alone, so the guide still waits for the first page
    // opened another way.
    if (!UserDefaultOperation::isFirstLoad() || isFromSearch_) {
        return;
    }
    Window* window = Window::mainWindow();
    if (!window) {
        return;
    }
    // Cleared only once there is a window to show the guide in; otherwise the one showing would be
    // used up unseen.
    UserDefaultOperation::setIsFirstLoad(false);
    guidePageBtn_ = new Button(window->bounds());
    guidePageBtn_->setBackgroundImage(Image::named(QStringLiteral("CustomerDetailGuidePage")));
    guidePageBtn_->setAdjustsImageWhenHighlighted(false);
    connect(guidePageBtn_, &Control::touchUpInside, this, [this] { removeGuidePage(); });
    window->addOverlay(guidePageBtn_);
}

void CustomerDetail::removeGuidePage() {
    if (guidePageBtn_) {
        guidePageBtn_->removeFromSuperview();
        guidePageBtn_->deleteLater();
        guidePageBtn_ = nullptr;
    }
}

// ---- Evaluation row ------------------------------------------------------------------------

void CustomerDetail::requestAnalyseData() {
    const std::optional<MUserInfo> user = UserInfo::User();
    RKSHttpRequestCustomer::getClientAnalyseDataWithsId(
        user ? user->userId.value_or(0) : 0, customerDetailEntity_.cid,
        user ? user->companyID.value_or(0) : 0,
        guarded(this,
                [this](const MAnalyseData& analyse) {
                    analyseAnswered_ = true;
                    analyseDatas_ = analyse;
                    analyseDatas_.makeAnalyseDatasDic();
                    const bool rows = !analyseDatas_.analyseDatasArrayModify.isEmpty();
                    commentBtn_->setEnabled(rows);
                    commentBtn_->setImage(rows ? Image::named(kArrowImage) : Image());
                    commentBtn_->setImage(rows ? Image::named(kArrowImage + QStringLiteral("_b")) : Image(),
                                          Control::Highlighted);
                }),
        guarded(this, [this](const QString&) {
            analyseAnswered_ = true;
            commentBtn_->setEnabled(false);
            commentBtn_->setImage(Image());
            commentBtn_->setImage(Image(), Control::Highlighted);
            qInfo("用户评测数据获取失败");
        }));
}

void CustomerDetail::commentBtnClick() {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingTextOnly, QStringLiteral("加载中..."));
    RKSHttpRequestCustomer::getAppConf(
        guarded(this,
                [this](const QList<ForcastLevelAgreementData>& pairs) {
                    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
                    const auto agreed =
                        std::find_if(pairs.cbegin(), pairs.cend(), [](const ForcastLevelAgreementData& pair) {
                            return pair.key == kEvaluationProtocolKey;
                        });
                    // A missing key, an empty value and text that is not a number all give 0 and
                    // lead to the consent page. A value of "1" goes straight to the evaluation.
                    const QString value = agreed == pairs.cend() ? QString() : agreed->value;
                    if (value.toInt() != 0) {
                        hadAgreement();
                    } else {
                        push(CustomerDetailOpeners::evaluationConsent(this));
                    }
                }),
        guarded(this, [](const QString&) {
            // The waiting prompt must go on this path too, or it would stay on the screen. The
            // page does not move on, and the row can be tapped again.
            ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
        }));
}

void CustomerDetail::hadAgreement() {
    push(CustomerDetailOpeners::evaluation(analyseDatas_));
}

// ---- Actions -------------------------------------------------------------------------------

void CustomerDetail::push(ViewController* screen) {
    if (NavigationController* stack = navigationController()) {
        stack->pushViewController(screen, true);
    } else {
        delete screen;
    }
}

void CustomerDetail::pressBack(Button* sender) {
    // Null when the item's view is not a Button or has been deleted; going back works without the
    // pressed picture.
    if (sender) {
        sender->setImage(Image::named(QStringLiteral("BackB")));
    }
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
    if (CustomerDetailProtocol* delegate = delegate_.get()) {
        delegate->popActionCallBack();
    }
}

bool CustomerDetail::isPending() const {
    // Asked of the session's pending list each time and not taken from pendingMessageEntity_, as a
    // lead can be dealt with while its page is open.
    return GlobalManager::shareInstance().isCidExistInPendingData(customerDetailEntity_.cid);
}

void CustomerDetail::pressMore() {
    // The button and the container's tap both lead here, so a menu that is still open is closed
    // before the next one is built.
    dismissPopover();
    const unsigned type = isPending() ? DetailMoreController::Short : DetailMoreController::Full;
    auto* menu = new DetailMoreController(type);
    menu->setDelegate(this);
    popover_ = new Popover(menu);
    popover_->setContentSize(
        QSizeF(kMenuWidth, type == DetailMoreController::Short ? kShortMenuHeight : kFullMenuHeight));
    popover_->setArrowDirection(Popover::ArrowDirection::Up);
    popover_->setBorder(false);
    popover_->setTint(0);
    popover_->setKeyboardHeight(kMenuKeyboardHeight);
    // A popover that could not be shown will not be dismissed by anyone either, so it is freed at
    // once.
    if (!popover_->presentFromView(moreBtn_, isFromSearch_)) {
        delete popover_;
    }
    ReportManager::r_Click_CustomerDetailPage_Add();
}

void CustomerDetail::dismissPopover() {
    // Each menu action starts with this call, so the menu does not lie over the page or alert it
    // opens. With no menu open it does nothing.
    if (popover_) {
        popover_->dismiss(true);
        popover_ = nullptr;
    }
}

void CustomerDetail::pressAddNotify() {
    dismissPopover();
    // Presets today at the full hour kReminderHour, whatever the time is now.
    DatePack preset;
    preset.y = Utility_Time::getYear();
    preset.m = Utility_Time::getMonth();
    preset.d = Utility_Time::getDay();
    preset.HH = kReminderHour;
    preset.mm = 0;
    ViewController* editor = CustomerDetailOpeners::reminderEditor(preset, customerDetailEntity_);
    if (NavigationController* stack = navigationController()) {
        stack->setNavigationBarHidden(false);
    }
    push(editor);
    ReportManager::r_clickClick_CalPage_Add();
    ReportManager::r_Click_CustomerDetailPage_Alert();
}

void CustomerDetail::pressVertifyCarCode() {
    dismissPopover();
    push(CustomerDetailOpeners::purchaseCodeCheck());
    ReportManager::r_Click_CustomerDetailPage_Add_Code();
}

void CustomerDetail::pressUploadBill() {
    dismissPopover();
    push(CustomerDetailOpeners::uploadBill(customerDetailEntity_.showName(), customerDetailEntity_.phone,
                                           customerDetailEntity_.cid));
}

void CustomerDetail::showPendingAlert() {
    AlertPresenter::current()->show(
        {QStringLiteral("温馨提示"), QStringLiteral("尚有未处理的线索"), {QStringLiteral("确定")}},
        [](int) {});
}

void CustomerDetail::pressForward() {
    dismissPopover();
    ReportManager::r_Click_CustomerDetailPage_FWD();
    // Asked again and not taken from the menu's type, since the lead may have become pending or
    // been handled while the menu was open.
    if (isPending()) {
        showPendingAlert();
        return;
    }
    push(CustomerDetailOpeners::colleagueList(customerDetailEntity_.cid, source_, this));
}

// The choice alone changes nothing here; the page waits for forwardSuccess.
void CustomerDetail::selectedSales(qint64, qint64, const QString&) {}

void CustomerDetail::forwardSuccess(qint64, qint64, const QString&) {
    // Only an opener from the search is told, and the page does not pop itself here.
    if (source_ == CustomerDetailFromSearch) {
        if (CustomerDetailProtocol* delegate = delegate_.get()) {
            delegate->popActionCallBack();
        }
    }
}

void CustomerDetail::forwardFailed(qint64, qint64, const QString&) {}

void CustomerDetail::pressDeleteCustomer() {
    dismissPopover();
    ReportManager::r_Click_CustomerDetailPage_DEL();
    if (isPending()) {
        showPendingAlert();
        return;
    }
    AlertPresenter::current()->show({QString(),
                                     QStringLiteral("确定从我的客户列表中删除此客户吗？"),
                                     {QStringLiteral("取消"), QStringLiteral("确定")}},
                                    guarded(this, [this](int buttonIndex) {
                                        // The index counts the buttons given above: 0 is cancel
                                        // and 1 is confirm. Any value but 1 leaves the customer
                                        // alone.
                                        if (buttonIndex != 1) {
                                            return;
                                        }
                                        ReportManager::r_Event_CustomerDetailPage_DELSucess();
                                        ZRPrompt::shareInstance().showPromptWithType(
                                            ZRPromptTypes::WaitingTextOnly, QStringLiteral("删除中.."));
                                        // The deletion waits so that the prompt can be seen before
                                        // deleteExt takes the page away.
                                        Dispatch::after(kDeleteDelay, this, [this] { deleteExt(); });
                                    }));
}

void CustomerDetail::deleteExt() {
    // Without a book entry (a lead that has left the list, a reminder) the customer is known by
    // the id of its record; the request needs no more.
    CustomerBookEntity entry = customerBookEntity_.value_or(CustomerBookEntity());
    if (!customerBookEntity_) {
        entry.cid = customerDetailEntity_.cid;
    }
    // The call is made for its effect: the shared object has to exist before the notification
    // below is posted, or there would be nobody to hear it. The page then leaves without waiting
    // for the deletion's outcome.
    CustomerDeletion::shareInstance();
    NotificationCenter::defaultCenter().post(kDeleteCustomerNotification, QVariant::fromValue(entry));
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
    if (CustomerDetailProtocol* delegate = delegate_.get()) {
        delegate->popActionCallBack();
    }
}

void CustomerDetail::CustomerDetailHeaderViewDidTapped() {
    push(CustomerDetailOpeners::profileForm(customerDetailEntity_));
}

// ---- Calls and SMS -------------------------------------------------------------------------

void CustomerDetail::pressPhone() {
    ReportManager::r_Click_CustomerDetailPage_TEL();
    const QString phone = customerDetailEntity_.phone;
    // Without a number there is no call, so nothing is recorded either. With one, handleOrder runs
    // whether or not the device could dial.
    if (phone.isEmpty()) {
        return;
    }
    if (!Dialler::dial(phone)) {
        // The call is still recorded: the salesperson dials by hand from the number shown.
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kNotDialledSeconds,
                                                     QStringLiteral("本机无法拨号，请手动拨打 %1").arg(phone));
    }
    handleOrder(kContactCall);
}

void CustomerDetail::pressSMS() {
    // The contact is recorded as the picker opens, before a template is chosen or a message is
    // sent; what happens in the composer does not change the record.
    handleOrder(kContactSms);
    NavigationController* stack = navigationController();
    View* cover = stack ? stack->view() : view();
    // The page's picture is taken before the picker is added, so the picker is not in its own
    // background. Over the stack's view it covers the navigation bar as well, which is why
    // closeSmsPicker has to remove it when the page leaves.
    auto* picker = new TemplateForSendingMessageView(FileOperation::loadMessages(),
                                                     Utility_Image::renderImageFromView(cover));
    picker->setDelegate(this);
    smsPicker_ = picker;
    picker->setNavi(detailNavi_);
    picker->setIsFromSearch(isFromSearch_);
    cover->addSubview(picker);
    picker->showAnimation();
    ReportManager::r_Click_CustomerDetailPage_SMS1();
}

void CustomerDetail::TemplateCallBackWithID(qint64, const QString& content) {
    ReportManager::r_Click_SMSTemplPage_Templ();
    openComposer(content);
}

// This does not give up the message: it opens the composer with an empty body, for the
// salesperson's own words.
void CustomerDetail::CancelBtnClicked() {
    ReportManager::r_Click_SMSTemplPage_Udefine();
    openComposer(QString());
}

void CustomerDetail::openComposer(const QString& body) {
    if (!SmsComposer::canSendText()) {
        AlertPresenter::current()->show(
            {QString(), QStringLiteral("设备无法发送信息"), {QStringLiteral("知道了")}}, [](int) {});
        return;
    }
    const QString phone = customerDetailEntity_.phone;
    // An empty number gives no recipient at all, not one empty one, so the salesperson can still
    // choose somebody in the composer.
    auto* composer = new SmsComposer(phone.isEmpty() ? QStringList() : QStringList{phone}, body);
    connect(composer, &SmsComposer::didFinishWithResult, this,
            [this, composer](int result) { messageComposeViewController(composer, result); });
    // A composer that did not open sends no result, so it is freed here. One that did is closed in
    // messageComposeViewController.
    if (!composer->present()) {
        delete composer;
    }
}

void CustomerDetail::messageComposeViewController(SmsComposer* composer, int result) {
    // Failure brings an alert and a sent message is counted; a cancelled one does neither. The
    // composer is dismissed in all three cases.
    if (result == SmsComposer::Failed) {
        AlertPresenter::current()->show(
            {QStringLiteral("重要提示"), QStringLiteral("短信发送失败"), {QStringLiteral("确定")}},
            [](int) {});
    } else if (result == SmsComposer::Sent) {
        ReportManager::r_Event_CustomerDetailPage_SMS_T();
    }
    composer->dismiss(true);
}

void CustomerDetail::handleOrder(int contactType) {
    const MUserInfo user = UserInfo::User().value_or(MUserInfo());
    // A missing user or book entry becomes an empty one, so a page opened from a lead or a
    // reminder can still record a contact, with customerDetailEntity_ supplying what it knows.
    ContactInfoData record = ContactInfoData::mergeWithUser(
        user, customerBookEntity_.value_or(CustomerBookEntity()), customerDetailEntity_);
    record.contacttype = contactType;
    record.contacttime = record.time;
    record.isnewclient = 0;
    CustomerBookEntity copy = getCustomerBookEntity();
    // The record and the customer's book entry get the same time, so the list and the timeline
    // agree about when the contact took place.
    copy.lastupdatetime = record.time;
    copy.contacttime = record.time;
    copy.lasttracerecord =
        contactType == kContactCall ? QStringLiteral("电话联系过") : QStringLiteral("短信联系过");
    // Shown once its queue row is written (or the queue could not keep it): a kill before then
    // leaves no call the salesperson saw and no record of it.
    AsynQueueManagerStrategyA::shareInstance()->uploadContactInfoRightNow(
        record, copy, this, [this](const ContactInfoData& queued) { addHandleOrderTrace(queued); });
}

void CustomerDetail::addHandleOrderTrace(const ContactInfoData& record) {
    const QString userName = UserInfo::User() ? UserInfo::User()->userName : QString();
    // The row gets a display record made from the queued one. The upload's answer finds it again
    // by its time in updateContactByTime, as no other key joins the two.
    insertTraceData(DetailRecord::copyOf(ContactDetailEntity::initWithContactInfoData(record, userName)));
}

// ---- Follow-ups ----------------------------------------------------------------------------

void CustomerDetail::addNoteWithID(std::optional<qint64>, int markLevel, int traceState,
                                   const QString& content) {
    const MUserInfo user = UserInfo::User().value_or(MUserInfo());
    auto note = std::make_shared<TraceDetailEntity>();
    // No server id yet: tests elsewhere take ids from 1 up as the server's.
    note->ID = -1;
    note->salesID = user.userId.value_or(0);
    note->customerID = customerDetailEntity_.cid;
    note->name = user.userName;
    note->time = now();
    note->runningTime = Clock::runningMSecs() / 1000;
    note->boot = Clock::bootId();
    note->marklevel = LevelTransformHelper::transformEMarkLevelToString(markLevel);
    note->tracestate = LevelTransformHelper::transformETracestateToString(traceState);
    note->content = content;
    note->phone = customerDetailEntity_.phone;
    note->customerName = customerDetailEntity_.showName();
    note->canEdit = true;
    // Stored before anything shows it or sends it: a note the queue cannot keep would be lost
    // on the first failed send.
    const std::shared_ptr<TraceDB> queue = DBHelper::sharedInstance()->traceDB();
    // No database and a failed write both end as -1 here, and in both cases the page keeps no row
    // and sends nothing.
    const qint64 row = queue ? queue->insertData(*note) : -1;
    if (row < 0) {
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kEditFailedSeconds,
                                                     kNoteNotSavedText);
        return;
    }
    // Set before the row is inserted and the note is sent, since each later answer finds the row
    // by this number.
    note->queueRowID = row;
    // The row shares this note and does not copy it. It is inserted before sending, so that the
    // answer has a row to mark.
    insertTraceData(DetailRecord(note));
    // The header shows the new level and state at once, without waiting for the upload.
    customerDetailEntity_.marklevel = note->marklevel;
    customerDetailEntity_.tracestate = note->tracestate;
    refreshUI_header();
    sendNewNote(*note, markLevel, traceState);
    tellLevelChange(*note);
}

void CustomerDetail::sendNewNote(const TraceDetailEntity& sent, int markLevel, int traceState) {
    // The two values say different things. storedAs is the server's id when it has the note;
    // without it the rows are marked as waiting. replied decides whether the book lists hear of
    // the new level. `sent` is a copy of the words as they went out, so noteStored can tell
    // whether the row was edited while they were on their way.
    auto answered = [this, sent, markLevel, traceState](std::optional<qint64> storedAs, bool replied) {
        if (storedAs) {
            TraceDetailEntity stored = sent;
            stored.ID = *storedAs;
            noteStored(stored);
        } else {
            // sent always has a queue row here, as addNoteWithID sets it before calling.
            markNoteRows(*sent.queueRowID, std::nullopt, true);
        }
        if (replied) {
            postTraceAdded(markLevel, traceState, sent.content);
        }
    };
    AsynQueueManagerStrategyA::shareInstance()->uploadNoteRightNow(sent, this, std::move(answered));
}

// Chooses between rewriting the queue row and sending an edit. Take a new note with id -1 in queue
// row 7. If storedNotes_ has nothing for 7, the note still waits and row 7 is rewritten, so the
// server gets one note with the new words. If it has 42, the id becomes 42 and an edit of 42 is
// sent. A server note without a waiting or held upload is also sent as an edit.
void CustomerDetail::editNoteWithID(qint64 id, int markLevel, int traceState, const QString& content,
                                    const TraceDetailEntity& trace) {
    // Its queue row is gone when the server confirmed it meanwhile: the edit goes to the
    // server's copy, by the id the confirmation gave.
    const auto stored = trace.queueRowID ? storedNotes_.constFind(*trace.queueRowID) : storedNotes_.cend();
    if (id < 1 && stored != storedNotes_.cend() && *stored) {
        id = **stored;
    }
    // An edit on its way has its queue row too: a new one rewrites that row.
    const bool queued =
        id < 1 || ((trace.noUploaded || UploadsInFlight::isHeld(trace)) && stored == storedNotes_.cend());
    // Holds the old words for a failed edit to put back. It gets the id found above, so that
    // sameNote still matches the row when a load has replaced it with the server's copy.
    TraceDetailEntity before = trace;
    if (id >= 1) {
        before.ID = id;
    }
    TraceDetailEntity edited = before;
    edited.marklevel = LevelTransformHelper::transformEMarkLevelToString(markLevel);
    edited.tracestate = LevelTransformHelper::transformETracestateToString(traceState);
    edited.content = content;
    // The new words show before any answer. For an edit that is sent, the failure path writes the
    // old ones back.
    updateNoteRows(edited);
    tellLevelChange(edited);
    if (queued) {
        // Still queued, as a new note, an edit on its way or one whose answer was lost: the
        // rewritten row goes once.
        updateTraceDB(edited);
        // Told now, as the queued row goes out later without passing through sendNoteEdit's
        // callbacks.
        postTraceAdded(markLevel, traceState, content);
        return;
    }
    sendNoteEdit(id, edited, before);
}

// Sends the edit and follows it through its outcomes: it gets a queue row, then it waits there, is
// accepted or is refused; or the queue could not store it at all. Acceptance and refusal both free
// the rows from the queue row. Refusal and a failed write also bring back `before` and show a
// message. The book lists hear of the change when it is accepted or left waiting, not when it
// fails.
void CustomerDetail::sendNoteEdit(qint64 id, const TraceDetailEntity& edited, const TraceDetailEntity& before) {
    const int markLevel = LevelTransformHelper::transformStringToEMarkLevel(edited.marklevel);
    const int traceState = LevelTransformHelper::transformStringToETracestate(edited.tracestate);
    const QString content = edited.content;
    auto failed = [this, before](const QString& message) {
        updateNoteRows(before);
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kEditFailedSeconds, message);
    };
    TraceDetailEntity change = edited;
    change.ID = id;
    change.customerID = customerDetailEntity_.cid; // a copy from the timeline may not say
    change.customerName = customerDetailEntity_.showName();
    change.phone = customerDetailEntity_.phone;
    StoredNoteEdit::send(change, this,
                         {
                             [this](const TraceDetailEntity& queued) { noteEditOnItsWay(queued); },
                             [this, markLevel, traceState, content](const TraceDetailEntity& waiting) {
                                 noteEditWaits(waiting);
                                 postTraceAdded(markLevel, traceState, content);
                             },
                             [this, markLevel, traceState, content](qint64 row) {
                                 noteEditSettled(row);
                                 postTraceAdded(markLevel, traceState, content);
                             },
                             [this, failed](qint64 row, const QString& message) {
                                 noteEditSettled(row);
                                 failed(message);
                             },
                             [failed] { failed(kNoteNotSavedText); },
                         });
}

void CustomerDetail::noteEditOnItsWay(const TraceDetailEntity& queued) {
    const auto take = [&queued](const DetailRecord& record) {
        if (const auto note = record.as<TraceDetailEntity>(); note && sameNote(*note, queued)) {
            // From here the answers name the edit by its queue row, so the rows must know it. Both
            // lists are covered: a merge that ends later may show a record from madeWhileLoading_
            // in place of the present row.
            note->queueRowID = queued.queueRowID;
        }
    };
    std::for_each(cells_.cbegin(), cells_.cend(), take);
    std::for_each(madeWhileLoading_.cbegin(), madeWhileLoading_.cend(), take);
}

void CustomerDetail::noteEditSettled(qint64 row) {
    // Must come before the queue row is forgotten, because markNoteRows finds its rows by that
    // number. Afterwards the note is an ordinary server note again, and the next edit is sent
    // instead of rewriting a row that has gone.
    markNoteRows(row, std::nullopt, false);
    const auto forget = [row](const DetailRecord& record) {
        if (const auto note = record.as<TraceDetailEntity>(); note && note->queueRowID == row) {
            note->queueRowID.reset();
        }
    };
    std::for_each(cells_.cbegin(), cells_.cend(), forget);
    std::for_each(madeWhileLoading_.cbegin(), madeWhileLoading_.cend(), forget);
}

void CustomerDetail::noteEditWaits(const TraceDetailEntity& queued) {
    for (const DetailRecord& record : std::as_const(cells_)) {
        if (const auto note = record.as<TraceDetailEntity>(); note && sameNote(*note, queued)) {
            // The queue row and the unanswered mark are taken over first: markNoteRows finds rows
            // by the number and can only keep or clear sentUnanswered, never set it.
            note->queueRowID = queued.queueRowID;
            note->sentUnanswered = queued.sentUnanswered;
        }
    }
    markNoteRows(*queued.queueRowID, queued.ID, true);
}

// Takes the server's confirmation of a queued note, both from sendNewNote's answer and from the
// upload notification, so it can run twice for one note. storedNotes_ keeps the confirmation for
// merges that still read the old queue row. A confirmation without an id only clears the waiting
// mark.
void CustomerDetail::noteStored(const TraceDetailEntity& stored) {
    if (!stored.queueRowID) {
        return;
    }
    const qint64 row = *stored.queueRowID;
    const std::optional<qint64> id = stored.ID >= 1 ? std::optional(stored.ID) : std::nullopt;
    // Read before the insert, which would make it true. It keeps a second confirmation from
    // sending the same edit again.
    const bool known = storedNotes_.contains(row);
    storedNotes_.insert(row, id);
    const std::shared_ptr<TraceDetailEntity> shown = markNoteRows(row, id, false);
    if (!id) {
        return;
    }
    // Edited on the page while these words were on their way: the edit goes now, to the copy
    // the server has just stored, and every row of the note shows the edited words.
    if (!known && shown && !sameWords(*shown, stored)) {
        const TraceDetailEntity edited = *shown;
        updateNoteRows(edited);
        sendNoteEdit(*id, edited, stored);
    }
    // Last, since it may remove the very row whose words were compared above.
    dropQueuedCopies(row, *id);
}

void CustomerDetail::dropQueuedCopies(qint64 row, qint64 id) {
    // A load may already have listed the server's copy beside the queued one. It is known by the
    // id and by having no queue row. Without such a copy the queued row is the only one and must
    // stay.
    const auto isServerCopy = [id](const DetailRecord& record) {
        const auto note = record.as<TraceDetailEntity>();
        return note && note->ID == id && !note->queueRowID;
    };
    if (std::none_of(cells_.cbegin(), cells_.cend(), isServerCopy)) {
        return;
    }
    const auto isQueuedCopy = [row](const DetailRecord& record) {
        const auto note = record.as<TraceDetailEntity>();
        return note && note->queueRowID == row;
    };
    QList<IndexPath> rows;
    // From the end, so that removing one row does not shift those still to be checked, and the
    // numbers collected are those the table knows. With copies in rows 2 and 5, 5 goes first and 2
    // is still 2; from the front, 5 would have become 4.
    for (int i = int(cells_.size()) - 1; i >= 0; --i) {
        if (isQueuedCopy(cells_.at(i))) {
            cells_.removeAt(i);
            rowHeights_.removeAt(i);
            rows.append(IndexPath::forRow(i, 0));
        }
    }
    if (!rows.isEmpty()) {
        contactRowsByTime_.reset();
    }
    // Removed from the page's detail and from the records made while loading as well, or the next
    // list built from them would bring the copy back. The table is told last, when cells_ already
    // has the new count it will ask for.
    customerDetailEntity_.mergedDetails.removeIf(isQueuedCopy);
    customerDetailEntity_.mergedDetailsHadData.removeIf(isQueuedCopy);
    madeWhileLoading_.removeIf(isQueuedCopy);
    if (!rows.isEmpty()) {
        traceTable_->deleteRowsAtIndexPaths(rows, TableView::RowAnimation::Fade);
    }
}

std::shared_ptr<TraceDetailEntity> CustomerDetail::markNoteRows(qint64 row, std::optional<qint64> id,
                                                                bool waiting) {
    const auto mark = [row, id, waiting](const DetailRecord& record) {
        const auto note = record.as<TraceDetailEntity>();
        if (!note || note->queueRowID != row) {
            return std::shared_ptr<TraceDetailEntity>();
        }
        // Without an id the note keeps the one it has. sentUnanswered survives only while the note
        // goes on waiting.
        note->ID = id.value_or(note->ID);
        note->noUploaded = waiting;
        note->sentUnanswered = note->sentUnanswered && waiting;
        return note;
    };
    // The records made during a load may be listed again by its merge.
    for (const DetailRecord& made : madeWhileLoading_) {
        mark(made);
    }
    // All rows of the note are marked, and the last one is returned for noteStored to compare;
    // null means that the note is not on the page.
    std::shared_ptr<TraceDetailEntity> shown;
    QList<IndexPath> rows;
    for (int i = 0; i < cells_.size(); ++i) {
        if (const auto note = mark(cells_.at(i))) {
            shown = note;
            rows.append(IndexPath::forRow(i, 0));
        }
    }
    reloadRows(rows);
    return shown;
}

void CustomerDetail::reloadRows(const QList<IndexPath>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    for (const IndexPath& path : rows) {
        // Edited words or a changed mark can need another height, so the old one is dropped before
        // the table asks again.
        rowHeights_[path.row].reset();
    }
    traceTable_->reloadRowsAtIndexPaths(rows, TableView::RowAnimation::None);
}

void CustomerDetail::updateTraceDB(const TraceDetailEntity& record) {
    // Without a database there is no row to rewrite, and the call does nothing.
    if (const std::shared_ptr<TraceDB> queue = DBHelper::sharedInstance()->traceDB()) {
        queue->updateDataWithTraceEntity(record);
    }
}

void CustomerDetail::postTraceAdded(int markLevel, int traceState, const QString& content) {
    const QString level = LevelTransformHelper::transformEMarkLevelToString(markLevel);
    const QString state = LevelTransformHelper::transformETracestateToString(traceState);
    CustomerBookEntity copy = getCustomerBookEntity();
    copy.lastupdatetime = now();
    copy.contacttime = copy.lastupdatetime;
    copy.marklevel = level;
    copy.tracestate = state;
    // All three values go in with one call, which fills the places in a single pass: a "%2" typed
    // in the note's own text stays as it is, where chained calls would replace it. State comes
    // before level.
    copy.lasttracerecord = QStringLiteral("%1 状态改为%2 等级改为%3").arg(content, state, level);
    NotificationCenter::defaultCenter().post(kCustomerTraceAddSuccessNotification, QVariant::fromValue(copy));
}

void CustomerDetail::tellLevelChange(const TraceDetailEntity& note) {
    if (CustomerDetailProtocol* delegate = delegate_.get()) {
        // The detail takes the note's values first, since the delegate is handed the whole detail
        // and not the note.
        customerDetailEntity_.tracestate = note.tracestate;
        customerDetailEntity_.marklevel = note.marklevel;
        delegate->notifyLevelChange(customerDetailEntity_);
    }
}

// ---- Timeline rows of new records ----------------------------------------------------------

void CustomerDetail::insertTraceData(const DetailRecord& record) {
    // A header comes back when the record needs a time row above it, and then two rows are
    // appended. With 10 rows before, the header becomes row 10 and the record row 11; without a
    // header the record is row 10.
    const std::shared_ptr<TimeDetailEntity> header = customerDetailEntity_.insertDataEntity(record);
    customerDetailEntity_.insertTraceData(record);
    contactRowsByTime_.reset();
    QList<IndexPath> rows;
    if (header) {
        cells_.append(DetailRecord(header));
        rowHeights_.append(std::nullopt);
        rows.append(IndexPath::forRow(int(cells_.size()) - 1, 0));
    }
    cells_.append(record);
    rowHeights_.append(std::nullopt);
    rows.append(IndexPath::forRow(int(cells_.size()) - 1, 0));
    // A load under way will replace these lists with its merge, so the record is also kept for
    // keepMadeWhileLoading.
    if (isLoading()) {
        madeWhileLoading_.append(record);
    }
    traceTable_->insertRowsAtIndexPaths(rows, TableView::RowAnimation::Fade);
    // Waits until the new rows have had time to fade in. The list may have changed by then, so
    // scrollToEnd works out the last row anew.
    Dispatch::after(kScrollToEndDelay, this, [this] { scrollToEnd(); });
}

void CustomerDetail::scrollToEnd() {
    if (!cells_.isEmpty()) {
        traceTable_->scrollToRowAtIndexPath(IndexPath::forRow(int(cells_.size()) - 1, 0),
                                            TableView::ScrollPosition::Bottom, true);
    }
}

void CustomerDetail::handleOrderFailed(const QVariant& object) {
    // The notification carries a QVariant, and one that holds no contact is ignored. The mark
    // follows from which notification came, not from what the record says of itself.
    if (object.canConvert<ContactInfoData>()) {
        ContactInfoData record = object.value<ContactInfoData>();
        record.noUploaded = true;
        updateContactByTime(record);
    }
}

void CustomerDetail::handleOrderSuccess(const QVariant& object) {
    if (object.canConvert<ContactInfoData>()) {
        ContactInfoData record = object.value<ContactInfoData>();
        record.noUploaded = false;
        updateContactByTime(record);
    }
}

void CustomerDetail::handleTraceSuccess(const QVariant& object) {
    if (object.canConvert<TraceDetailEntity>()) {
        noteStored(object.value<TraceDetailEntity>());
    }
}

// Every contact row of the record's time, whether appended here or merged from the queue.
void CustomerDetail::updateContactByTime(const ContactInfoData& record) {
    QList<int> ofTime = contactRowsByTime().values(record.time);
    // The hash gives rows of one time in no order to rely on; sorted, they reach the table from
    // top to bottom.
    std::sort(ofTime.begin(), ofTime.end());
    // Read from the stored settings, so only for a row that shows it.
    std::optional<QString> userName;
    QList<IndexPath> rows;
    for (const int row : std::as_const(ofTime)) {
        const DetailRecord& cell = cells_.at(row);
        if (cell.as<ContactDetailEntity>()) {
            if (!userName) {
                const std::optional<MUserInfo> user = UserInfo::User();
                userName = user ? user->userName : QString();
            }
            ContactDetailEntity fresh = ContactDetailEntity::initWithContactInfoData(record, *userName);
            fresh.noUploaded = record.noUploaded;
            // A display record is replaced by a fresh one, while one merged from the queue is
            // changed in place. Both keep their row and time, so contactRowsByTime_ stays valid.
            cells_[row] = DetailRecord::copyOf(fresh);
        } else if (const auto queued = cell.as<ContactInfoData>()) {
            queued->noUploaded = record.noUploaded;
        }
        rows.append(IndexPath::forRow(row, 0));
    }
    reloadRows(rows);
}

const QMultiHash<qint64, int>& CustomerDetail::contactRowsByTime() {
    // Built at the first question after a reset, so a burst of upload answers walks the rows once.
    // A multi-hash, as several contact rows can share one time. Code that adds, removes or
    // reorders rows must reset it, or answers would mark the wrong rows.
    if (!contactRowsByTime_) {
        QMultiHash<qint64, int> byTime;
        for (int row = 0; row < cells_.size(); ++row) {
            const DetailRecord& cell = cells_.at(row);
            if (const auto contact = cell.as<ContactDetailEntity>()) {
                byTime.insert(contact->time, row);
            } else if (const auto queued = cell.as<ContactInfoData>()) {
                byTime.insert(queued->time, row);
            }
        }
        contactRowsByTime_ = std::move(byTime);
    }
    return *contactRowsByTime_;
}

// Every row of the note shows its level, state and words; its id and mark stay the row's own,
// which the upload's answers keep.
void CustomerDetail::updateNoteRows(const TraceDetailEntity& record) {
    QList<IndexPath> rows;
    for (int row = 0; row < cells_.size(); ++row) {
        const auto trace = cells_.at(row).as<TraceDetailEntity>();
        if (trace && sameNote(*trace, record)) {
            trace->marklevel = record.marklevel;
            trace->tracestate = record.tracestate;
            trace->content = record.content;
            rows.append(IndexPath::forRow(row, 0));
        }
    }
    reloadRows(rows);
}

void CustomerDetail::pressAddNote() {
    const CustomerDetailEntity& detail = customerDetailEntity_;
    // A new follow-up starts from the customer's present state and level, where an edit starts
    // from those of the note.
    push(CustomerDetailOpeners::newFollowUp(
        detail.name, detail.alias, LevelTransformHelper::transformStringToETracestate(detail.tracestate),
        LevelTransformHelper::transformStringToEMarkLevel(detail.marklevel), getCustomerBookEntity(),
        int(detail.sex.value_or(0)), this));
    ReportManager::r_Click_CustomerDetailPage_Write();
}

void CustomerDetail::longPressTraceView(GestureRecognizer* recognizer, const TraceDetailEntity& trace) {
    // One long press reports several states as it goes on; only its beginning opens the editor, or
    // the page would be pushed more than once.
    if (recognizer->state() != GestureRecognizer::State::Began ||
        !qobject_cast<TraceMessageView*>(recognizer->view())) {
        return;
    }
    const CustomerDetailEntity& detail = customerDetailEntity_;
    push(CustomerDetailOpeners::followUpEdit(
        trace, detail.showName(), QString(),
        // The note's own state: presetting the customer's would rewrite it on save.
        LevelTransformHelper::transformStringToETracestate(trace.tracestate),
        LevelTransformHelper::transformStringToEMarkLevel(trace.marklevel), getCustomerBookEntity(),
        int(detail.sex.value_or(0)), this));
}

void CustomerDetail::longPressDealView(GestureRecognizer* recognizer, const DealEntity& deal) {
    // As for a follow-up: once for each press, and only from the deal's own bubble.
    if (recognizer->state() != GestureRecognizer::State::Began ||
        !qobject_cast<DealSuccessView*>(recognizer->view())) {
        return;
    }
    push(CustomerDetailOpeners::dealEdit(deal, customerDetailEntity_.showName(), deal.ID, this));
    ReportManager::r_Hold_Record_Edit();
}

CustomerBookEntity CustomerDetail::getCustomerBookEntity() const {
    // Builds a new entry at each call, so callers may set times, level and last record without
    // touching what the opener brought. The lead is copied after the book entry and wins where
    // both fill a field. With neither, as on a page from a reminder, the entry stays at its
    // defaults.
    CustomerBookEntity entry;
    if (customerBookEntity_) {
        entry.copyWithBookEntity(*customerBookEntity_);
    }
    if (pendingMessageEntity_) {
        entry.copyWithPendingEntity(*pendingMessageEntity_);
    }
    return entry;
}
