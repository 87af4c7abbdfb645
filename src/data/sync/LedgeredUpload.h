#pragma once

#include "data/store/ContactInfoData.h"
#include "data/store/UploadLedger.h"
#include "data/sync/UploadFailure.h"
#include "detail/TraceDetailEntity.h"

#include <functional>
#include <memory>
#include <optional>

// Sends one call, SMS, new follow-up note or edit of a note the server holds with the upload
// ledger kept: the upload is written to the ledger before its request goes out, and its answer
// after, so that what the server may hold is known after a lost answer, a restart or a sign-out.
// Every path that sends such a record goes through it, the page's edits and the worker's alike.
class LedgeredUpload {
public:
    // Records the upload's answer, with the server's id of a note it confirmed. Call it
    // exactly once, on the main thread.
    using Finish = std::function<void(UploadLedger::Answer answer, std::optional<qint64> serverId)>;
    using Send = std::function<void(Finish finish)>;
    // Told, on the main thread, that a record waiting in its queue was not sent.
    using KeptBack = std::function<void()>;

    // Writes the upload of `record` to `ledger`, then calls `send` on the main thread, which
    // makes the request and hands its answer to `finish`. Without a ledger (no file is open),
    // or when the record has no queue row, a new record is sent all the same: it is not held
    // back for want of a note of it. A record waiting in its queue whose upload the ledger could
    // not write (its file closed meanwhile, or the write failed) is not sent: a copy the ledger
    // does not know of would be sent again, and its queue could not take the server's
    // confirmation either. Nor is an edit the ledger does not hold: the copy it changes would
    // show words that a look-up could take for another record's. `keptBack` is called instead;
    // a later pass sends a queued record, the page tells the salesperson of its edit.
    static void start(const std::shared_ptr<UploadLedger>& ledger, const UploadLedgerEntry& record, Send send,
                      KeptBack keptBack);

    // The ledger's record of a contact or a note, with its queue row when it has one; a note with
    // the server's id is an edit of that note.
    static UploadLedgerEntry recordOf(const ContactInfoData& record);
    static UploadLedgerEntry recordOf(const TraceDetailEntity& note);

    // The record's time on this boot's running clock: its own when it was made in this boot, else
    // as long before now as its wall time says (the queue places the records it keeps so as it
    // opens, once).
    static qint64 runningTimeOf(const ContactInfoData& record);
    static qint64 runningTimeOf(const TraceDetailEntity& note);
    // Whole seconds since the record was made, by this boot's running clock; 0 for a time ahead
    // of it. What an upload tells the server, which stamps the copy with its own time less this:
    // a sleep or a setting of the wall clock since moves nothing.
    static qint64 intervalSince(const ContactInfoData& record);
    static qint64 intervalSince(const TraceDetailEntity& note);

    // What a failure says of the server: refused or never reached (nothing stored), or no
    // usable answer (it may have acted).
    static UploadLedger::Answer answerOf(const UploadFailure& failure);
};
