#pragma once

#include "data/sync/UploadSender.h"

// The upload worker's sends as the API's requests: the contact report and the follow-up note,
// and the customer's detail for its timeline.
class RequestUploadSender : public UploadSender {
public:
    void sendContact(const ContactInfoData& record, qint64 interval, std::function<void()> success,
                     Failure failure) override;
    void sendNote(qint64 sid, const TraceDetailEntity& note, qint64 interval, NoteSuccess success,
                  Failure failure) override;
    void readCustomer(qint64 sid, qint64 cid, CustomerSuccess success, Failure failure) override;
};
