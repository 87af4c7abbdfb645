/*
 * Puts the sending of a record between two ledger writes. start() has the upload written, calls
 * send once that write is answered, and hands it a finish callback that ends the same upload with
 * the server's answer. recordOf() builds the entry start() takes, intervalSince() gives the
 * record's age, and answerOf() turns a failure into an answer for finish.
 */
#include "data/sync/LedgeredUpload.h"

#include "platform/foundation/Clock.h"

#include <algorithm>

namespace {

// A running time of another boot is passed over even when present, and the wall time converted
// instead.
qint64 runningTimeOf(qint64 wallTime, std::optional<qint64> runningTime, const QString& boot) {
    if (runningTime && boot == Clock::bootId())
        return *runningTime;
    return Clock::runningSecondsAt(wallTime);
}

qint64 secondsSince(qint64 runningTime) {
    // The division drops the milliseconds: at 12900 ms a record of second 10 is 2 s old, and one
    // of second 15 counts as 0.
    return std::max<qint64>(0, Clock::runningMSecs() / 1000 - runningTime);
}

} // namespace

void LedgeredUpload::start(const std::shared_ptr<UploadLedger>& ledger, const UploadLedgerEntry& record,
                           Send send, KeptBack keptBack) {
    const bool needsItsEntry = record.queueRow.value_or(0) > 0 || record.editOf;
    if (!ledger) {
        // Only an edit is kept back here. A queued record goes out too, with a finish that does
        // nothing.
        if (record.editOf)
            keptBack();
        else
            send([](UploadLedger::Answer, std::optional<qint64>) {});
        return;
    }
    // The answer of the write comes later, on the main thread: the ticket is known by then.
    auto ticket = std::make_shared<qint64>(0);
    *ticket = ledger->begin(record, nullptr,
                            [ledger, ticket, needsItsEntry, send = std::move(send),
                             keptBack = std::move(keptBack)](UploadLedger::Started started) {
                                if (needsItsEntry && started.send <= 0) {
                                    // Nothing was written: this only ends its being on its way.
                                    ledger->end(*ticket, started, UploadLedger::Answer::NotStored);
                                    keptBack();
                                    return;
                                }
                                // The callback holds the ledger by shared pointer, so the ledger
                                // outlives the wait for the answer.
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
    entry.time = runningTimeOf(record);
    entry.queueRow = record.ID;
    return entry;
}

UploadLedgerEntry LedgeredUpload::recordOf(const TraceDetailEntity& note) {
    UploadLedgerEntry entry;
    entry.kind = UploadLedgerEntry::Kind::Note;
    entry.cid = note.customerID;
    entry.content = note.content;
    entry.time = runningTimeOf(note);
    entry.queueRow = note.queueRowID;
    // With an ID of 0 or less editOf stays unset and the note counts as new.
    if (note.ID >= 1)
        entry.editOf = note.ID;
    return entry;
}

qint64 LedgeredUpload::runningTimeOf(const ContactInfoData& record) {
    // The leading :: is needed: inside the class the plain name finds only the member overloads.
    return ::runningTimeOf(record.time, record.runningTime, record.boot);
}

qint64 LedgeredUpload::runningTimeOf(const TraceDetailEntity& note) {
    return ::runningTimeOf(note.time, note.runningTime, note.boot);
}

qint64 LedgeredUpload::intervalSince(const ContactInfoData& record) {
    return secondsSince(runningTimeOf(record));
}

qint64 LedgeredUpload::intervalSince(const TraceDetailEntity& note) {
    return secondsSince(runningTimeOf(note));
}

UploadLedger::Answer LedgeredUpload::answerOf(const UploadFailure& failure) {
    // NotStored rules a copy out, so whatever is not certain to have left none becomes Unknown.
    return failure.leftNoCopy() ? UploadLedger::Answer::NotStored : UploadLedger::Answer::Unknown;
}
