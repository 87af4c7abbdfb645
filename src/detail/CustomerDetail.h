#pragma once

#include "customers/CustomerBookEntity.h"
#include "customers/PendingMessageEntity.h"
#include "customers/SalesListProtocol.h"
#include "data/net/MUserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "detail/AddNoteDelegate.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/CustomerDetailHeaderViewDelegate.h"
#include "detail/CustomerDetailProtocol.h"
#include "detail/CustomerDetailSource.h"
#include "detail/DetailMoreDelegate.h"
#include "detail/ForcastLevelAgreementProtocol.h"
#include "detail/MAnalyseData.h"
#include "detail/TemplateForSendingMessageViewDelegate.h"
#include "kit/base/BaseController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/WeakDelegate.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CustomerDetailHeaderView;
class GestureRecognizer;
class Label;
class LoadTouchLock;
class SmsComposer;
class TableView;
class TemplateForSendingMessageView;
class TodoDetailToolBarFix;

// "客户跟进": the page where the salesperson works one customer. From the top: the profile
// header with the next reminder, the evaluation row, the timeline of the customer's orders,
// contacts, follow-ups and deals under date lines, and the bar with "通话", "短信" and "记录".
// The "more" button of the title bar opens the less frequent actions in a popover.
//
// A load asks the server for the customer, merges the reply's records with those waiting in
// the device's upload queues, and opens the timeline at its newest record. While it runs the
// header and the timeline take no touches and the page hears no reload notification; the
// bar's "通话", "短信" and "记录" and the back button work throughout, on the record the opener
// brought. A load still unanswered after LoadTouchLock::kLongestSeconds gives the page back:
// the timeline shows the record the page has with the customer's queued records, a one-line
// prompt says the network failed, and the answer, if it still comes, fills the page. Records
// made on the page while a load runs stay on its timeline whatever the answer holds. A failed
// load keeps the record the page had, so later actions and reloads still know the customer.
// Only the visible rows of the timeline have widgets: the page keeps one record per row.
//
// Open it with the opener's own initialiser below and push it on the opener's stack (from the
// search overlay: make it the root of the overlay's stack).
class CustomerDetail : public BaseController,
                       public TableViewDataSource,
                       public TableViewDelegate,
                       public CustomerDetailHeaderViewDelegate,
                       public DetailMoreDelegate,
                       public SalesListProtocol,
                       public ForcastLevelAgreementProtocol,
                       public TemplateForSendingMessageViewDelegate,
                       public AddNoteDelegate {
    Q_OBJECT
public:
    static constexpr double kEvaluationRowHeight = 35;
    static constexpr double kTableGap = 7;
    static constexpr double kSideInset = 10;
    static constexpr double kSpinnerSide = 100;
    static constexpr double kLongPressSeconds = 1.0;
    static constexpr double kStopRefreshDelay = 0.1;
    static constexpr double kDeleteDelay = 0.5;
    static constexpr int kReminderHour = 9;
    static constexpr double kMenuWidth = 160;
    static constexpr double kFullMenuHeight = 255;
    static constexpr double kShortMenuHeight = 165;
    static constexpr double kMenuKeyboardHeight = 20;

    // The opener supplies customerDetailEntity itself.
    explicit CustomerDetail(QObject* parent = nullptr);
    explicit CustomerDetail(const CustomerBookEntity& entry, QObject* parent = nullptr);
    explicit CustomerDetail(const PendingMessageEntity& lead, QObject* parent = nullptr);
    ~CustomerDetail() override;

    // One initialiser per opener. From search the page runs in the search overlay (isFromSearch);
    // the overlay makes it the root of its stack and sets detailNavi.
    static CustomerDetail* fromSearch(const CustomerBookEntity& entry, CustomerDetailProtocol* delegate);
    static CustomerDetail* fromSearch(const PendingMessageEntity& lead, CustomerDetailProtocol* delegate);
    static CustomerDetail* fromPendingLead(const PendingMessageEntity& lead);
    static CustomerDetail* fromCustomerBook(const CustomerBookEntity& entry,
                                            CustomerDetailProtocol* delegate);
    // An opened reminder: the customer is known by id alone until the load returns.
    static CustomerDetail* fromReminder(qint64 cid);

    unsigned source() const { return source_; }
    void setSource(unsigned source) { source_ = source; }
    CustomerDetailProtocol* delegate() const { return delegate_.get(); }
    void setDelegate(CustomerDetailProtocol* delegate) { delegate_.set(delegate); }
    bool isFromSearch() const { return isFromSearch_; }
    void setIsFromSearch(bool fromSearch) { isFromSearch_ = fromSearch; }
    NavigationController* detailNavi() const { return detailNavi_; }
    void setDetailNavi(NavigationController* stack) { detailNavi_ = stack; }

    const std::optional<CustomerBookEntity>& customerBookEntity() const { return customerBookEntity_; }
    const std::optional<PendingMessageEntity>& pendingMessageEntity() const { return pendingMessageEntity_; }
    const CustomerDetailEntity& customerDetailEntity() const { return customerDetailEntity_; }
    void setCustomerDetailEntity(const CustomerDetailEntity& detail) { customerDetailEntity_ = detail; }
    // The timeline's entries, one per row, in order.
    const QList<DetailRecord>& cells() const { return cells_; }
    const MAnalyseData& analyseDatas() const { return analyseDatas_; }
    const CalendarQueueDB::Event& lastEventData() const { return lastEventData_; }
    bool needInitTrace() const { return needInitTrace_; }
    // Where a load stands: asking the server (and merging), or merged and about to show the
    // timeline and take touches again. A load that outlasted its touch lock is still
    // Requesting until its answer comes.
    enum class LoadStage { Idle, Requesting, Finishing };
    LoadStage loadStage() const { return loadStage_; }
    bool isLoading() const { return loadStage_ != LoadStage::Idle; }
    // The evaluation request has answered, whether with rows or not.
    bool isAnalyseAnswered() const { return analyseAnswered_; }

    CustomerDetailHeaderView* headerView() const { return headerView_; }
    Button* commentBtn() const { return commentBtn_; }
    Label* commentLabel() const { return commentLabel_; }
    TableView* traceTable() const { return traceTable_; }
    ActivityIndicatorView* waitingView() const { return waitingView_; }
    TodoDetailToolBarFix* toolbar() const { return toolbar_; }
    Button* guidePageBtn() const { return guidePageBtn_; }
    Button* moreBtn() const { return moreBtn_; }
    Popover* popover() const { return popover_; }

    // Loading.
    void pullTableViewDidTriggerRefresh();
    void loadData();
    void stopPullRefresh();

    // Actions.
    void pressBack(Button* sender);
    void pressMore();
    void pressAddNotify() override;
    void pressVertifyCarCode() override;
    void pressUploadBill() override;
    void pressForward() override;
    void pressDeleteCustomer() override;
    void CustomerDetailHeaderViewDidTapped() override;
    // "通话": dials the customer and records the call; nothing without a phone.
    void pressPhone();
    // "短信": records the SMS at once, then lays the template picker over the page.
    void pressSMS();
    void pressAddNote();

    // Calls, SMS and follow-ups. Each new record is appended to the timeline once its queue row
    // is written; the upload's answers later change single rows, a contact's found by its time,
    // a note's by its queue row.
    // A contact record of `contactType` (1 call, 2 SMS), sent at once or queued by the worker;
    // one the queue cannot keep is shown and sent all the same.
    void handleOrder(int contactType);
    void TemplateCallBackWithID(qint64 templateId, const QString& content) override;
    void CancelBtnClicked() override;
    void messageComposeViewController(SmsComposer* composer, int result);
    // A new follow-up is stored in the follow-up queue first, then sent; one that cannot be
    // stored is reported and neither shown nor sent.
    void addNoteWithID(std::optional<qint64> id, int markLevel, int traceState,
                       const QString& content) override;
    // An uploaded follow-up is sent again with its id; a failed send shows the message and gives
    // the row its old texts back, unless its answer was lost: then the edit waits in the queue.
    // One still queued (id below 1, or an edit that waits) only has its queue row rewritten: the
    // worker sends it once, edited. One whose queue row went with the server's
    // confirmation meanwhile is sent as an edit of the server's copy, by the id it was given.
    void editNoteWithID(qint64 id, int markLevel, int traceState, const QString& content,
                        const TraceDetailEntity& trace) override;
    void handleOrderFailed(const QVariant& object);
    void handleOrderSuccess(const QVariant& object);
    // A queued note the worker's pass found on the server or sent: see noteStored.
    void handleTraceSuccess(const QVariant& object);
    void longPressTraceView(GestureRecognizer* recognizer, const TraceDetailEntity& trace);
    void longPressDealView(GestureRecognizer* recognizer, const DealEntity& deal);
    void commentBtnClick();
    // The evaluation terms were accepted: the evaluation opens.
    void hadAgreement() override;
    // What the colleague list reports; only a successful forward from search closes the page's
    // overlay.
    void selectedSales(qint64 sid, qint64 cid, const QString& cname) override;
    void forwardSuccess(qint64 sid, qint64 cid, const QString& cname) override;
    void forwardFailed(qint64 sid, qint64 cid, const QString& cname) override;

    // The customer-book entry handed to the editors: the page's entry, then its lead's fields;
    // blank when the page was opened from a reminder.
    CustomerBookEntity getCustomerBookEntity() const;
    // Whether the shared pending-lead list holds the customer.
    bool isPending() const;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    double heightForFooterInSection(TableView* tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;
    BarButtonItem* createRightButton() override;
    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

private:
    void initToolbar();
    void refreshUI_header();
    void refreshUI_comment();
    void refreshUI_table();
    void refreshUI_waitingView();
    void setTouchesEnabled(bool enabled);
    // The load has outlasted its touch lock: the page shows what it has and takes touches.
    void showWhatItHas(quint64 load);
    // Puts back the records made on the page during the load that `merged` lacks: the answer
    // may predate them, and their upload may be on its way.
    void keepMadeWhileLoading(CustomerDetailEntity& merged) const;
    // A load may have read the queue before the rows of notes the server confirmed meanwhile
    // went: such a note shows as stored, with its id and no mark, and not at all beside the
    // server's copy of it.
    void settleStoredCopies(CustomerDetailEntity& merged) const;
    void addObserver();
    void removeObserver();
    void observeUploads();
    void makeCellList();
    void requestAnalyseData();
    void showNextReminder();
    void showGuidePage();
    void removeGuidePage();
    void dismissPopover();
    // Takes the SMS template picker away without a choice, when it still shows.
    void closeSmsPicker();
    void showPendingAlert();
    void deleteExt();
    void push(ViewController* screen);
    void openComposer(const QString& body);
    void addHandleOrderTrace(const ContactInfoData& record);
    void insertTraceData(const DetailRecord& record);
    void scrollToEnd();
    void updateContactByTime(const ContactInfoData& record);
    // The rows of cells_ showing a contact record (sent or queued), by the record's time.
    const QMultiHash<qint64, int>& contactRowsByTime();
    void updateNoteRows(const TraceDetailEntity& record);
    void updateTraceDB(const TraceDetailEntity& record);
    void sendNewNote(const TraceDetailEntity& note, int markLevel, int traceState);
    // Hands `edited`'s level, state and words over as an edit of the server's note `id` (see
    // StoredNoteEdit) and shows what becomes of it: a refusal of the edit, or a queue that cannot
    // take it, gives the rows `before`'s words back with a prompt; any other answer but the
    // server's confirmation leaves it waiting, and the rows keep its words.
    void sendNoteEdit(qint64 id, const TraceDetailEntity& edited, const TraceDetailEntity& before);
    // The rows of the note whose edit is on its way as `queued` take its queue row, unmarked: an
    // edit made meanwhile rewrites that row.
    void noteEditOnItsWay(const TraceDetailEntity& queued);
    // The edit of queue row `row` left its queue: the note's rows lose that row and the mark.
    void noteEditSettled(qint64 row);
    // The rows of the note whose edit waits as `queued` (its queue row set) take that row and the
    // waiting mark.
    void noteEditWaits(const TraceDetailEntity& queued);
    // The server confirmed the queued note `stored` (its queue row, the server's id when known,
    // the words it went out with): its rows lose their mark and take the id, whatever load
    // runs, and words edited on the page meanwhile follow as an edit of the server's copy.
    void noteStored(const TraceDetailEntity& stored);
    // Gives the rows of the note of queue row `row` (and the records made during the load) the
    // server's id when known and the mark when `waiting`, and redraws them; the last such row.
    std::shared_ptr<TraceDetailEntity> markNoteRows(qint64 row, std::optional<qint64> id, bool waiting);
    // Shows the rows' records as they now are, measured anew.
    void reloadRows(const QList<IndexPath>& rows);
    // Once the timeline lists the server's copy `id` of the note of queue row `row`, the note's
    // other rows go: it shows once.
    void dropQueuedCopies(qint64 row, qint64 id);
    // The book copy after a follow-up, posted to the book and the pending leads.
    void postTraceAdded(int markLevel, int traceState, const QString& content);
    void tellLevelChange(const TraceDetailEntity& note);

    unsigned source_ = 0;
    WeakDelegate<CustomerDetailProtocol> delegate_;
    bool isFromSearch_ = false;
    QPointer<NavigationController> detailNavi_;
    std::optional<CustomerBookEntity> customerBookEntity_;
    std::optional<PendingMessageEntity> pendingMessageEntity_;
    CustomerDetailEntity customerDetailEntity_;
    QList<DetailRecord> cells_;
    // The height of each row of cells_ once measured: the table asks every row's height whenever
    // one row changes, and measuring thousands of rows for each record the upload worker settles
    // would hold the window. A changed row is measured again.
    QList<std::optional<double>> rowHeights_;
    // Built when first asked after rows came or went: the upload worker may settle a thousand
    // calls of the customer at once, and each finds its rows here instead of walking the whole
    // timeline.
    std::optional<QMultiHash<qint64, int>> contactRowsByTime_;
    std::optional<MUserInfo> user_;
    MAnalyseData analyseDatas_;
    CalendarQueueDB::Event lastEventData_;
    bool needInitTrace_ = true;
    LoadStage loadStage_ = LoadStage::Idle;
    // Counts loads: what a load does later is dropped once another has begun.
    quint64 loadSerial_ = 0;
    QList<DetailRecord> madeWhileLoading_;
    // The queue rows of notes the server confirmed while the page was open, with the id it gave
    // (none when its answer held none).
    QHash<qint64, std::optional<qint64>> storedNotes_;
    LoadTouchLock* touchLock_ = nullptr;
    bool analyseAnswered_ = false;

    CustomerDetailHeaderView* headerView_ = nullptr;
    Button* commentBtn_ = nullptr;
    Label* commentLabel_ = nullptr;
    TableView* traceTable_ = nullptr;
    // Watched: the window's views can go before the page does.
    QPointer<ActivityIndicatorView> waitingView_;
    TodoDetailToolBarFix* toolbar_ = nullptr;
    QPointer<Button> guidePageBtn_;
    Button* moreBtn_ = nullptr;
    QPointer<Popover> popover_;
    QPointer<TemplateForSendingMessageView> smsPicker_;
};
