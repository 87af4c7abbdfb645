#pragma once

#include "data/sync/AsynQueueManagerBase.h"
#include "data/sync/AsynQueueManagerStrategyADelegate.h"
#include "data/store/UploadLedger.h"
#include "data/sync/UploadSender.h"
#include "data/sync/UploadsInFlight.h"
#include "platform/ui/WeakDelegate.h"
#include "detail/TraceDetailEntity.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class ContactQueueDB;
class Timer;
class TraceDB;

// The upload worker: the one object that sends waiting contact records and follow-up notes.
//
// Every call, SMS and new note is written to its queue before its first request goes out, so a
// kill, a crash or a closed window at any moment leaves it queued. A record a page sends at once
// is held while its request is on its way (see UploadsInFlight): passes leave it alone and it
// does not count as waiting; its confirmation removes its row, the server's refusal of the record
// itself drops a contact, and any other failure (a refused session among them) leaves it waiting,
// "kNotification_HandleOrderError" posted for a contact and "kNotification_HandleTraceError" for
// a note once it counts as waiting (the cloud button starts the timer on them). When the queue
// cannot keep a contact the record is sent all the same, and the salesperson is told at once if
// that send fails.
//
// While records wait, a repeating timer (120 s, and once at once when it starts) starts a
// pass: both queues are read and sent one record at a time, oldest first; each record the
// server accepts is deleted from its queue by its own row, whatever the server answered with
// it, as long as the row still holds it as the pass read it (a note edited meanwhile stays, as
// an edit of the server's copy when its id is known). A record the server refused stays for the
// next pass. When the server cannot be reached (time-out, no connection, connection lost) the
// pass ends there and leaves the rest queued, instead of waiting out a time-out per record.
//
// Refusals (see UploadFailure): return code -200 refuses the session, not the record. Met by an
// upload, an edit or a look-up's read of a timeline, in a pass or from a page, it leaves the
// record queued and its ledger entry saying the upload left nothing, ends the pass, and nothing
// more goes under that session (see UploadSession); the records go once their salesperson is
// signed in again. Any other return code refuses the record itself, as said above and below.
//
// A pass sends each record at most once, and stops, leaving the rest queued, when its user is no
// longer signed in or their session was refused. No record goes out without the session of the
// salesperson who made it, a pass's or a page's: one whose send comes after that session ended
// is not sent and waits in its salesperson's queue, never under another's session nor under
// none; every answer settles the queue and ledger of the salesperson who sent it.
//
// Every call, SMS, new note and edit it sends is written to the user's upload ledger before its
// request goes out, and its answer after (see LedgeredUpload); a queued record whose upload the
// ledger cannot write, its file closed meanwhile, is not sent but waits. A record whose uploads
// may have been acted on without a confirmation stays queued, and is sent again only after its
// customer's timeline was read and weighed against the ledger (see ServerCopyFinder; a pass
// reads a customer's timeline once for all its waiting records, and weighs them together on the
// background pool, so that hundreds of records of one kind never hold the window): certainly
// on the server, it leaves its queue as accepted (a note with the copy's id); otherwise it goes
// again. The look-up waits for a later pass while an upload that could leave a copy where the
// record's own could lie may still be acted on. A look-up the server refuses with any code but
// -200 (the customer forwarded or gone) does not hold the record: it is sent, and the server's
// answer decides; its refusal of the record then takes it out of its queue, as one that can
// never go. A
// note edited while an upload of its earlier words went unanswered waits for that upload to
// be settled: found on the server, the note goes as an edit of that copy; else as a new note
// in its new words. A note the server holds leaves its queue only once its copy shows the words,
// level and state its row holds; else the row becomes an edit of that copy and goes. An edit of a
// note the server stores changes that note however often it arrives: it is sent as it is, but
// one whose answer was lost goes again only when the server's note does not show it.
//
// Records go out through its sender, the API's requests unless another is given. The pass
// timer is the foundation's Timer, which tests drive through the Clock. The shared instance
// also starts its timer when "kNotifycation_StartUploadTimer" is posted.
//
// Lives on the main thread; call it there. Its flags are touched on the main thread only,
// delegate calls and notifications come from there. Every tick that sends nothing (nothing
// left to send, nobody signed in, a refused session) tells the delegate the work is finished, so a waiting
// cloud button never keeps spinning.
class AsynQueueManagerStrategyA : public QObject, public AsynQueueManagerBase {
    Q_OBJECT
public:
    static constexpr double kUploadIntervalSeconds = 120.0;

    static AsynQueueManagerStrategyA* shareInstance();

    explicit AsynQueueManagerStrategyA(std::unique_ptr<UploadSender> sender = nullptr, QObject* parent = nullptr);
    ~AsynQueueManagerStrategyA() override;

    // The delegate, held weakly: it is forgotten when `target` is destroyed.
    template <class Target> void setDelegate(Target* target) { delegate_.set(target); }
    AsynQueueManagerStrategyADelegate* delegate() const { return delegate_.get(); }

    void uploadContactInfoRightNow(const ContactInfoData& record, const CustomerBookEntity& entry) override;
    // The same, telling `queued` on the main thread, before the request goes out, the record as
    // its queue keeps it (its ID the queue row), or as it was when the queue could not keep it;
    // dropped when `context` is gone by then.
    void uploadContactInfoRightNow(const ContactInfoData& record, const CustomerBookEntity& entry, QObject* context,
                                   std::function<void(const ContactInfoData& queued)> queued);
    // Sends a note the page has just queued (its queueRowID set). `answered` gets the server's
    // id when it stored the note, or nothing with `replied` telling whether the server answered
    // at all; the note then waits in its queue. Dropped when `context` is gone by then; the
    // queue is settled all the same, a row edited meanwhile staying as an edit of the stored note
    // (the page, while there, sends that edit itself).
    void uploadNoteRightNow(const TraceDetailEntity& note, QObject* context,
                            std::function<void(std::optional<qint64> storedAs, bool replied)> answered);
    // Starts the timer when records wait; with none, or when it already runs, the delegate is
    // told the work is finished.
    void startUploadTimer() override;
    // Stops the timer; a running pass goes on.
    void stopUploadTimer() override;
    // Reads both queues on their database's queue, never on the caller's thread.
    void getAsynQueueCount(QObject* context, std::function<void(qint64)> done) override;

    // A pass that sends every waiting record at once instead of one after the other. It ends,
    // telling the delegate, when every send has been answered; accepted records leave their
    // queue as in the timer's passes, and no notification is posted. Does nothing while a pass
    // runs.
    void circleUploadContactedInfo();

    // When the records that wait for a look-up of their server copy will next be tried, as of
    // the last pass, on the running clock (Clock::runningMSecs, whole seconds); nothing when none
    // waits for one.
    std::optional<qint64> lookUpsWaitUntil() const { return lookUpsWaitUntil_; }

    bool isUploading() const { return isUploading_; }
    bool isTimerWoking() const { return isTimerWoking_; }
    // Records accepted since the last pass that reported its successes.
    qint64 successNumber() const { return successNumber_; }
    // The number of records the running (or last) pass set out to send, and of the replies the
    // parallel pass has had.
    qint64 sumUploaded() const { return sumUploaded_; }
    qint64 curUploaded() const { return curUploaded_; }

private:
    using Item = std::variant<ContactInfoData, TraceDetailEntity>;
    using Items = QList<Item>;
    // The outcome of one send: the record as sent (a note with the server's id when it gave
    // one), and why it was not accepted.
    using Sent = std::function<void(const Item& item, std::optional<UploadFailure> failure)>;
    // The look-up of one customer's records in a pass: its timeline read once, and the verdict
    // of every ledger entry of the customer weighed together; the records that wait for it.
    struct CustomerLookUp;
    // A record that came to its customer's look-up, with the entries it is weighed by.
    struct Waiting;
    // What the ledger's entries of a record's row say to do with it.
    struct Decision;
    // What a look-up says of one record.
    struct Conclusion;
    // What the weighing found beside the verdicts: uploads shown to have left nothing, and
    // whether it observed the stamps.
    struct Weighed {
        QList<qint64> disproven;
        bool observedStamps = false;
    };

    void checkNeedStartUploadWorker();
    Items withoutRowsInFlight(Items items) const;
    // Claims the pass for the signed-in user and reads their queues off the main thread, then
    // hands the records to `run`; false, with nothing started, when nobody is signed in.
    bool startPass(std::function<void(Items)> run);
    void circleUploadContactedInfoOneByOne(Items items);
    void uploadNext();
    void uploadAll(const Items& items);
    // Counts a record of the one-by-one pass the server holds, and says so.
    void announceAccepted(const Item& item);
    // Sends the record; one whose uploads may have been acted on is looked for on the server
    // first, and one the server confirmed already leaves its queue.
    void send(const Item& item, Sent sent);
    // From the ledger's entries of the record's row, as of `now`: settled, sent, waiting or
    // looked up.
    Decision decisionOf(const Item& item, const QList<UploadLedgerEntry>& ofRow, qint64 now) const;
    void decide(const Item& item, const QList<UploadLedgerEntry>& entries, Sent sent);
    void lookUp(const Item& item, const QList<UploadLedgerEntry>& open, Sent sent);
    void readAndWeigh(qint64 cid, const std::shared_ptr<CustomerLookUp>& state);
    // Concludes the records waiting for the customer's look-up and, once it is weighed (`span`,
    // the ledger it was weighed with), every record of the customer the pass has still to come
    // to that it settles: their verdicts, marks and settled rows are written in one transaction,
    // then each record goes on as its conclusion says.
    void concludeTogether(const std::shared_ptr<CustomerLookUp>& state, const QList<Waiting>& waiting,
                          const Weighed& weighed, const UploadLedger::Span* span);
    // Takes the pass's records of customer `cid` still to come that the look-up settles out of
    // the pass, handing each to `settles`.
    void settleAhead(qint64 cid, const UploadLedger::Span& span, const CustomerLookUp& state,
                     LookUpVerdicts& verdicts,
                     const std::function<void(const Item&, const Conclusion&, Sent)>& settles);
    static Conclusion conclusionOf(const Item& item, const QList<UploadLedgerEntry>& open,
                                   const CustomerLookUp& state);
    // A record the server holds as `copy` settles, unless it is a note whose copy, as the
    // look-up read it, shows other words, level or state than its row: then it goes as an edit
    // of that copy.
    static Conclusion settlesOrEdits(const Item& item, qint64 copy, const CustomerLookUp& state);
    // Does what a conclusion says that settles nothing written with the verdicts.
    void follow(const Item& item, const Conclusion& conclusion, Sent sent);
    void waitForLookUp(const Item& item, const UploadLedgerEntry& entry, qint64 until, Sent sent);
    // Makes the note's row an edit of the server's note `copy`, then sends it so.
    void sendAsEditOf(const Item& item, qint64 copy, Sent sent);
    // Sends the record as it was read from its queue, a note as an edit of the server's note
    // `editOf` when given; when its customer is known to be gone, a refusal of the record takes it
    // out of its queue, since it can never go (a refused session never does).
    void transmit(const Item& queued, Sent sent, std::optional<qint64> editOf = std::nullopt,
                  bool customerGone = false);
    // Takes a record the server holds out of the queue it was read from, by its own row, only
    // while the row still holds it as it was read; a note takes the server's id when one is
    // known and is announced. Hands `sent` the record as it now is once its row is gone; a row
    // changed meanwhile stays, and `sent` hears that it waits for the next pass.
    static void settle(const Item& item, std::optional<qint64> serverID,
                       const std::shared_ptr<ContactQueueDB>& contacts, const std::shared_ptr<TraceDB>& notes,
                       Sent sent);
    // The record as it is once the server holds it as `serverID`: a note takes that id.
    static Item settledForm(const Item& item, std::optional<qint64> serverID);
    // Tells `sent` how the row of a record the server holds went: gone, the record is accepted
    // (a note announced); kept, changed since it was read, it waits for the next pass.
    static void tellSettled(const Item& record, bool kept, const Sent& sent);
    // Takes a record that can never go out of the queue it was read from.
    static void drop(const Item& item, const std::shared_ptr<ContactQueueDB>& contacts,
                     const std::shared_ptr<TraceDB>& notes);
    // Keeps the mark of a record whose upload went out unanswered with its queue row.
    static void markUnanswered(const Item& item, const std::shared_ptr<ContactQueueDB>& contacts,
                               const std::shared_ptr<TraceDB>& notes);
    // Whether the pass's user is still signed in, under a session the server has not refused.
    bool mayPassSend() const;
    void endPass();
    void notifyStart();
    void notifyFinish();

    WeakDelegate<AsynQueueManagerStrategyADelegate> delegate_;
    // Shared with the requests on their way, which may answer after the worker is gone.
    std::shared_ptr<UploadSender> sender_;
    Timer* checkUploadTimer_;
    bool isUploading_ = false;
    bool isTimerWoking_ = false;
    qint64 successNumber_ = 0;
    qint64 sumUploaded_ = 0;
    qint64 curUploaded_ = 0;

    // The running pass: what is left to send, whose records they are, their queues and ledger.
    Items passItems_;
    qint64 passUserId_ = 0;
    std::shared_ptr<ContactQueueDB> passContacts_;
    std::shared_ptr<TraceDB> passNotes_;
    std::shared_ptr<UploadLedger> passLedger_;
    std::map<qint64, std::shared_ptr<CustomerLookUp>> passLookUps_; // by customer
    std::optional<qint64> lookUpsWaitUntil_;
    std::optional<qint64> passLookUpsWaitUntil_;
};
