#pragma once

#include "data/store/UploadLedgerEntry.h"
#include "detail/CustomerDetailEntity.h"

#include <QList>

#include <optional>

// Finds on a customer's timeline, as the server sends it, the server's copy of a record whose
// upload went out without an answer, so that a record the server acted on is not sent again.
// The upload carries no id of the device's record: a contact is known by its customer, its
// type and its salesperson, a new note by its customer, its salesperson and its text. Records
// that match in these are the same kind; within a kind only times tell copies apart, and the
// server's times are not the device's.
//
// The server stamps a record with its own clock when it acts, less the whole seconds the upload
// said had passed since the record was made: a copy lies from kClockSkew before the record's
// time (a server clock behind the device's) to kClockSkew plus kLate after it (a clock ahead, a
// request acted on late). Every copy in that span belongs to one of the device's records of the
// kind (the ledger holds them all) or to another device of the salesperson's.
//
// The copies are shared out in time order: first each record takes as many as it can account
// for beyond the one in question (a confirmed record, or one no longer queued, all its uploads;
// an unanswered queued one all but one), then each unanswered queued record, oldest first, takes
// at most one more. The record is on the
// server when it gets one in that second round. A record's copy outside its span, or a copy
// counted for a record that did not leave it, only ever leaves fewer copies over: the record is
// sent again, never taken as stored on a guess.
class ServerCopyFinder {
public:
    static constexpr qint64 kClockSkew = 10 * 60;
    static constexpr qint64 kLate = 10 * 60;
    static constexpr qint64 kSecondsSlack = 2; // whole seconds on both sides

    // A server's record of the kind: its id and its time in whole seconds.
    struct Copy {
        qint64 id = 0;
        qint64 time = 0;
    };

    // The times of the device's records that may account for a copy that could be the one of a
    // record made at `time`; the ledger must cover the first of them for a look-up to be trusted.
    static qint64 firstNeeded(qint64 time);
    static qint64 lastNeeded(qint64 time);

    // Whether a record of `entries` went out so lately without a confirmation that the server
    // may still act on it at `now`: a look-up then cannot tell, and waits.
    static bool mayStillBeActedOn(const QList<UploadLedgerEntry>& entries, qint64 now);

    // The server's copies of the kind of `like` on the customer's timeline, salesperson `sid`'s.
    static QList<Copy> copiesOf(const CustomerDetailEntity& customer, qint64 sid, const UploadLedgerEntry& like);

    // The id of the copy that is `record`'s, or nothing. `entries` are the ledger's records of
    // the kind from firstNeeded to lastNeeded of `record`'s time, `record` among them.
    static std::optional<qint64> copyOf(const QList<Copy>& copies, const QList<UploadLedgerEntry>& entries,
                                        const UploadLedgerEntry& record);
};
