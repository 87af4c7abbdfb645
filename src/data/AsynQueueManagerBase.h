#pragma once

#include "customers/CustomerBookEntity.h"
#include "data/ContactInfoData.h"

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
};
