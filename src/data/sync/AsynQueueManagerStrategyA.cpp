#include "data/sync/AsynQueueManagerStrategyA.h"

#include "customers/LevelTransformHelper.h"
#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"
#include "data/net/ServerClock.h"
#include "data/net/ServerStampClock.h"
#include "data/store/UploadLedger.h"
#include "data/sync/LedgeredUpload.h"
#include "data/sync/LedgerInThisBoot.h"
#include "data/sync/RequestUploadSender.h"
#include "data/sync/ServerCopyFinder.h"
#include "data/sync/SyncNotifications.h"
#include "data/sync/TimelineWeighing.h"
#include "data/sync/UploadSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/MainThreadInstance.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RefusalLog.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertPresenter.h"
#include "util/ReportManager.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcUpload, "zelvaro.upload")

namespace {

const QString kRefusalSource = QStringLiteral("upload");
const QString kContactNotSavedText = QStringLiteral("联系记录保存失败");

void post(const QString& name, const QVariant& object = QVariant()) {
    NotificationCenter::defaultCenter().post(name, object);
}

qint64 timeOf(const ContactInfoData& record) {
    return record.time;
}
qint64 timeOf(const TraceDetailEntity& note) {
    return note.time;
}
qint64 rowOf(const ContactInfoData& record) {
    return record.ID.value_or(0);
}
qint64 rowOf(const TraceDetailEntity& note) {
    return note.queueRowID.value_or(0);
}


// No request's failure: the record waits for the next pass, and the pass goes on.
const UploadFailure kWaitsForNextPass{-1, false};

// The upload rule's now: the running clock's, which a sleep moves as it moves the server's clock
// and a setting of the wall clock does not move.
qint64 nowSeconds() {
    return Clock::runningMSecs() / 1000;
}

// The note's words as an edit of the server's note `serverID`.
std::variant<ContactInfoData, TraceDetailEntity> asEditOf(const std::variant<ContactInfoData, TraceDetailEntity>& item,
                                                          qint64 serverID) {
    TraceDetailEntity edit = std::get<TraceDetailEntity>(item);
    edit.ID = serverID;
    return edit;
}

// When the server can no longer act on any upload of `entry` that went unanswered.
qint64 lateLimitOf(const UploadLedgerEntry& entry) {
    qint64 limit = 0;
    for (const UploadLedgerSend& send : entry.sends) {
        if (send.outcome == UploadLedgerSend::Outcome::Unanswered)
            limit = std::max(limit, send.sentAt + ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1);
    }
    return limit;
}

// An edit of a note the server stores: it changes that note however often it arrives.
bool isNoteEdit(const std::variant<ContactInfoData, TraceDetailEntity>& item) {
    const auto* note = std::get_if<TraceDetailEntity>(&item);
    return note && note->ID >= 1;
}

// An edit of a stored note whose upload went out unanswered: the server may show its words already.
bool isUnansweredEdit(const std::variant<ContactInfoData, TraceDetailEntity>& item) {
    return isNoteEdit(item) && std::get<TraceDetailEntity>(item).sentUnanswered;
}

qint64 customerOf(const std::variant<ContactInfoData, TraceDetailEntity>& item) {
    if (const auto* note = std::get_if<TraceDetailEntity>(&item))
        return note->customerID;
    return std::get<ContactInfoData>(item).cid;
}

// Whether the server's note `copy`, as the customer's timeline showed it, holds the note's words,
// level and state.
bool showsAsItIs(const QHash<qint64, TraceDetailEntity>& serverNotes, qint64 copy, const TraceDetailEntity& note) {
    const auto held = serverNotes.constFind(copy);
    // By their codes, as they are sent: a level or state unknown reads back in the words of none.
    return held != serverNotes.cend() && held->content == note.content &&
           LevelTransformHelper::transformStringToEMarkLevel(held->marklevel) ==
               LevelTransformHelper::transformStringToEMarkLevel(note.marklevel) &&
           LevelTransformHelper::transformStringToETracestate(held->tracestate) ==
               LevelTransformHelper::transformStringToETracestate(note.tracestate);
}

UploadLedgerEntry ledgerRecordOf(const std::variant<ContactInfoData, TraceDetailEntity>& item) {
    return std::visit([](const auto& record) { return LedgeredUpload::recordOf(record); }, item);
}

// The record as a log line names it: never a phone number or a note's text.
QString described(const ContactInfoData& record) {
    return QStringLiteral("the %1 of %2 to customer %3")
        .arg(record.contacttype.value_or(0) == 2 ? QStringLiteral("SMS") : QStringLiteral("call"))
        .arg(record.time)
        .arg(record.cid);
}
QString described(const TraceDetailEntity& note) {
    return QStringLiteral("the note of %1 about customer %2").arg(note.time).arg(note.customerID);
}
QString described(const std::variant<ContactInfoData, TraceDetailEntity>& item) {
    return std::visit([](const auto& record) { return described(record); }, item);
}

void logSessionRefused(const std::variant<ContactInfoData, TraceDetailEntity>& item,
                       const UploadFailure& failure) {
    RefusalLog::write(
        lcUpload(), kRefusalSource,
        QStringLiteral("%1 was not accepted (code %2): its session was refused; it stays queued")
            .arg(described(item))
            .arg(failure.code));
}

std::optional<qint64> signedInUserId() {
    const std::optional<MUserInfo> user = UserInfo::User();
    return user ? user->userId : std::nullopt;
}

} // namespace

AsynQueueManagerStrategyA* AsynQueueManagerStrategyA::shareInstance() {
    static AsynQueueManagerStrategyA* const instance = [] {
        AsynQueueManagerStrategyA* made = mainThreadInstance<AsynQueueManagerStrategyA>();
        NotificationCenter::defaultCenter().addObserver(
            made, kStartUploadTimerNotification, [made](const Notification&) { made->startUploadTimer(); });
        return made;
    }();
    return instance;
}

AsynQueueManagerStrategyA::AsynQueueManagerStrategyA(std::unique_ptr<UploadSender> sender, QObject* parent)
    : QObject(parent), sender_(sender ? std::move(sender) : std::make_unique<RequestUploadSender>()),
      checkUploadTimer_(new Timer(this)) {
    checkUploadTimer_->setInterval(kUploadIntervalSeconds);
    connect(checkUploadTimer_, &Timer::timeout, this, &AsynQueueManagerStrategyA::checkNeedStartUploadWorker);
}

AsynQueueManagerStrategyA::~AsynQueueManagerStrategyA() = default;

void AsynQueueManagerStrategyA::notifyStart() {
    if (AsynQueueManagerStrategyADelegate* target = delegate_.get())
        target->notifyAsynQueueStart();
}

void AsynQueueManagerStrategyA::notifyFinish() {
    if (AsynQueueManagerStrategyADelegate* target = delegate_.get())
        target->notifyAsynQueueFinish();
}

void AsynQueueManagerStrategyA::uploadContactInfoRightNow(const ContactInfoData& record,
                                                          const CustomerBookEntity& entry) {
    uploadContactInfoRightNow(record, entry, nullptr, nullptr);
}

void AsynQueueManagerStrategyA::uploadContactInfoRightNow(const ContactInfoData& record,
                                                          const CustomerBookEntity& entry, QObject* context,
                                                          std::function<void(const ContactInfoData&)> queued) {
    // The queue and ledger of the user who made the record, even if the answer comes after
    // sign-out.
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    const std::shared_ptr<ContactQueueDB> contacts = database->contactQueueDB();
    const qint64 userId = signedInUserId().value_or(0);
    auto sendNow = [sender = sender_, ledger = database->uploadLedger(), contacts, entry,
                    userId](const ContactInfoData& queued) {
        const std::optional<qint64> row = queued.ID;
        const UploadsInFlight::Row inFlight =
            UploadsInFlight::rowOf(*contacts, UploadLedgerEntry::Kind::Contact, row.value_or(0));
        if (row)
            UploadsInFlight::hold(inFlight);
        // Not sent: it waits in its queue, shown as not uploaded, for a pass.
        auto keptBack = [queued, inFlight] {
            ContactInfoData waiting = queued;
            waiting.noUploaded = true;
            UploadsInFlight::release(inFlight);
            post(kHandleOrderErrorNotification, QVariant::fromValue(waiting));
        };
        auto send = [sender, queued, contacts, entry, inFlight, row, userId,
                     keptBack](LedgeredUpload::Finish finish) {
            // Its salesperson's session ended, or the server refused it, while the ledger was
            // written: it goes under no other session, and under none.
            if (!UploadSession::admits(userId)) {
                finish(UploadLedger::Answer::NotStored, std::nullopt);
                if (row)
                    keptBack();
                else
                    AlertPresenter::current()->show(
                        {QString(), kContactNotSavedText, {QStringLiteral("确定")}}, nullptr);
                return;
            }
            sender->sendContact(
                queued, LedgeredUpload::intervalSince(queued),
                [finish, entry, contacts, inFlight, row] {
                    ReportManager::r_Event_Processed_T();
                    finish(UploadLedger::Answer::Confirmed, std::nullopt);
                    // Held until its row is gone, so that no reader finds it waiting meanwhile.
                    if (row)
                        contacts->deleteContactData(*row, nullptr, [inFlight](bool) { UploadsInFlight::release(inFlight); });
                    post(kUploadRightNowSuccessNotification, QVariant::fromValue(entry));
                },
                [finish, queued, contacts, inFlight, row](const UploadFailure& failure) {
                    ReportManager::r_Event_Processed_F();
                    const UploadLedger::Answer answer = LedgeredUpload::answerOf(failure);
                    finish(answer, std::nullopt);
                    // Kept nowhere: the salesperson hears it now, while they still remember the
                    // call, and no line is marked as waiting for an upload that will never come.
                    if (!row) {
                        AlertPresenter::current()->show({QString(), kContactNotSavedText, {QStringLiteral("确定")}},
                                                        nullptr);
                        return;
                    }
                    if (failure.isRecordRefused()) {
                        RefusalLog::write(lcUpload(), kRefusalSource,
                                          QStringLiteral("%1 was not accepted (code %2); it leaves its queue")
                                              .arg(described(queued))
                                              .arg(failure.code));
                        contacts->deleteContactData(*row, nullptr, nullptr);
                        UploadsInFlight::release(inFlight);
                        return;
                    }
                    if (failure.isSessionRefused())
                        logSessionRefused(queued, failure);
                    ContactInfoData waiting = queued;
                    waiting.noUploaded = true;
                    waiting.sentUnanswered = answer == UploadLedger::Answer::Unknown;
                    auto released = [inFlight, waiting](bool) {
                        UploadsInFlight::release(inFlight);
                        post(kHandleOrderErrorNotification, QVariant::fromValue(waiting));
                    };
                    if (waiting.sentUnanswered)
                        contacts->markSentUnanswered(*row, nullptr, released);
                    else
                        released(true);
                });
        };
        LedgeredUpload::start(ledger, LedgeredUpload::recordOf(queued), std::move(send), std::move(keptBack));
    };
    auto tell = [guard = QPointer<QObject>(context), bound = context != nullptr,
                 queued = std::move(queued)](const ContactInfoData& kept) {
        if (queued && (!bound || guard))
            queued(kept);
    };
    // Queued before anything shows it or sends it: a kill at any moment leaves it waiting.
    contacts->insertContactData(record, nullptr, [record, tell, sendNow](qint64 row) {
        ContactInfoData kept = record;
        if (row > 0)
            kept.ID = row;
        tell(kept);
        sendNow(kept);
    });
}

void AsynQueueManagerStrategyA::uploadNoteRightNow(const TraceDetailEntity& note, QObject* context,
                                                   std::function<void(std::optional<qint64>, bool)> answered) {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    const std::shared_ptr<TraceDB> notes = database->traceDB();
    const qint64 userId = signedInUserId().value_or(0);
    const qint64 row = note.queueRowID.value_or(0);
    const UploadsInFlight::Row inFlight = UploadsInFlight::rowOf(*notes, UploadLedgerEntry::Kind::Note, row);
    if (row > 0)
        UploadsInFlight::hold(inFlight);
    // Whether the page heard the answer.
    auto tell = [guard = QPointer<QObject>(context), bound = context != nullptr,
                 answered = std::move(answered)](std::optional<qint64> storedAs, bool replied) {
        if (!answered || (bound && !guard))
            return false;
        answered(storedAs, replied);
        return true;
    };
    // Still waiting: marked when the server may hold it, so that it is looked up before it goes
    // again; passes leave it alone until that mark is written. Once it counts as waiting it is
    // announced, as a page's call is, so that a pass comes for it.
    auto wait = [note, notes, inFlight, row](bool mayBeStored) {
        TraceDetailEntity waiting = note;
        waiting.noUploaded = true;
        waiting.sentUnanswered = mayBeStored;
        auto released = [inFlight, waiting, row](bool) {
            UploadsInFlight::release(inFlight);
            if (row > 0)
                post(kHandleTraceErrorNotification, QVariant::fromValue(waiting));
        };
        if (row > 0 && mayBeStored)
            notes->markSentUnanswered(row, nullptr, released);
        else
            released(true);
    };
    auto send = [sender = sender_, note, notes, inFlight, row, userId, tell, wait](LedgeredUpload::Finish finish) {
        // Its salesperson's session ended, or the server refused it, while the ledger was
        // written: it waits in its queue, and goes under no other session, nor under none.
        if (!UploadSession::admits(userId)) {
            finish(UploadLedger::Answer::NotStored, std::nullopt);
            wait(false);
            tell(std::nullopt, false);
            return;
        }
        sender->sendNote(
            userId, note, LedgeredUpload::intervalSince(note),
            [finish, note, notes, inFlight, row, tell, wait](const std::optional<AddTraceDetailEntity>& added) {
                if (added && added->isStored()) {
                    finish(UploadLedger::Answer::Confirmed, added->ID);
                    const auto released = [inFlight](bool) { UploadsInFlight::release(inFlight); };
                    // Its page sends what was edited meanwhile as an edit of the stored note. With
                    // the page gone, a row edited meanwhile stays as that edit, for a pass.
                    if (tell(added->ID, true)) {
                        notes->deleteDataWithID(row, nullptr, released);
                        return;
                    }
                    TraceDetailEntity edit = note;
                    edit.ID = added->ID.value_or(-1);
                    edit.noUploaded = true;
                    notes->deleteDataUnlessChanged(note, nullptr, [notes, row, edit, released](bool kept) {
                        if (!kept) {
                            released(true);
                            return;
                        }
                        notes->markEditOf(row, edit.ID, nullptr, [released, edit](bool marked) {
                            released(marked);
                            post(kHandleTraceErrorNotification, QVariant::fromValue(edit));
                        });
                    });
                    return;
                }
                // An answer without the note's id: whether the server keeps it is looked up
                // before it goes again.
                finish(UploadLedger::Answer::Unknown, std::nullopt);
                wait(true);
                tell(std::nullopt, true);
            },
            [finish, tell, wait, note](const UploadFailure& failure) {
                const UploadLedger::Answer answer = LedgeredUpload::answerOf(failure);
                finish(answer, std::nullopt);
                if (failure.isSessionRefused())
                    logSessionRefused(note, failure);
                wait(answer == UploadLedger::Answer::Unknown);
                tell(std::nullopt, false);
            });
    };
    LedgeredUpload::start(database->uploadLedger(), LedgeredUpload::recordOf(note), std::move(send), [tell, wait] {
        wait(false);
        tell(std::nullopt, false);
    });
}

void AsynQueueManagerStrategyA::startUploadTimer() {
    if (isTimerWoking_) {
        notifyFinish();
        return;
    }
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    auto start = guarded(this, [this](bool waiting) {
        if (!waiting) {
            lookUpsWaitUntil_.reset();
            notifyFinish();
            return;
        }
        if (isTimerWoking_) {
            return;
        }
        successNumber_ = 0;
        isTimerWoking_ = true;
        checkUploadTimer_->start();
        checkNeedStartUploadWorker();
    });
    Dispatch::background([start, contacts = database->contactQueueDB(), notes = database->traceDB()] {
        const bool waiting = contacts->isHaveData() || notes->isHaveData();
        Dispatch::main([start, waiting] { start(waiting); });
    });
}

void AsynQueueManagerStrategyA::getAsynQueueCount(QObject* context, std::function<void(qint64)> done) {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    // Both reads go to the file's queue together, so they see the same moment, and answer on
    // the main thread in the order they were queued: the contact records first. A record on its
    // way from its page does not wait yet.
    auto waitingContacts = std::make_shared<qint64>(0);
    database->contactQueueDB()->getAllContactData(context, [waitingContacts](const ContactQueueDB::Records& contacts) {
        *waitingContacts = std::count_if(contacts.cbegin(), contacts.cend(), [](const ContactInfoData& record) {
            return !UploadsInFlight::isHeld(record);
        });
    });
    database->traceDB()->getAllData(context, [waitingContacts, done = std::move(done)](const TraceDB::Notes& notes) {
        done(*waitingContacts + std::count_if(notes.cbegin(), notes.cend(), [](const TraceDetailEntity& note) {
                 return !UploadsInFlight::isHeld(note);
             }));
    });
}

void AsynQueueManagerStrategyA::stopUploadTimer() {
    checkUploadTimer_->stop();
    isTimerWoking_ = false;
}

void AsynQueueManagerStrategyA::checkNeedStartUploadWorker() {
    if (isUploading_) {
        return;
    }
    if (!startPass([this](Items items) { circleUploadContactedInfoOneByOne(std::move(items)); })) {
        stopUploadTimer();
        notifyFinish();
    }
}

void AsynQueueManagerStrategyA::circleUploadContactedInfo() {
    if (isUploading_) {
        return;
    }
    if (!startPass([this](Items items) { uploadAll(items); })) {
        notifyFinish();
    }
}

bool AsynQueueManagerStrategyA::startPass(std::function<void(Items)> run) {
    const std::optional<qint64> userId = signedInUserId();
    if (!userId || !UploadSession::admits(*userId)) {
        return false;
    }
    isUploading_ = true;
    passUserId_ = *userId;
    passLookUpsWaitUntil_.reset();
    passLookUps_.clear();
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    passContacts_ = database->contactQueueDB();
    passNotes_ = database->traceDB();
    passLedger_ = database->uploadLedger();
    auto passOn = [this, run = std::move(run)](Items items) { run(withoutRowsInFlight(std::move(items))); };
    Dispatch::background([run = guarded(this, std::move(passOn)), contacts = passContacts_, notes = passNotes_,
                          ledger = passLedger_, now = nowSeconds()] {
        ledger->prune(now);
        Items items;
        for (const ContactInfoData& record : contacts->getAllContactData())
            items.append(record);
        for (const TraceDetailEntity& note : notes->getAllData())
            items.append(note);
        Dispatch::main([run, items] { run(items); });
    });
    return true;
}

AsynQueueManagerStrategyA::Items AsynQueueManagerStrategyA::withoutRowsInFlight(Items items) const {
    items.removeIf([this](const Item& item) {
        const UploadLedgerEntry record = ledgerRecordOf(item);
        const DatabaseTable& queue = record.kind == UploadLedgerEntry::Kind::Contact
                                         ? static_cast<const DatabaseTable&>(*passContacts_)
                                         : static_cast<const DatabaseTable&>(*passNotes_);
        return record.queueRow && UploadsInFlight::isHeld(UploadsInFlight::rowOf(queue, record.kind, *record.queueRow));
    });
    return items;
}

void AsynQueueManagerStrategyA::circleUploadContactedInfoOneByOne(Items items) {
    if (items.isEmpty()) {
        stopUploadTimer();
        endPass();
        return;
    }
    notifyStart();
    // Oldest first; records of the same second in the order they were queued.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        const auto key = [](const Item& item) {
            return std::visit([](const auto& record) { return std::pair(timeOf(record), rowOf(record)); },
                              item);
        };
        return key(a) < key(b);
    });
    passItems_ = std::move(items);
    sumUploaded_ = passItems_.size();
    curUploaded_ = 0;
    uploadNext();
}

void AsynQueueManagerStrategyA::uploadNext() {
    if (passItems_.isEmpty()) {
        endPass();
        return;
    }
    // After sign-out the requests would go out without a session, after a change of user under
    // another's, after a refusal of the session under one the server no longer takes; the
    // records wait in their user's queue for that user's next pass.
    if (!mayPassSend()) {
        endPass();
        return;
    }
    send(passItems_.takeFirst(), guarded(this, [this](const Item& item, std::optional<UploadFailure> failure) {
             if (failure) {
                 // Without a server, or without a session it takes, every other record would
                 // meet the same failure.
                 if (failure->endsPass())
                     passItems_.clear();
                 uploadNext();
                 return;
             }
             ++successNumber_;
             uploadNext();
             announceAccepted(item);
         }));
}

void AsynQueueManagerStrategyA::announceAccepted(const Item& item) {
    if (const auto* record = std::get_if<ContactInfoData>(&item))
        post(kHandleOrderRightNotification, QVariant::fromValue(*record));
    else
        post(kHandleTraceRightNotification, QVariant::fromValue(std::get<TraceDetailEntity>(item)));
}

void AsynQueueManagerStrategyA::uploadAll(const Items& items) {
    if (items.isEmpty() || !mayPassSend()) {
        endPass();
        return;
    }
    notifyStart();
    sumUploaded_ = items.size();
    curUploaded_ = 0;
    for (const Item& item : items) {
        send(item, guarded(this, [this](const Item&, std::optional<UploadFailure>) {
                 if (++curUploaded_ == sumUploaded_)
                     endPass();
             }));
    }
}

struct AsynQueueManagerStrategyA::Waiting {
    Item item;
    QList<UploadLedgerEntry> open;
    Sent sent;
};

struct AsynQueueManagerStrategyA::CustomerLookUp {
    qint64 cid = 0;
    bool done = false;
    // Why the customer's timeline could not be read, when it could not.
    std::optional<UploadFailure> failure;
    QHash<qint64, ServerCopyFinder::Verdict> verdicts; // by ledger entry
    QHash<qint64, TraceDetailEntity> notes;            // the customer's notes on the server, by id
    // The records that came to the look-up before it was weighed.
    QList<Waiting> waiting;
};

struct AsynQueueManagerStrategyA::Decision {
    enum class Kind { SettleHeld, ReadHeldCopy, EditEarlierCopy, Transmit, LookUp, Wait };

    explicit Decision(Kind kind, QList<UploadLedgerEntry> entries = {}, std::optional<qint64> copy = std::nullopt,
                      qint64 until = 0, bool marks = false)
        : kind(kind), entries(std::move(entries)), copy(copy), until(until), marks(marks) {}

    Kind kind;
    // The entries the look-up weighs (LookUp, ReadHeldCopy), the one waited for (Wait).
    QList<UploadLedgerEntry> entries;
    // The server's copy: of the record (SettleHeld), of its earlier words (EditEarlierCopy).
    std::optional<qint64> copy;
    qint64 until = 0;
    // The ledger shows an unanswered upload the row was never marked for.
    bool marks = false;
};

struct AsynQueueManagerStrategyA::Conclusion {
    enum class Kind { Waits, Fails, SendsToGoneCustomer, Settles, SendsAsEdit, SendsAgain };

    explicit Conclusion(Kind kind, std::optional<qint64> copy = std::nullopt) : kind(kind), copy(copy) {}

    Kind kind;
    // The server's copy the record settles on or goes as an edit of; none for a record stored
    // on a copy the look-up could not single out.
    std::optional<qint64> copy;
    UploadLedgerEntry waitedFor;
    qint64 until = 0;
    std::optional<UploadFailure> failure; // why the timeline could not be read (Fails)
    // The entries found on the server, each with the copy named, when one was.
    QList<std::pair<qint64, std::optional<qint64>>> found;
};

void AsynQueueManagerStrategyA::send(const Item& item, Sent sent) {
    const UploadLedgerEntry record = ledgerRecordOf(item);
    // An edit changes its note however often it arrives; one whose answer was lost goes again
    // only when the server's note does not show it.
    if (isUnansweredEdit(item)) {
        lookUp(item, {}, std::move(sent));
        return;
    }
    if (isNoteEdit(item) || !record.queueRow) {
        transmit(item, std::move(sent));
        return;
    }
    passLedger_->entriesOfRow(record.kind, *record.queueRow, this,
                              [this, item, sent](const QList<UploadLedgerEntry>& entries) {
                                  if (!mayPassSend()) {
                                      sent(item, kWaitsForNextPass);
                                      return;
                                  }
                                  decide(item, entries, sent);
                              });
}

AsynQueueManagerStrategyA::Decision AsynQueueManagerStrategyA::decisionOf(const Item& item,
                                                                          const QList<UploadLedgerEntry>& ofRow,
                                                                          qint64 now) const {
    const UploadLedgerEntry record = ledgerRecordOf(item);
    const QList<UploadLedgerEntry> entries = LedgerInThisBoot::placed(ofRow);
    // A note's entries hold each text it went out with; the one of its words now is its own.
    const auto isOwn = [&record](const UploadLedgerEntry& entry) {
        return entry.kind == UploadLedgerEntry::Kind::Contact || entry.content == record.content;
    };
    for (const UploadLedgerEntry& entry : entries) {
        if (isOwn(entry) && entry.isHeldByServer()) {
            // Its level or state may have changed since its copy was made: the copy is read (and,
            // when the server did not name it, looked for) before the note leaves its queue.
            if (std::holds_alternative<TraceDetailEntity>(item))
                return Decision(Decision::Kind::ReadHeldCopy, {entry});
            return Decision(Decision::Kind::SettleHeld, {}, entry.serverId);
        }
    }
    for (const UploadLedgerEntry& entry : entries) {
        if (!isOwn(entry) && entry.isHeldByServer() && entry.serverId)
            return Decision(Decision::Kind::EditEarlierCopy, {}, entry.serverId);
    }
    QList<UploadLedgerEntry> open;
    std::copy_if(entries.cbegin(), entries.cend(), std::back_inserter(open),
                 [](const UploadLedgerEntry& entry) { return entry.hasUnanswered(); });
    // Earlier words the server confirmed without naming their copy: found, the note goes as an
    // edit of it.
    QList<UploadLedgerEntry> unnamed;
    std::copy_if(entries.cbegin(), entries.cend(), std::back_inserter(unnamed), [](const UploadLedgerEntry& entry) {
        return entry.isHeldByServer() && !entry.serverId && !entry.hasUnanswered();
    });
    if (open.isEmpty()) {
        if (unnamed.isEmpty())
            return Decision(Decision::Kind::Transmit);
        return Decision(Decision::Kind::LookUp, unnamed);
    }
    open.append(unnamed);
    // An app ended while the upload was on its way never marked the row; the ledger tells, and
    // the customer's page needs the mark to show the record once beside the server's copy.
    const bool marks = !std::visit([](const auto& waiting) { return waiting.sentUnanswered; }, item);
    for (const UploadLedgerEntry& entry : open) {
        if (!entry.hasUnanswered())
            continue;
        if (passLedger_->isOnItsWay(entry))
            return Decision(Decision::Kind::Wait, {entry}, std::nullopt, now, marks);
        if (ServerCopyFinder::mayStillBeActedOn(entry, now))
            return Decision(Decision::Kind::Wait, {entry}, std::nullopt, lateLimitOf(entry), marks);
    }
    return Decision(Decision::Kind::LookUp, open, std::nullopt, 0, marks);
}

void AsynQueueManagerStrategyA::decide(const Item& item, const QList<UploadLedgerEntry>& ofRow, Sent sent) {
    const Decision decision = decisionOf(item, ofRow, nowSeconds());
    if (decision.marks)
        markUnanswered(item, passContacts_, passNotes_);
    switch (decision.kind) {
    case Decision::Kind::ReadHeldCopy:
        qCInfo(lcUpload).noquote() << described(item) << "is on the server already; its copy is read"
                                   << "before it leaves its queue";
        lookUp(item, decision.entries, sent);
        return;
    case Decision::Kind::SettleHeld:
        qCInfo(lcUpload).noquote() << described(item) << "is on the server already - not sent again";
        settle(item, decision.copy, passContacts_, passNotes_, sent);
        return;
    case Decision::Kind::EditEarlierCopy:
        qCInfo(lcUpload).noquote() << described(item) << "goes as an edit of" << *decision.copy
                                   << ", the server's copy of its earlier words";
        sendAsEditOf(item, *decision.copy, sent);
        return;
    case Decision::Kind::Transmit:
        transmit(item, sent);
        return;
    case Decision::Kind::Wait:
        waitForLookUp(item, decision.entries.first(), decision.until, sent);
        return;
    case Decision::Kind::LookUp:
        lookUp(item, decision.entries, sent);
        return;
    }
}

void AsynQueueManagerStrategyA::waitForLookUp(const Item& item, const UploadLedgerEntry& entry, qint64 until,
                                              Sent sent) {
    qCInfo(lcUpload).noquote() << described(item) << "waits for the next pass: an upload that could leave a copy"
                               << "where the copy of" << entry.time << "lies may still be acted on";
    passLookUpsWaitUntil_ = std::min(passLookUpsWaitUntil_.value_or(until), until);
    sent(item, kWaitsForNextPass);
}

void AsynQueueManagerStrategyA::lookUp(const Item& item, const QList<UploadLedgerEntry>& open, Sent sent) {
    const qint64 cid = customerOf(item);
    std::shared_ptr<CustomerLookUp>& state = passLookUps_[cid];
    if (!state) {
        state = std::make_shared<CustomerLookUp>();
        state->cid = cid;
        readAndWeigh(cid, state);
    }
    if (state->done)
        concludeTogether(state, {{item, open, std::move(sent)}}, {}, nullptr);
    else
        state->waiting.append({item, open, std::move(sent)});
}

void AsynQueueManagerStrategyA::readAndWeigh(qint64 cid, const std::shared_ptr<CustomerLookUp>& state) {
    const qint64 readAt = nowSeconds();
    const qint64 sid = passUserId_;
    // The ledger is read after the timeline, so that it holds every upload whose copy the
    // timeline can hold. The weighing runs in the background: a customer may have hundreds of
    // records of one kind.
    auto read = [this, sid, readAt, state](const CustomerDetailEntity& customer) {
        auto weighAll = [this, sid, readAt, state, customer](const UploadLedger::Span& span) {
            Dispatch::background([sid, readAt, span, customer, dates = ServerClock::history(),
                                  done = guarded(this, [this, state, span](ServerCopyFinder::Weighing weighing,
                                                                           bool observedStamps,
                                                                           QHash<qint64, TraceDetailEntity> notes) {
                                      state->done = true;
                                      state->verdicts = std::move(weighing.verdicts);
                                      state->notes = std::move(notes);
                                      concludeTogether(state, std::exchange(state->waiting, {}),
                                                       {weighing.disproven, observedStamps}, &span);
                                  })] {
                // Weighed by time only as this boot's clock places them.
                const UploadLedger::Span weighable = LedgerInThisBoot::weighable(span);
                TimelineWeighing::Result weighed =
                    TimelineWeighing::weigh(customer, sid, weighable.entries, span.entries,
                                            {dates, ServerStampClock::history()}, readAt, weighable.coveredSince);
                // What it observed of the stamps is written with the verdicts.
                const bool observedStamps = ServerStampClock::add(weighed.stamps);
                ServerCopyFinder::Weighing all = std::move(weighed.weighing);
                QHash<qint64, TraceDetailEntity> notes;
                for (const TraceDetailEntity& note : customer.clienttracedetails)
                    notes.insert(note.ID, note);
                Dispatch::main([done, all, observedStamps, notes] { done(all, observedStamps, notes); });
            });
        };
        passLedger_->entriesOfCustomer(state->cid, this, std::move(weighAll));
    };
    auto unread = [this, state](const UploadFailure& failure) {
        state->done = true;
        state->failure = failure;
        concludeTogether(state, std::exchange(state->waiting, {}), {}, nullptr);
    };
    sender_->readCustomer(sid, cid, guarded(this, std::move(read)), guarded(this, std::move(unread)));
}

void AsynQueueManagerStrategyA::concludeTogether(const std::shared_ptr<CustomerLookUp>& state,
                                                 const QList<Waiting>& waiting, const Weighed& weighed,
                                                 const UploadLedger::Span* span) {
    if (!passLedger_) {
        for (const Waiting& each : waiting)
            each.sent(each.item, kWaitsForNextPass);
        return;
    }
    LookUpVerdicts verdicts;
    verdicts.disproven = weighed.disproven;
    // How the rows of the records that settle went, in the order of verdicts.settled: the pass's
    // records still to come are told first, so that they count in this pass before the record
    // it waits on lets it go on. Then what the others do.
    QList<std::pair<bool, std::function<void(bool kept)>>> settling;
    QList<std::function<void()>> after;
    const auto settles = [&](const Item& item, const Conclusion& conclusion, Sent sent, bool ahead) {
        qCInfo(lcUpload).noquote() << described(item) << "is on the server already"
                                   << (conclusion.copy ? QStringLiteral("as %1").arg(*conclusion.copy)
                                                       : QStringLiteral("on a copy not told from others of its kind"))
                                   << "- not sent again";
        verdicts.settled.append({item, conclusion.copy});
        settling.append({ahead, [item, conclusion, sent](bool kept) {
                             tellSettled(settledForm(item, conclusion.copy), kept, sent);
                         }});
    };
    const bool goesOn = mayPassSend();
    for (const Waiting& each : waiting) {
        if (!goesOn) {
            after.append([each] { each.sent(each.item, kWaitsForNextPass); });
            continue;
        }
        const Conclusion conclusion = conclusionOf(each.item, each.open, *state);
        verdicts.found.append(conclusion.found);
        if (conclusion.kind == Conclusion::Kind::Settles)
            settles(each.item, conclusion, each.sent, false);
        else
            after.append([this, each, conclusion] { follow(each.item, conclusion, each.sent); });
    }
    // The pass's records of the customer still to come settle with them, when this look-up
    // settles them now: their verdicts are the same, and one write holds them all.
    if (span && goesOn)
        settleAhead(state->cid, *span, *state, verdicts,
                    [&](const Item& item, const Conclusion& conclusion, Sent sent) {
                        settles(item, conclusion, std::move(sent), true);
                    });
    auto written = [settling, after](const QList<bool>& kept) {
        for (const bool ahead : {true, false}) {
            for (qsizetype i = 0; i < settling.size(); ++i) {
                if (settling.at(i).first == ahead)
                    settling.at(i).second(kept.value(i, true));
            }
        }
        for (const std::function<void()>& next : after)
            next();
    };
    if (verdicts.isEmpty() && !weighed.observedStamps) {
        written({});
        return;
    }
    passLedger_->writeLookUp(verdicts, this, std::move(written));
}

void AsynQueueManagerStrategyA::settleAhead(
    qint64 cid, const UploadLedger::Span& span, const CustomerLookUp& state, LookUpVerdicts& verdicts,
    const std::function<void(const Item&, const Conclusion&, Sent)>& settles) {
    const qint64 now = nowSeconds();
    passItems_.removeIf([&](const Item& item) {
        if (customerOf(item) != cid || isNoteEdit(item))
            return false;
        const UploadLedgerEntry record = ledgerRecordOf(item);
        if (!record.queueRow)
            return false;
        QList<UploadLedgerEntry> ofRow;
        std::copy_if(span.entries.cbegin(), span.entries.cend(), std::back_inserter(ofRow),
                     [&record](const UploadLedgerEntry& entry) {
                         return entry.kind == record.kind && entry.queueRow == record.queueRow;
                     });
        std::sort(ofRow.begin(), ofRow.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        const Decision decision = decisionOf(item, ofRow, now);
        if (decision.kind != Decision::Kind::LookUp)
            return false;
        const Conclusion conclusion = conclusionOf(item, decision.entries, state);
        if (conclusion.kind != Conclusion::Kind::Settles)
            return false;
        if (decision.marks)
            verdicts.unmarked.append(item);
        verdicts.found.append(conclusion.found);
        settles(item, conclusion, guarded(this, [this](const Item& settled, std::optional<UploadFailure> failure) {
                    if (failure)
                        return;
                    ++successNumber_;
                    announceAccepted(settled);
                }));
        return true;
    });
}

AsynQueueManagerStrategyA::Conclusion AsynQueueManagerStrategyA::conclusionOf(const Item& item,
                                                                              const QList<UploadLedgerEntry>& open,
                                                                              const CustomerLookUp& state) {
    if (state.failure) {
        // The customer forwarded or gone: what the server says to the record itself decides. A
        // refused session says nothing of the customer: the record waits, and the pass ends.
        Conclusion unread(state.failure->isCustomerGone() ? Conclusion::Kind::SendsToGoneCustomer
                                                          : Conclusion::Kind::Fails);
        unread.failure = state.failure;
        return unread;
    }
    if (isNoteEdit(item))
        return settlesOrEdits(item, std::get<TraceDetailEntity>(item).ID, state);
    const UploadLedgerEntry record = ledgerRecordOf(item);
    QList<std::pair<UploadLedgerEntry, ServerCopyFinder::Verdict>> verdicts;
    for (const UploadLedgerEntry& entry : open) {
        // A copy the server named for certain needs no weighing.
        const ServerCopyFinder::Verdict verdict =
            entry.isHeldByServer() && entry.serverId
                ? ServerCopyFinder::Verdict{ServerCopyFinder::Verdict::Kind::Stored, entry.serverId, std::nullopt}
                : state.verdicts.value(entry.id);
        if (verdict.waitUntil) {
            Conclusion waits(Conclusion::Kind::Waits);
            waits.waitedFor = entry;
            waits.until = *verdict.waitUntil;
            return waits;
        }
        verdicts.append({entry, verdict});
    }
    // Its own words first: an earlier text found too was edited into them on the server.
    std::stable_sort(verdicts.begin(), verdicts.end(), [&record](const auto& a, const auto& b) {
        return a.first.sameKindAs(record) && !b.first.sameKindAs(record);
    });
    // Stored, but on a copy the look-up could not single out: the ledger keeps it found without
    // a name, and every later look-up weighs its copy by time.
    bool ownStoredUnnamed = false;
    QList<std::pair<qint64, std::optional<qint64>>> found;
    for (const auto& [entry, verdict] : verdicts) {
        if (verdict.kind != ServerCopyFinder::Verdict::Kind::Stored)
            continue;
        if (!entry.isHeldByServer())
            found.append({entry.id, verdict.copy});
        if (verdict.copy) {
            Conclusion named = settlesOrEdits(item, *verdict.copy, state);
            named.found = found;
            return named;
        }
        ownStoredUnnamed = ownStoredUnnamed || entry.sameKindAs(record);
    }
    const bool ownHeld =
        ownStoredUnnamed || std::any_of(open.cbegin(), open.cend(), [&record](const UploadLedgerEntry& entry) {
            return entry.isHeldByServer() && entry.sameKindAs(record);
        });
    Conclusion unnamed(ownHeld ? Conclusion::Kind::Settles : Conclusion::Kind::SendsAgain);
    unnamed.found = found;
    return unnamed;
}

AsynQueueManagerStrategyA::Conclusion AsynQueueManagerStrategyA::settlesOrEdits(const Item& item, qint64 copy,
                                                                                const CustomerLookUp& state) {
    const auto* note = std::get_if<TraceDetailEntity>(&item);
    const bool asItIs = !note || showsAsItIs(state.notes, copy, *note);
    return Conclusion(asItIs ? Conclusion::Kind::Settles : Conclusion::Kind::SendsAsEdit, copy);
}

void AsynQueueManagerStrategyA::follow(const Item& item, const Conclusion& conclusion, Sent sent) {
    if (!mayPassSend()) {
        sent(item, kWaitsForNextPass);
        return;
    }
    switch (conclusion.kind) {
    case Conclusion::Kind::Waits:
        waitForLookUp(item, conclusion.waitedFor, conclusion.until, sent);
        return;
    case Conclusion::Kind::Fails:
        qCInfo(lcUpload).noquote() << described(item) << "stays queued: its customer's timeline could not be read,"
                                   << "code" << conclusion.failure->code;
        sent(item, *conclusion.failure);
        return;
    case Conclusion::Kind::SendsToGoneCustomer:
        qCInfo(lcUpload).noquote() << described(item) << "is sent again: the server did not give its customer's"
                                   << "timeline, code" << conclusion.failure->code;
        transmit(item, sent, std::nullopt, true);
        return;
    case Conclusion::Kind::Settles:
        settle(item, conclusion.copy, passContacts_, passNotes_, sent);
        return;
    case Conclusion::Kind::SendsAsEdit:
        qCInfo(lcUpload).noquote() << described(item) << "goes as an edit of" << *conclusion.copy
                                   << ", the server's copy of it, which shows other words, level or state";
        sendAsEditOf(item, *conclusion.copy, sent);
        return;
    case Conclusion::Kind::SendsAgain:
        qCInfo(lcUpload).noquote() << described(item)
                                   << "is sent again: the server's copies do not show it for certain";
        transmit(item, sent);
        return;
    }
}

void AsynQueueManagerStrategyA::sendAsEditOf(const Item& item, qint64 copy, Sent sent) {
    TraceDetailEntity edit = std::get<TraceDetailEntity>(item);
    const qint64 row = rowOf(edit);
    if (edit.ID == copy || row <= 0) {
        transmit(item, sent, copy);
        return;
    }
    // Its row is an edit of the copy before the edit goes: whatever becomes of this upload, the
    // next pass sends the row's words there.
    edit.ID = copy;
    passNotes_->markEditOf(row, copy, this, [this, edit, copy, sent](bool marked) {
        if (!marked) {
            sent(edit, kWaitsForNextPass);
            return;
        }
        transmit(edit, sent, copy);
    });
}

void AsynQueueManagerStrategyA::transmit(const Item& queued, Sent sent, std::optional<qint64> editOf,
                                         bool customerGone) {
    const Item item = editOf ? asEditOf(queued, *editOf) : queued;
    // An accepted record leaves the queue it was read from by its own row, as it was read, even
    // when the worker is gone by the time the answer comes.
    auto request = [sender = sender_, queued, item, editOf, contacts = passContacts_, notes = passNotes_,
                    userId = passUserId_, sent, customerGone](LedgeredUpload::Finish finish) {
        // The user changed while the ledger was written, or the server refused the session: the
        // request would go out under another's session, or under none that it takes. The record
        // waits in its user's queue.
        if (!UploadSession::admits(userId)) {
            finish(UploadLedger::Answer::NotStored, std::nullopt);
            sent(item, kWaitsForNextPass);
            return;
        }
        auto accepted = [queued, editOf, contacts, notes, sent, finish](std::optional<qint64> serverID) {
            finish(UploadLedger::Answer::Confirmed, serverID);
            settle(queued, serverID ? serverID : editOf, contacts, notes, sent);
        };
        auto failed = [item, contacts, notes, sent, finish, customerGone](const UploadFailure& failure) {
            const UploadLedger::Answer answer = LedgeredUpload::answerOf(failure);
            finish(answer, std::nullopt);
            if (failure.isSessionRefused()) {
                logSessionRefused(item, failure);
            } else if (failure.isRecordRefused() && customerGone) {
                RefusalLog::write(lcUpload(), kRefusalSource,
                                  QStringLiteral("%1 was not accepted (code %2) and its customer is no longer "
                                                 "the salesperson's; it leaves its queue")
                                      .arg(described(item))
                                      .arg(failure.code));
                drop(item, contacts, notes);
            } else if (failure.isRecordRefused()) {
                RefusalLog::write(lcUpload(), kRefusalSource,
                                  QStringLiteral("%1 was not accepted (code %2); it stays queued")
                                      .arg(described(item))
                                      .arg(failure.code));
            } else if (answer == UploadLedger::Answer::Unknown) {
                markUnanswered(item, contacts, notes);
            }
            sent(item, failure);
        };
        if (const auto* record = std::get_if<ContactInfoData>(&item)) {
            sender->sendContact(
                *record, LedgeredUpload::intervalSince(*record), [accepted] { accepted(std::nullopt); },
                failed);
            return;
        }
        const TraceDetailEntity& note = std::get<TraceDetailEntity>(item);
        sender->sendNote(
            userId, note, LedgeredUpload::intervalSince(note),
            [accepted](const std::optional<AddTraceDetailEntity>& added) {
                // Accepted is accepted: a reply without the server's id must not send the note
                // again on every pass.
                accepted(added && added->isStored() ? added->ID : std::nullopt);
            },
            failed);
    };
    LedgeredUpload::start(passLedger_, ledgerRecordOf(item), std::move(request),
                          [item, sent] { sent(item, kWaitsForNextPass); });
}

AsynQueueManagerStrategyA::Item AsynQueueManagerStrategyA::settledForm(const Item& item,
                                                                      std::optional<qint64> serverID) {
    if (!serverID || !std::holds_alternative<TraceDetailEntity>(item))
        return item;
    TraceDetailEntity accepted = std::get<TraceDetailEntity>(item);
    accepted.ID = *serverID;
    return accepted;
}

void AsynQueueManagerStrategyA::tellSettled(const Item& record, bool kept, const Sent& sent) {
    if (kept) {
        qCInfo(lcUpload).noquote() << described(record) << "changed while it was on its way; its new form"
                                   << "waits for the next pass";
        sent(record, kWaitsForNextPass);
        return;
    }
    if (const auto* note = std::get_if<TraceDetailEntity>(&record))
        post(kBackGroundUploadNotesSuccessNotification, QVariant::fromValue(*note));
    sent(record, std::nullopt);
}

void AsynQueueManagerStrategyA::settle(const Item& item, std::optional<qint64> serverID,
                                       const std::shared_ptr<ContactQueueDB>& contacts,
                                       const std::shared_ptr<TraceDB>& notes, Sent sent) {
    // The row leaves only as it was read. A note edited since stays queued as an edit of the
    // server's copy when its id is known (else the ledger tells the next pass what the server
    // holds); the pass goes on, and the record is announced, once its row is gone or marked: an
    // observer may close the file.
    const Item record = settledForm(item, serverID);
    auto settled = [sent, serverID, notes, record](bool kept) {
        if (kept && std::holds_alternative<TraceDetailEntity>(record) && serverID) {
            notes->markEditOf(rowOf(std::get<TraceDetailEntity>(record)), *serverID, nullptr,
                              [sent, record](bool) { tellSettled(record, true, sent); });
            return;
        }
        tellSettled(record, kept, sent);
    };
    if (const auto* contact = std::get_if<ContactInfoData>(&item)) {
        if (rowOf(*contact) > 0)
            contacts->deleteContactDataUnlessChanged(*contact, nullptr, settled);
        else
            sent(item, std::nullopt);
        return;
    }
    const TraceDetailEntity& read = std::get<TraceDetailEntity>(item);
    if (rowOf(read) > 0) {
        notes->deleteDataUnlessChanged(read, nullptr, settled);
        return;
    }
    tellSettled(record, false, sent);
}

void AsynQueueManagerStrategyA::drop(const Item& item, const std::shared_ptr<ContactQueueDB>& contacts,
                                     const std::shared_ptr<TraceDB>& notes) {
    if (const auto* record = std::get_if<ContactInfoData>(&item)) {
        if (rowOf(*record) > 0)
            contacts->deleteContactData(rowOf(*record), nullptr, nullptr);
    } else if (const qint64 row = rowOf(std::get<TraceDetailEntity>(item)); row > 0) {
        notes->deleteDataWithID(row, nullptr, nullptr);
    }
}

void AsynQueueManagerStrategyA::markUnanswered(const Item& item,
                                               const std::shared_ptr<ContactQueueDB>& contacts,
                                               const std::shared_ptr<TraceDB>& notes) {
    qCInfo(lcUpload).noquote() << described(item)
                               << "went out unanswered; the server is asked for it before it"
                               << "goes again";
    const bool marked = std::visit([](const auto& record) { return record.sentUnanswered; }, item);
    if (marked)
        return;
    if (const auto* record = std::get_if<ContactInfoData>(&item)) {
        if (rowOf(*record) > 0)
            contacts->markSentUnanswered(rowOf(*record), nullptr, nullptr);
        return;
    }
    if (const qint64 row = rowOf(std::get<TraceDetailEntity>(item)); row > 0)
        notes->markSentUnanswered(row, nullptr, nullptr);
}

bool AsynQueueManagerStrategyA::mayPassSend() const {
    return UploadSession::admits(passUserId_);
}

void AsynQueueManagerStrategyA::endPass() {
    isUploading_ = false;
    lookUpsWaitUntil_ = passLookUpsWaitUntil_;
    passItems_.clear();
    passLookUps_.clear();
    passContacts_.reset();
    passNotes_.reset();
    passLedger_.reset();
    notifyFinish();
    if (successNumber_ > 0) {
        successNumber_ = 0;
        post(kContactSuccessDeletePendingNotification);
    }
}
