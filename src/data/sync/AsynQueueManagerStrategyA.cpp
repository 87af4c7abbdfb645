#include "data/sync/AsynQueueManagerStrategyA.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/sync/SyncNotifications.h"
#include "platform/foundation/MainThreadInstance.h"
#include "data/store/TraceDB.h"
#include "data/net/UserInfo.h"
#include "data/sync/RequestUploadSender.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "shell/util/ReportManager.h"

#include <algorithm>

namespace {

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
    return mainThreadInstance<AsynQueueManagerStrategyA>();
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
    case -1001:
    case -1004:
    case -1005:
    case -1009:
    case -1011:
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
            contacts->insertContactData(queued, self, [queued](qint64) {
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
    const std::optional<qint64> userId = signedInUserId();
    if (!userId) {
        stopUploadTimer();
        notifyFinish();
        return;
    }
    isUploading_ = true;
    passUserId_ = *userId;
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    passContacts_ = database->contactQueueDB();
    passNotes_ = database->traceDB();
    auto upload = guarded(this, [this](const QList<ContactInfoData>& waitingContacts,
                                       const QList<TraceDetailEntity>& waitingNotes) {
        circleUploadContactedInfoOneByOne(waitingContacts, waitingNotes);
    });
    Dispatch::background([upload, contacts = passContacts_, notes = passNotes_] {
        QList<ContactInfoData> waitingContacts = contacts->getAllContactData();
        QList<TraceDetailEntity> waitingNotes = notes->getAllData();
        Dispatch::main([upload, waitingContacts, waitingNotes] { upload(waitingContacts, waitingNotes); });
    });
}

void AsynQueueManagerStrategyA::circleUploadContactedInfoOneByOne(const QList<ContactInfoData>& contacts,
                                                                  const QList<TraceDetailEntity>& notes) {
    if (contacts.isEmpty() && notes.isEmpty()) {
        isUploading_ = false;
        stopUploadTimer();
        notifyFinish();
        return;
    }
    notifyStart();
    passItems_.clear();
    for (const ContactInfoData& record : contacts)
        passItems_.append(record);
    for (const TraceDetailEntity& note : notes)
        passItems_.append(note);
    // Oldest first; records of the same second in the order they were queued.
    std::stable_sort(passItems_.begin(), passItems_.end(), [](const Item& a, const Item& b) {
        const auto key = [](const Item& item) {
            return std::visit([](const auto& record) { return std::pair(timeOf(record), rowOf(record)); },
                              item);
        };
        return key(a) < key(b);
    });
    uploadNext();
}

void AsynQueueManagerStrategyA::uploadNext() {
    if (passItems_.isEmpty()) {
        endPass();
        return;
    }
    // After sign-out the requests would go out without a session; the records wait in their
    // user's queue for the next sign-in.
    if (signedInUserId() != passUserId_) {
        passItems_.clear();
        endPass();
        return;
    }
    const Item item = passItems_.takeFirst();
    if (const auto* record = std::get_if<ContactInfoData>(&item)) {
        uploadContact(*record, intervalSince(record->time));
    } else {
        const TraceDetailEntity& note = std::get<TraceDetailEntity>(item);
        uploadNote(note, intervalSince(note.time));
    }
}

void AsynQueueManagerStrategyA::uploadContact(const ContactInfoData& record, qint64 interval) {
    sender_->sendContact(
        record, interval,
        guarded(this,
                [this, record] {
                    passContacts_->deleteContactDataWith(record, nullptr, nullptr);
                    ++successNumber_;
                    uploadNext();
                    post(kHandleOrderRightNotification, QVariant::fromValue(record));
                }),
        guarded(this, [this](qint64) { uploadNext(); }));
}

void AsynQueueManagerStrategyA::uploadNote(TraceDetailEntity note, qint64 interval) {
    sender_->sendNote(
        passUserId_, note, interval,
        guarded(this,
                [this, note](const std::optional<AddTraceDetailEntity>& added) mutable {
                    // Without an id the server did not store the note: it waits for the next pass.
                    if (!added || !added->isStored()) {
                        uploadNext();
                        return;
                    }
                    note.ID = *added->ID;
                    post(kBackGroundUploadNotesSuccessNotification, QVariant::fromValue(note));
                    passNotes_->deleteDataWithData(note, nullptr, nullptr);
                    ++successNumber_;
                    uploadNext();
                    post(kHandleTraceRightNotification, QVariant::fromValue(note));
                }),
        guarded(this, [this] { uploadNext(); }));
}

void AsynQueueManagerStrategyA::endPass() {
    isUploading_ = false;
    passContacts_.reset();
    passNotes_.reset();
    notifyFinish();
    if (successNumber_ > 0) {
        successNumber_ = 0;
        post(kContactSuccessDeletePendingNotification);
    }
}
