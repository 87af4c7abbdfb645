#pragma once

#include "customers/CustomerBookEntity.h"
#include "data/store/ContactInfoData.h"

#include <QObject>

#include <functional>

// The base of upload workers: what the screens and the cloud button ask of one.
class AsynQueueManagerBase {
public:
    virtual ~AsynQueueManagerBase() = default;

    // Sends a contact record just made; `entry` is the customer's book entry as the caller
    // updated it.
    virtual void uploadContactInfoRightNow(const ContactInfoData& record, const CustomerBookEntity& entry) {
        Q_UNUSED(record)
        Q_UNUSED(entry)
    }
    virtual void startUploadTimer() {}
    virtual void stopUploadTimer() {}
    // Hands `done`, on the main thread, the number of contact records and follow-up notes of
    // the signed-in user that wait for upload; dropped when `context` is gone by then.
    virtual void getAsynQueueCount(QObject* context, std::function<void(qint64)> done) = 0;
};
