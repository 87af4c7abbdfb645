#pragma once

#include "data/sync/AsynQueueManagerBase.h"
#include "data/sync/AsynQueueManagerStrategyADelegate.h"
#include "data/sync/UploadSender.h"
#include "platform/ui/WeakDelegate.h"
#include "detail/TraceDetailEntity.h"

#include <QList>
#include <QObject>

#include <memory>
#include <variant>

class ContactQueueDB;
class Timer;
class TraceDB;

// The upload worker: the one object that sends waiting contact records and follow-up notes.
//
// A contact record just made is sent at once; when that fails for lack of a network it joins
// the contact queue and "kNotification_HandleOrderError" is posted, a refusal by the server
// drops it. While records wait, a repeating timer (120 s, and once at once when it starts)
// starts a pass: both queues are read and sent one record at a time, oldest first; each record
// the server accepts is deleted from its queue by its own row, a failed one stays for the next
// pass. A note the server answers without a stored id (below 1) stays queued too. A pass sends
// each record once, and stops, leaving the rest queued, when its user is no longer signed in.
//
// Records go out through its sender, the API's requests unless another is given. The pass
// timer is the foundation's Timer, which tests drive through the Clock.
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

    void uploadContactInfoRightNow(const ContactInfoData& record, const CustomerBookEntity& entry) override;
    // Starts the timer when records wait; with none, or when it already runs, the delegate is
    // told the work is finished.
    void startUploadTimer() override;
    // Stops the timer; a running pass goes on.
    void stopUploadTimer() override;
    // Reads both queues on their database's queue, never on the caller's thread.
    void getAsynQueueCount(QObject* context, std::function<void(qint64)> done) override;

    bool isUploading() const { return isUploading_; }
    bool isTimerWoking() const { return isTimerWoking_; }

    // Codes of a failure for lack of a network (0 and the URL-loading codes -1001, -1004,
    // -1005, -1009, -1011): the record waits for a later try.
    static bool isNetWorkError(qint64 code);

private:
    using Item = std::variant<ContactInfoData, TraceDetailEntity>;

    void checkNeedStartUploadWorker();
    void circleUploadContactedInfoOneByOne(const QList<ContactInfoData>& contacts,
                                           const QList<TraceDetailEntity>& notes);
    void uploadNext();
    void uploadContact(const ContactInfoData& record, qint64 interval);
    void uploadNote(TraceDetailEntity note, qint64 interval);
    void endPass();
    void notifyStart();
    void notifyFinish();

    WeakDelegate<AsynQueueManagerStrategyADelegate> delegate_;
    std::unique_ptr<UploadSender> sender_;
    Timer* checkUploadTimer_;
    bool isUploading_ = false;
    bool isTimerWoking_ = false;
    qint64 successNumber_ = 0;

    // The running pass: what is left to send, whose records they are, and their queues.
    QList<Item> passItems_;
    qint64 passUserId_ = 0;
    std::shared_ptr<ContactQueueDB> passContacts_;
    std::shared_ptr<TraceDB> passNotes_;
};
