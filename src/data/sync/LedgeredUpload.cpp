#include "data/sync/LedgeredUpload.h"

void LedgeredUpload::start(const std::shared_ptr<UploadLedger>& ledger, const UploadLedgerEntry& record,
                           Send send, KeptBack keptBack) {
    if (!ledger) {
        send([](UploadLedger::Answer, std::optional<qint64>) {});
        return;
    }
    const bool queued = record.queueRow.value_or(0) > 0;
    // The answer of the write comes later, on the main thread: the ticket is known by then.
    auto ticket = std::make_shared<qint64>(0);
    *ticket = ledger->begin(record, nullptr,
                            [ledger, ticket, queued, send = std::move(send),
                             keptBack = std::move(keptBack)](UploadLedger::Started started) {
                                if (queued && started.send <= 0) {
                                    // Nothing was written: this only ends its being on its way.
                                    ledger->end(*ticket, started, UploadLedger::Answer::NotStored);
                                    keptBack();
                                    return;
                                }
                                send([ledger, ticket = *ticket, started](UploadLedger::Answer answer,
                                                                         std::optional<qint64> serverId) {
                                    ledger->end(ticket, started, answer, serverId);
                                });
                            });
}

UploadLedgerEntry LedgeredUpload::recordOf(const ContactInfoData& record) {
    UploadLedgerEntry entry;
    entry.kind = UploadLedgerEntry::Kind::Contact;
    entry.cid = record.cid;
    entry.contactType = record.contacttype.value_or(0);
    entry.time = record.time;
    entry.queueRow = record.ID;
    return entry;
}

UploadLedgerEntry LedgeredUpload::recordOf(const TraceDetailEntity& note) {
    UploadLedgerEntry entry;
    entry.kind = UploadLedgerEntry::Kind::Note;
    entry.cid = note.customerID;
    entry.content = note.content;
    entry.time = note.time;
    entry.queueRow = note.queueRowID;
    return entry;
}

UploadLedger::Answer LedgeredUpload::answerOf(const UploadFailure& failure) {
    return failure.leftNoCopy() ? UploadLedger::Answer::NotStored : UploadLedger::Answer::Unknown;
}
