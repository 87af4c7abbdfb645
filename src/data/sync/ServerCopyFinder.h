#pragma once

#include "data/store/UploadLedgerEntry.h"
#include "data/sync/CopyExplanation.h"
#include "detail/CustomerDetailEntity.h"

#include <QList>

#include <optional>

// Tells, from a customer's timeline as the server sends it and the upload ledger, whether a
// record whose uploads went out without an answer is on the server. The upload carries no id
// of the device's record: a contact is known by its customer, its type and its salesperson, a
// new note by its customer, its salesperson and its text. Records that match in these are the
// same kind; within a kind only times tell copies apart, and the server's times are not the
// device's.
//
// The server stamps a record with its own clock when it acts, less the whole seconds the upload
// said had passed since the record was made. So an upload's copy lies at the record's time plus
// the server clock's offset, and later by as long as the server took to act: a confirmed upload
// no longer than its answer took, an unanswered one up to kLate. The offset is the one the
// device knew when the upload went out; without one, or beyond kClockSkew, it is anything
// within kClockSkew.
//
// Every copy of the kind is taken to come from one upload of the ledger (a copy made by another
// device is the stated limit). Over a span around the record, every copy and every upload that
// could reach into it take part; a confirmed upload lying wholly inside leaves exactly one copy,
// any other at most one. The record is on the server when every explanation of the copies
// gives one of them to one of its uploads; an upload that every explanation leaves without a
// copy, once the server can no longer act on it, left none. When no explanation exists with
// the offsets known, the bound alone is tried; when none exists with that either, nothing is
// certain and the record is sent again.
class ServerCopyFinder {
public:
    static constexpr qint64 kClockSkew = 10 * 60;
    static constexpr qint64 kLate = 10 * 60;
    static constexpr qint64 kSecondsSlack = 2; // whole seconds, and the way to and from the server

    // A server's record of the kind: its id and its time in whole seconds.
    struct Copy {
        qint64 id = 0;
        qint64 time = 0;
    };
    using Span = CopyExplanation::Span;

    struct Verdict {
        enum class Kind {
            Stored,    // certainly on the server, as `copy`
            NotStored, // certainly not: every upload of it left nothing
            Unsure,    // it may or may not be: it is sent again
        };
        Kind kind = Kind::Unsure;
        std::optional<qint64> copy;
        // Uploads, of any record of the kind, shown to have left nothing.
        QList<qint64> disproven;
    };

    // Where the copy of `send` of `record` lies on the server's timeline; `withOffset` false
    // takes the bound alone.
    static Span spanOf(const UploadLedgerEntry& record, const UploadLedgerSend& send, bool withOffset = true);
    // The times of the device's records a look-up of a record made at `time` needs the ledger
    // to hold: every record whose upload could leave a copy in the span the look-up weighs.
    static qint64 firstNeeded(qint64 time);
    static qint64 lastNeeded(qint64 time);

    // Whether the server may still act on `send` at `now`.
    static bool mayStillBeActedOn(const UploadLedgerSend& send, qint64 now);
    static bool mayStillBeActedOn(const UploadLedgerEntry& record, qint64 now);
    // Until when a look-up of `record` made at `now` could be confused by an upload that may
    // still be acted on and could leave a copy where the record's own could lie: one of
    // `entries` (the ledger's records of the kind) whose server may still act on it, or one of
    // `onItsWay` (until its answer, told as `now`). Nothing when no upload can confuse it.
    static std::optional<qint64> waitUntil(const QList<UploadLedgerEntry>& entries,
                                           const QList<UploadLedgerEntry>& onItsWay, const UploadLedgerEntry& record,
                                           qint64 now);

    // The server's copies of the kind of `like` on the customer's timeline, salesperson `sid`'s.
    static QList<Copy> copiesOf(const CustomerDetailEntity& customer, qint64 sid, const UploadLedgerEntry& like);

    // Whether `record` is on the server. `entries` are the ledger's records of the kind from
    // firstNeeded to lastNeeded of its time, `record` among them; `readAt` is when the
    // timeline was asked for.
    static Verdict judge(const QList<Copy>& copies, const QList<UploadLedgerEntry>& entries,
                         const UploadLedgerEntry& record, qint64 readAt);
};
