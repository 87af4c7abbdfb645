#pragma once

#include "data/store/ContactInfoData.h"
#include "data/sync/UploadFailure.h"
#include "detail/AddTraceDetailEntity.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/TraceDetailEntity.h"

#include <functional>
#include <optional>

// What the upload worker sends waiting records through, and reads a customer's timeline
// through before it sends again a record whose last upload went unanswered. Each call ends in
// exactly one of its two callbacks, on the main thread, later than the call.
class UploadSender {
public:
    // Tells the server's refusal from a failure that says nothing of what the server did.
    using Failure = std::function<void(const UploadFailure& failure)>;
    using NoteSuccess = std::function<void(const std::optional<AddTraceDetailEntity>& added)>;
    using CustomerSuccess = std::function<void(const CustomerDetailEntity& customer)>;

    virtual ~UploadSender() = default;

    // Reports the contact record, made `interval` whole seconds ago.
    virtual void sendContact(const ContactInfoData& record, qint64 interval, std::function<void()> success,
                             Failure failure) = 0;
    // Sends salesperson `sid`'s follow-up note, written `interval` whole seconds ago. Success
    // gets the server's entry for the note, or nothing.
    virtual void sendNote(qint64 sid, const TraceDetailEntity& note, qint64 interval, NoteSuccess success,
                          Failure failure) = 0;
    // Reads customer `cid` as salesperson `sid` sees it, with the records of its timeline.
    virtual void readCustomer(qint64 sid, qint64 cid, CustomerSuccess success, Failure failure) = 0;
};
