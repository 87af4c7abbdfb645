#pragma once

#include "data/sync/AsynQueueManagerBase.h"
#include "data/sync/AsynQueueManagerStrategyADelegate.h"
#include "data/store/UploadLedger.h"
#include "data/sync/UploadSender.h"
#include "platform/ui/WeakDelegate.h"
#include "detail/TraceDetailEntity.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ContactQueueDB;
class Timer;
class TraceDB;

// The upload worker: the one object that sends waiting contact records and follow-up notes.
//
// A contact record just made is sent at once; when that fails for lack of a network, or is
// cancelled on its way, it joins the contact queue and "kNotification_HandleOrderError" is posted, a refusal by the server
// drops it. When the queue cannot keep the record the salesperson is told so at once, and
// nothing marks it as waiting. While records wait, a repeating timer (120 s, and once at once
// when it starts) starts a pass: both queues are read and sent one record at a time, oldest
// first; each record the server accepts is deleted from its queue by its own row, whatever the
// server answered with it. A record the server refused stays for the next pass. When the
// server cannot be reached (time-out, no connection, connection lost) the pass ends there and
// leaves the rest queued, instead of waiting out a time-out per record. A pass sends each
// record at most once, and stops, leaving the rest queued, when its user is no longer signed
// in: nothing of one salesperson goes out under another's session.
//
// Every call, SMS and new note it sends is written to the user's upload ledger before its
// request goes out, and its answer after (see LedgeredUpload). A record whose uploads may have
// been acted on without a confirmation (no answer came, or the app ended while one was on its
// way) stays queued, and a pass sends it again only after reading its customer's timeline and
// finding no copy of it there that the ledger's other records cannot account for (see
// ServerCopyFinder). When a copy is its own the record leaves its queue as accepted, a note
// with the copy's id; when the timeline cannot be read, or an upload of the same kind is still
// on its way, the record waits for the next pass. When the ledger cannot tell, the record is
// sent again: nothing leaves a queue on a guess. An edit of a note the server stores changes
// that note however often it arrives: it is sent as it is.

// Records go out through its sender, the API's requests unless another is given. The pass
// timer is the foundation's Timer, which tests drive through the Clock. The shared instance
// also starts its timer when "kNotifycation_StartUploadTimer" is posted.
//
// Lives on the main thread; call it there. Its flags are touched on the main thread only,
// delegate calls and notifications come from there. Every tick that sends nothing (nothing
// left to send, nobody signed in) tells the delegate the work is finished, so a waiting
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

    // A note whose upload runs elsewhere (the detail page sends a new note at once): passes
    // leave its queue row alone until it is released, so the server never gets it twice.
    void holdNote(qint64 queueRowID);
    void releaseNote(qint64 queueRowID);

    bool isUploading() const { return isUploading_; }
    bool isTimerWoking() const { return isTimerWoking_; }
    // Records accepted since the last pass that reported its successes.
    qint64 successNumber() const { return successNumber_; }
    // The number of records the running (or last) pass set out to send, and of the replies the
    // parallel pass has had.
    qint64 sumUploaded() const { return sumUploaded_; }
    qint64 curUploaded() const { return curUploaded_; }

    // Codes of a failure for lack of a network (0 and the URL-loading codes -1001, -1004,
    // -1005, -1009, -1011): the record waits for a later try.
    static bool isNetWorkError(qint64 code);
    // Codes of a request that did not reach the server or got no answer from it (time-out,
    // cannot connect, connection lost, no connection): the next one would fare no better.
    static bool isUnreachable(qint64 code);
    // Codes of a request that went out and got no answer (time-out, connection lost,
    // cancelled): the server may have acted on it.
    static bool isOutcomeUnknown(qint64 code);

private:
    using Item = std::variant<ContactInfoData, TraceDetailEntity>;
    using Items = QList<Item>;
    // The outcome of one send: the record as sent (a note with the server's id when it gave
    // one), and the failure's code when it was not accepted.
    using Sent = std::function<void(const Item& item, std::optional<qint64> failure)>;

    void checkNeedStartUploadWorker();
    Items withoutHeldNotes(Items items) const;
    // Claims the pass for the signed-in user and reads their queues off the main thread, then
    // hands the records to `run`; false, with nothing started, when nobody is signed in.
    bool startPass(std::function<void(Items)> run);
    void circleUploadContactedInfoOneByOne(Items items);
    void uploadNext();
    void uploadAll(const Items& items);
    // Sends the record; one whose uploads may have been acted on is looked for on the server
    // first, and one the server confirmed already leaves its queue.
    void send(const Item& item, Sent sent);
    void lookUp(const Item& item, const UploadLedgerEntry& entry, Sent sent);
    void settleFound(const Item& item, const UploadLedgerEntry& entry, const CustomerDetailEntity& customer,
                     const UploadLedger::Span& span, Sent sent);
    void transmit(const Item& item, Sent sent);
    // Takes a record the server holds out of the queue it was read from, by its own row; a note
    // takes the server's id when one is known and is announced. Answers the record as it now is.
    static Item settle(const Item& item, std::optional<qint64> serverID,
                       const std::shared_ptr<ContactQueueDB>& contacts,
                       const std::shared_ptr<TraceDB>& notes);
    // Keeps the mark of a record whose upload went out unanswered with its queue row.
    static void markUnanswered(const Item& item, const std::shared_ptr<ContactQueueDB>& contacts,
                               const std::shared_ptr<TraceDB>& notes);
    bool isPassUserSignedIn() const;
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
    QSet<qint64> heldNotes_;
};
