#include "data/sync/AsynQueueManagerStrategyA.h"

#include "data/net/UserInfo.h"
#include "data/net/ZRHttpError.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"
#include "data/sync/RequestUploadSender.h"
#include "data/sync/SyncNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/MainThreadInstance.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertPresenter.h"
#include "util/ReportManager.h"

#include <algorithm>

namespace {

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

void AsynQueueManagerStrategyA::uploadContactInfoRightNow(const ContactInfoData& record,
                                                          const CustomerBookEntity& entry) {
    // The queue of the user who made the record, even if the answer comes after sign-out.
    const std::shared_ptr<ContactQueueDB> contacts = DBHelper::sharedInstance()->contactQueueDB();
    const QPointer<AsynQueueManagerStrategyA> self(this);
    sender_->sendContact(
        record, 0,
        [entry] {
            ReportManager::r_Event_Processed_T();
            post(kUploadRightNowSuccessNotification, QVariant::fromValue(entry));
        },
        [self, record, contacts](qint64 code) {
            ReportManager::r_Event_Processed_F();
            if (!isNetWorkError(code)) {
                return;
            }
            ContactInfoData queued = record;
            queued.errorcode = code;
            contacts->insertContactData(queued, self, [queued](qint64 rowID) {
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
    auto passOn = [this, run = std::move(run)](Items items) { run(withoutHeldNotes(std::move(items))); };
    Dispatch::background([run = guarded(this, std::move(passOn)), contacts = passContacts_, notes = passNotes_] {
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
    // An accepted record leaves the queue it was read from by its own row, even when the
    // worker is gone by the time the answer comes.
    if (const auto* record = std::get_if<ContactInfoData>(&item)) {
        sender_->sendContact(
            *record, intervalSince(record->time),
            [record = *record, contacts = passContacts_, sent] {
                if (rowOf(record) > 0)
                    contacts->deleteContactData(rowOf(record), nullptr, nullptr);
                sent(record, std::nullopt);
            },
            [record = *record, sent](qint64 code) { sent(record, code); });
        return;
    }
    const TraceDetailEntity& note = std::get<TraceDetailEntity>(item);
    sender_->sendNote(
        passUserId_, note, intervalSince(note.time),
        [note, notes = passNotes_, sent](const std::optional<AddTraceDetailEntity>& added) {
            // Accepted is accepted: a reply without the server's id must not send the note
            // again on every pass.
            TraceDetailEntity accepted = note;
            if (added && added->isStored())
                accepted.ID = *added->ID;
            post(kBackGroundUploadNotesSuccessNotification, QVariant::fromValue(accepted));
            if (rowOf(accepted) > 0)
                notes->deleteDataWithID(rowOf(accepted), nullptr, nullptr);
            sent(accepted, std::nullopt);
        },
        [note, sent](qint64 code) { sent(note, code); });
}

bool AsynQueueManagerStrategyA::isPassUserSignedIn() const {
    return signedInUserId() == passUserId_;
}

void AsynQueueManagerStrategyA::endPass() {
    isUploading_ = false;
    passItems_.clear();
    passContacts_.reset();
    passNotes_.reset();
    notifyFinish();
    if (successNumber_ > 0) {
        successNumber_ = 0;
        post(kContactSuccessDeletePendingNotification);
    }
}
