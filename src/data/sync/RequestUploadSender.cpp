/*
 * Turns the sender's three calls into API requests and passes the results back through the
 * caller's callbacks. Of a failure only the error type and code go on, joined by
 * UploadFailure::of; the string that comes with them is dropped.
 */
#include "data/sync/RequestUploadSender.h"

#include "customers/LevelTransformHelper.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/RKSHttpRequestSync.h"

void RequestUploadSender::sendContact(const ContactInfoData& record, qint64 interval,
                                      std::function<void()> success, Failure failure) {
    // A missing contact type goes as 0, as in LedgeredUpload::recordOf, so request and ledger
    // entry agree.
    RKSHttpRequestSync::postHandleCustomerWithSid(
        record.sid, record.cid, interval, record.contacttype.value_or(0),
        [success = std::move(success)](const QString&) { success(); },
        [failure = std::move(failure)](const QString&, qint64 code, RKSHttpRequestErrorType type) {
            failure(UploadFailure::of(type, code));
        });
}

void RequestUploadSender::sendNote(qint64 sid, const TraceDetailEntity& note, qint64 interval,
                                   NoteSuccess success, Failure failure) {
    // New notes and edits share this request, and note.ID goes along unchanged. Mark level and
    // trace state are converted from their strings first.
    RKSHttpRequestSync::updateTraceWithSid(
        sid, note.customerID, LevelTransformHelper::transformStringToEMarkLevel(note.marklevel),
        LevelTransformHelper::transformStringToETracestate(note.tracestate), note.content, note.ID, interval,
        std::move(success), [failure = std::move(failure)](const QString&, qint64 code, RKSHttpRequestErrorType type) {
            failure(UploadFailure::of(type, code));
        });
}

void RequestUploadSender::readCustomer(qint64 sid, qint64 cid, CustomerSuccess success, Failure failure) {
    RKSHttpRequestCustomer::getDetailWithSidAndCode(
        sid, cid, std::move(success),
        [failure = std::move(failure)](const QString&, qint64 code, RKSHttpRequestErrorType type) {
            failure(UploadFailure::of(type, code));
        });
}
