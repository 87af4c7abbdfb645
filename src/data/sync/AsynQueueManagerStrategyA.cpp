#include "data/sync/AsynQueueManagerStrategyA.h"

#include "data/net/UserInfo.h"
#include "data/net/ZRHttpError.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"
#include "data/sync/LedgeredUpload.h"
#include "data/sync/RequestUploadSender.h"
#include "data/sync/ServerCopyFinder.h"
#include "data/sync/SyncNotifications.h"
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

qint64 customerOf(const ContactInfoData& record) {
    return record.cid;
}
qint64 customerOf(const TraceDetailEntity& note) {
    return note.customerID;
}

// Not a request's code: the record waits for the next pass, and the pass goes on.
constexpr qint64 kWaitsForNextPass = -1;

// An edit of a note the server stores: it changes that note however often it arrives.
bool isNoteEdit(const std::variant<ContactInfoData, TraceDetailEntity>& item) {
    const auto* note = std::get_if<TraceDetailEntity>(&item);
    return note && note->ID >= 1;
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

std::optional<qint64> signedInUserId() {
    const std::optional<MUserInfo> user = UserInfo::User();
    return user ? user->userId : std::nullopt;
}

// Whole seconds since the record was made; 0 for a time ahead of the clock.
qint64 intervalSince(qint64 time) {
    return std::max<qint64>(0, Clock::currentMSecs() / 1000 - time);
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

bool AsynQueueManagerStrategyA::isNetWorkError(qint64 code) {
    switch (code) {
    case 0:
    case ZRHttpError::TimedOut:
    case ZRHttpError::CannotConnectToHost:
    case ZRHttpError::NetworkConnectionLost:
    case ZRHttpError::NotConnectedToInternet:
    case ZRHttpError::BadServerResponse:
        return true;
    default:
        return false;
    }
}

bool AsynQueueManagerStrategyA::isUnreachable(qint64 code) {
    switch (code) {
    case ZRHttpError::TimedOut:
    case ZRHttpError::CannotConnectToHost:
    case ZRHttpError::NetworkConnectionLost:
    case ZRHttpError::NotConnectedToInternet:
        return true;
    default:
        return false;
    }
}

bool AsynQueueManagerStrategyA::isOutcomeUnknown(qint64 code) {
    switch (code) {
    case ZRHttpError::TimedOut:
    case ZRHttpError::NetworkConnectionLost:
    case ZRHttpError::Cancelled:
        return true;
    default:
        return false;
    }
}

void AsynQueueManagerStrategyA::uploadContactInfoRightNow(const ContactInfoData& record,
                                                          const CustomerBookEntity& entry) {
    // The queue and ledger of the user who made the record, even if the answer comes after
    // sign-out.
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    const std::shared_ptr<ContactQueueDB> contacts = database->contactQueueDB();
    auto send = [sender = sender_, record, entry, contacts](LedgeredUpload::Finish finish) {
        sender->sendContact(
            record, 0,
            [finish, entry] {
                ReportManager::r_Event_Processed_T();
                finish(UploadLedger::Answer::Confirmed, std::nullopt);
                post(kUploadRightNowSuccessNotification, QVariant::fromValue(entry));
            },
            [finish, record, contacts](qint64 code) {
                ReportManager::r_Event_Processed_F();
                // A cancelled upload may have reached the server as much as one that timed out:
                // it waits in the queue with them.
                if (!isNetWorkError(code) && !isOutcomeUnknown(code)) {
                    finish(LedgeredUpload::answerOf(code), std::nullopt);
                    RefusalLog::write(lcUpload(), kRefusalSource,
                                      QStringLiteral("%1 was not accepted (code %2); it is not queued")
                                          .arg(described(record))
                                          .arg(code));
                    return;
                }
                ContactInfoData queued = record;
                queued.errorcode = code;
                queued.sentUnanswered = isOutcomeUnknown(code);
                contacts->insertContactData(queued, nullptr, [queued, finish, code](qint64 rowID) {
                    finish(LedgeredUpload::answerOf(code), rowID > 0 ? std::optional<qint64>(rowID) : std::nullopt);
                    // Kept nowhere: the salesperson hears it now, while they still remember the
                    // call, and no line is marked as waiting for an upload that will never come.
                    if (rowID < 0) {
                        AlertPresenter::current()->show(
                            {QString(), kContactNotSavedText, {QStringLiteral("确定")}}, nullptr);
                        return;
                    }
                    post(kHandleOrderErrorNotification, QVariant::fromValue(queued));
                });
            });
    };
    LedgeredUpload::start(database->uploadLedger(), LedgeredUpload::recordOf(record), std::move(send));
}

void AsynQueueManagerStrategyA::startUploadTimer() {
    if (isTimerWoking_) {
        notifyFinish();
        return;
    }
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    auto start = guarded(this, [this](bool waiting) {
        if (!waiting) {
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
    // the main thread in the order they were queued: the contact records first.
    auto waitingContacts = std::make_shared<qint64>(0);
    database->contactQueueDB()->getAllContactData(
        context, [waitingContacts](const ContactQueueDB::Records& contacts) { *waitingContacts = contacts.size(); });
    database->traceDB()->getAllData(context, [waitingContacts, done = std::move(done)](const TraceDB::Notes& notes) {
        done(*waitingContacts + notes.size());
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
    if (!userId) {
        return false;
    }
    isUploading_ = true;
    passUserId_ = *userId;
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    passContacts_ = database->contactQueueDB();
    passNotes_ = database->traceDB();
    passLedger_ = database->uploadLedger();
    auto passOn = [this, run = std::move(run)](Items items) { run(withoutHeldNotes(std::move(items))); };
    Dispatch::background([run = guarded(this, std::move(passOn)), contacts = passContacts_, notes = passNotes_,
                          ledger = passLedger_, now = Clock::currentMSecs() / 1000] {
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

void AsynQueueManagerStrategyA::holdNote(qint64 queueRowID) {
    heldNotes_.insert(queueRowID);
}

void AsynQueueManagerStrategyA::releaseNote(qint64 queueRowID) {
    heldNotes_.remove(queueRowID);
}

AsynQueueManagerStrategyA::Items AsynQueueManagerStrategyA::withoutHeldNotes(Items items) const {
    items.removeIf([this](const Item& item) {
        const auto* note = std::get_if<TraceDetailEntity>(&item);
        return note && note->queueRowID && heldNotes_.contains(*note->queueRowID);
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
    // another's; the records wait in their user's queue for that user's next pass.
    if (!isPassUserSignedIn()) {
        endPass();
        return;
    }
    send(passItems_.takeFirst(), guarded(this, [this](const Item& item, std::optional<qint64> failure) {
             if (failure) {
                 // Without a server every other record would wait out the same failure.
                 if (isUnreachable(*failure))
                     passItems_.clear();
                 uploadNext();
                 return;
             }
             ++successNumber_;
             uploadNext();
             if (const auto* record = std::get_if<ContactInfoData>(&item))
                 post(kHandleOrderRightNotification, QVariant::fromValue(*record));
             else
                 post(kHandleTraceRightNotification, QVariant::fromValue(std::get<TraceDetailEntity>(item)));
         }));
}

void AsynQueueManagerStrategyA::uploadAll(const Items& items) {
    if (items.isEmpty() || !isPassUserSignedIn()) {
        endPass();
        return;
    }
    notifyStart();
    sumUploaded_ = items.size();
    curUploaded_ = 0;
    for (const Item& item : items) {
        send(item, guarded(this, [this](const Item&, std::optional<qint64>) {
                 if (++curUploaded_ == sumUploaded_)
                     endPass();
             }));
    }
}

void AsynQueueManagerStrategyA::send(const Item& item, Sent sent) {
    const UploadLedgerEntry record = ledgerRecordOf(item);
    if (isNoteEdit(item) || !record.queueRow) {
        transmit(item, std::move(sent));
        return;
    }
    auto decide = [this, item, sent](const std::optional<UploadLedgerEntry>& entry) {
        if (!isPassUserSignedIn()) {
            sent(item, kWaitsForNextPass);
            return;
        }
        // Never sent, or only refused: nothing of it can be on the server.
        if (!entry || entry->sends == 0) {
            transmit(item, sent);
            return;
        }
        if (entry->confirmed) {
            qCInfo(lcUpload).noquote() << described(item) << "was confirmed by the server - not sent again";
            sent(settle(item, std::nullopt, passContacts_, passNotes_), std::nullopt);
            return;
        }
        if (ServerCopyFinder::mayStillBeActedOn({*entry}, Clock::currentMSecs() / 1000)) {
            qCInfo(lcUpload).noquote() << described(item)
                                       << "waits for the next pass: its last upload may still be acted on";
            sent(item, kWaitsForNextPass);
            return;
        }
        lookUp(item, *entry, sent);
    };
    passLedger_->entryOf(record.kind, *record.queueRow, record.content, this, std::move(decide));
}

void AsynQueueManagerStrategyA::lookUp(const Item& item, const UploadLedgerEntry& entry, Sent sent) {
    // A copy of an upload still on its way may or may not be on the timeline yet.
    auto onItsWay = [this, item, entry, sent] {
        if (!passLedger_->isOnItsWay(entry))
            return false;
        qCInfo(lcUpload).noquote() << described(item)
                                   << "waits for the next pass: an upload of its kind is on its way";
        sent(item, kWaitsForNextPass);
        return true;
    };
    if (onItsWay())
        return;
    auto read = [this, item, entry, sent, onItsWay](const CustomerDetailEntity& customer) {
        if (onItsWay())
            return;
        // The ledger is read after the timeline, so that it holds every upload whose copy the
        // timeline can hold.
        passLedger_->spanOf(entry, ServerCopyFinder::firstNeeded(entry.time), ServerCopyFinder::lastNeeded(entry.time),
                            this, [this, item, entry, sent, onItsWay, customer](const UploadLedger::Span& span) {
                                if (!onItsWay())
                                    settleFound(item, entry, customer, span, sent);
                            });
    };
    auto unread = [item, sent](qint64 code) {
        qCInfo(lcUpload).noquote() << described(item)
                                   << "stays queued: its customer's timeline could not be read, code" << code;
        sent(item, code);
    };
    sender_->readCustomer(passUserId_, entry.cid, guarded(this, std::move(read)), std::move(unread));
}

void AsynQueueManagerStrategyA::settleFound(const Item& item, const UploadLedgerEntry& entry,
                                            const CustomerDetailEntity& customer, const UploadLedger::Span& span,
                                            Sent sent) {
    const auto now = std::find_if(span.entries.cbegin(), span.entries.cend(),
                                  [&](const UploadLedgerEntry& each) { return each.id == entry.id; });
    if (now == span.entries.cend() || span.coveredSince > ServerCopyFinder::firstNeeded(entry.time)) {
        qCInfo(lcUpload).noquote() << described(item)
                                   << "is sent again: the ledger does not reach back far enough to tell";
        transmit(item, sent);
        return;
    }
    if (now->confirmed) {
        sent(settle(item, std::nullopt, passContacts_, passNotes_), std::nullopt);
        return;
    }
    // A copy that comes after the timeline was read would be missed.
    if (ServerCopyFinder::mayStillBeActedOn(span.entries, Clock::currentMSecs() / 1000)) {
        qCInfo(lcUpload).noquote() << described(item)
                                   << "waits for the next pass: an upload of its kind may still be acted on";
        sent(item, kWaitsForNextPass);
        return;
    }
    const std::optional<qint64> copy =
        ServerCopyFinder::copyOf(ServerCopyFinder::copiesOf(customer, passUserId_, *now), span.entries, *now);
    if (!copy || !now->isUnanswered()) {
        transmit(item, sent);
        return;
    }
    qCInfo(lcUpload).noquote() << described(item) << "is on the server already, as" << *copy << "- not sent again";
    passLedger_->confirm(now->id);
    sent(settle(item, copy, passContacts_, passNotes_), std::nullopt);
}

void AsynQueueManagerStrategyA::transmit(const Item& item, Sent sent) {
    // An accepted record leaves the queue it was read from by its own row, even when the
    // worker is gone by the time the answer comes.
    auto request = [sender = sender_, item, contacts = passContacts_, notes = passNotes_, userId = passUserId_,
                    sent](LedgeredUpload::Finish finish) {
        // The user changed while the ledger was written: the request would go out under
        // another's session. The record waits in its user's queue.
        if (signedInUserId() != userId) {
            finish(UploadLedger::Answer::NotStored, std::nullopt);
            sent(item, kWaitsForNextPass);
            return;
        }
        auto accepted = [item, contacts, notes, sent, finish](std::optional<qint64> serverID) {
            finish(UploadLedger::Answer::Confirmed, std::nullopt);
            sent(settle(item, serverID, contacts, notes), std::nullopt);
        };
        auto failed = [item, contacts, notes, sent, finish](qint64 code) {
            finish(LedgeredUpload::answerOf(code), std::nullopt);
            if (isOutcomeUnknown(code)) {
                markUnanswered(item, contacts, notes);
            } else if (!isNetWorkError(code)) {
                RefusalLog::write(lcUpload(), kRefusalSource,
                                  QStringLiteral("%1 was not accepted (code %2); it stays queued")
                                      .arg(described(item))
                                      .arg(code));
            }
            sent(item, code);
        };
        if (const auto* record = std::get_if<ContactInfoData>(&item)) {
            sender->sendContact(
                *record, intervalSince(record->time), [accepted] { accepted(std::nullopt); }, failed);
            return;
        }
        const TraceDetailEntity& note = std::get<TraceDetailEntity>(item);
        sender->sendNote(
            userId, note, intervalSince(note.time),
            [accepted](const std::optional<AddTraceDetailEntity>& added) {
                // Accepted is accepted: a reply without the server's id must not send the note
                // again on every pass.
                accepted(added && added->isStored() ? added->ID : std::nullopt);
            },
            failed);
    };
    if (isNoteEdit(item)) {
        request([](UploadLedger::Answer, std::optional<qint64>) {});
        return;
    }
    LedgeredUpload::start(passLedger_, ledgerRecordOf(item), std::move(request));
}

AsynQueueManagerStrategyA::Item
AsynQueueManagerStrategyA::settle(const Item& item, std::optional<qint64> serverID,
                                  const std::shared_ptr<ContactQueueDB>& contacts,
                                  const std::shared_ptr<TraceDB>& notes) {
    if (const auto* record = std::get_if<ContactInfoData>(&item)) {
        if (rowOf(*record) > 0)
            contacts->deleteContactData(rowOf(*record), nullptr, nullptr);
        return item;
    }
    TraceDetailEntity accepted = std::get<TraceDetailEntity>(item);
    if (serverID)
        accepted.ID = *serverID;
    post(kBackGroundUploadNotesSuccessNotification, QVariant::fromValue(accepted));
    if (rowOf(accepted) > 0)
        notes->deleteDataWithID(rowOf(accepted), nullptr, nullptr);
    return accepted;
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

bool AsynQueueManagerStrategyA::isPassUserSignedIn() const {
    return signedInUserId() == passUserId_;
}

void AsynQueueManagerStrategyA::endPass() {
    isUploading_ = false;
    passItems_.clear();
    passContacts_.reset();
    passNotes_.reset();
    passLedger_.reset();
    notifyFinish();
    if (successNumber_ > 0) {
        successNumber_ = 0;
        post(kContactSuccessDeletePendingNotification);
    }
}
