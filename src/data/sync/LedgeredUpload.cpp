#include "data/sync/LedgeredUpload.h"

#include "data/net/ZRHttpError.h"

void LedgeredUpload::start(const std::shared_ptr<UploadLedger>& ledger, const UploadLedgerEntry& record,
                           Send send) {
    if (!ledger) {
        send([](UploadLedger::Answer, std::optional<qint64>) {});
        return;
    }
    // The answer of the write comes later, on the main thread: the ticket is known by then.
    auto ticket = std::make_shared<qint64>(0);
    *ticket = ledger->begin(
        record, nullptr,
        [ledger, ticket, send = std::move(send)](qint64 id) {
            send([ledger, ticket = *ticket, id](UploadLedger::Answer answer, std::optional<qint64> queueRow) {
                ledger->end(ticket, id, answer, queueRow);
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

UploadLedger::Answer LedgeredUpload::answerOf(qint64 code) {
    switch (code) {
    case ZRHttpError::CannotConnectToHost:
    case ZRHttpError::NotConnectedToInternet:
        return UploadLedger::Answer::NotStored;
    case ZRHttpError::TimedOut:
    case ZRHttpError::NetworkConnectionLost:
    case ZRHttpError::Cancelled:
    case ZRHttpError::BadServerResponse:
    case ZRHttpError::CannotDecodeContentData:
    case ZRHttpError::JsonParseFailed:
    case 0: // a reply without a result
    case 1: // a reply that could not be read
        return UploadLedger::Answer::Unknown;
    default: // the server's own refusal
        return UploadLedger::Answer::NotStored;
    }
}
