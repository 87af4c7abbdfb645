#pragma once

#include "data/net/ServerClock.h"
#include "data/store/UploadLedgerEntry.h"
#include "data/sync/CopyExplanation.h"
#include "detail/CustomerDetailEntity.h"

#include <QHash>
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
// the server clock's offset when it acted, and later by as long as the server took to act: a
// confirmed upload no longer than its answer took, an unanswered one up to kLate. The offset is
// any the device cannot rule out: the estimate it had when the upload went out, every offset it
// observed while the server may have acted, and the first it observed after (the upload's own
// answer when it was confirmed; often the look-up's own answer when it was not), whatever their
// size; and, as the Date may not be the clock that stamps, the same of what the copies of its
// confirmed records showed of the stamps, with the last observed before the upload. A step of
// the server's clock meanwhile widens where the copy may lie, never narrows it.
// Only an upload sent with no estimate at all is taken to be within kClockSkew of the device's
// clock.
//
// A copy whose server id the ledger names (a confirmed upload's, a look-up's find, an edit's
// target) is explained by that id, not by its time, whatever words it shows now: it is taken out
// of every kind's matching together with the upload it came from (of a found record with several
// uploads, each is left to leave at most one more), so that no second record is ever settled on
// it; an edit, which changes a copy but makes none, is no upload of its new words' kind.
//
// Every other copy of the kind is taken to come from one upload of the ledger (a copy made by
// another device is the stated limit). Uploads whose spans overlap form a chain, and a chain is weighed
// whole, with every copy in the union of its spans: a confirmed upload leaves exactly one copy
// (one confirmed after the timeline was asked for at most one: the read may have come first),
// as does a record a look-up already settled as stored, any other at most one. A record is on
// the server when every explanation of the chain's copies gives one of them to one of its
// uploads; an upload that every explanation leaves without a copy, once the server can no
// longer act on it, left none. A chain that reaches back to where the ledger is not complete,
// or whose copies no explanation accounts for, makes nothing certain: its records are sent
// again.
//
// The verdicts of a chain come from one maximum matching (the copies each given an upload),
// with alternating paths telling which uploads every explanation gives a copy and which none.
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
    // What the device observed of the server's clock: from the Date of its replies (ServerClock)
    // and from where it stamped the device's own confirmed records (ServerStampClock). The two
    // may be different clocks; a copy may lie by either.
    struct Clock {
        QList<ServerClock::Stretch> dates;
        QList<ServerClock::Stretch> stamps;
        // How far the clock that stamps is taken to be off what the Date tells, from low to high:
        // while no stamps are known the Date places nothing by itself (see TimelineWeighing).
        qint64 stampsOffDateLowMs = 0;
        qint64 stampsOffDateHighMs = 0;
        // While single offsets of the stamps off the Date, or histories of a step of them, are
        // tried: how far either way of the Date they may lie. A copy no offset or history within
        // it could place in an upload's span is not this device's to explain; where one could, it
        // is, under whichever is tried, so that what must be explained is the same under all.
        qint64 stampsTriedWithinMs = 0;
        // A step of the stamps alone that is tried: from this time on (device ms) they lie from
        // stampsOffDateAfterStepLowMs to ...HighMs off the Date. An upload the server may have
        // acted on on either side of it may lie by either.
        std::optional<qint64> stampsStepAtMs = std::nullopt;
        qint64 stampsOffDateAfterStepLowMs = 0;
        qint64 stampsOffDateAfterStepHighMs = 0;
        // The observations of the stamps tell where they lie only from the step on: an upload the
        // server acted on before it lies by the offset before it alone.
        bool stampsObservedFromStep = false;

        // This clock with the stamps taken to lie from `lowMs` to `highMs` off the Date.
        Clock withStampsOffDate(qint64 lowMs, qint64 highMs) const {
            Clock shifted = *this;
            shifted.stampsOffDateLowMs = lowMs;
            shifted.stampsOffDateHighMs = highMs;
            return shifted;
        }
    };

    struct Verdict {
        enum class Kind {
            Stored,    // certainly on the server, as `copy` where the look-up can name it
            NotStored, // certainly not: every upload of it left nothing
            Unsure,    // it may or may not be: it is sent again
        };
        Kind kind = Kind::Unsure;
        std::optional<qint64> copy;
        // An upload that could leave a copy where the record's own could lie may still be acted
        // on: the look-up is made again after this time, and nothing is sent meanwhile.
        std::optional<qint64> waitUntil;
    };
    // The verdicts of one kind's records.
    struct Weighing {
        // Of every record with an upload that went unanswered and that the server is not known
        // to hold, and of every note the server confirmed, or a look-up found, without naming
        // its copy, by ledger entry id.
        QHash<qint64, Verdict> verdicts;
        // Uploads, of any record of the kind, shown to have left nothing.
        QList<qint64> disproven;
        // Whether some way of the uploads leaving them explains every copy, but those a record
        // made before the ledger was complete may have left.
        bool explained = true;
    };

    // One upload that may have left a copy, as the weighing sees it.
    struct Upload {
        Span span;
        qint64 sendId = 0;
        qint64 entryId = 0;
        bool required = false;   // leaves exactly one copy
        bool unanswered = false; // the server may have acted on it without saying so
        qint64 lateLimit = 0;    // after this the server can no longer act on it
        // Of a record a look-up settled as stored: one or more of its uploads left a copy, and
        // which one cannot be told, so none of them is ever shown to have left nothing.
        bool ofSettledRecord = false;
        // Where its copy may lie under any offset or history tried (Clock::stampsTriedWithinMs).
        Span near;
    };
    // One kind as weigh() lays it out under one clock, before any copy is given an upload.
    struct Layout {
        QList<Copy> copies; // by time
        QList<Upload> uploads;
        // Uploads whose spans overlap, directly or through others: indices into `uploads`, by the
        // start of their spans; the chains in the order of their spans, which never meet.
        QList<QList<int>> chains;
        // Where a copy must be explained, the uploads' `near` spans joined, in order.
        QList<Span> near;
        // The latest time at which a copy of a record made before the ledger was complete can lie.
        qint64 unknownUntil = 0;
        // Some upload of the kind may have left its copy anywhere: no chain is trusted.
        bool guessed = false;
    };

    // Where the copy of `send` of `record` lies on the server's timeline, given what the device
    // observed of the server's clock.
    static Span spanOf(const UploadLedgerEntry& record, const UploadLedgerSend& send, const Clock& clock);

    // By when (device ms) the server acted on `send` if it ever did.
    static qint64 actedByMs(const UploadLedgerSend& send);

    // Whether the server may still act on `send` at `now`.
    static bool mayStillBeActedOn(const UploadLedgerSend& send, qint64 now);
    static bool mayStillBeActedOn(const UploadLedgerEntry& record, qint64 now);

    // The server's copies of the kind of `like` on the customer's timeline, salesperson `sid`'s,
    // but those whose id `ledger` (the customer's entries) knows for certain: each is explained
    // by its id, never by its time.
    static QList<Copy> copiesOf(const CustomerDetailEntity& customer, qint64 sid, const UploadLedgerEntry& like,
                                const QList<UploadLedgerEntry>& ledger);

    // What the copies of `kind`, records of one kind whose only upload was confirmed, tell of the
    // clock the server stamps with: a note's copy is the one of the id its confirmation gave (the
    // caller leaves out notes edited since); a call's or an SMS's, the one copy of the kind where
    // it could lie by any offset `clock` allows (widened by the caller by how far the stamps may
    // lie off it, placed or not) or the kClockSkew bound, when there is only one. Its time less
    // the record's, over the time the server may have acted, bounds the offset.
    // A record confirmed after the timeline was asked for, at `readAt`, tells nothing.
    static QList<ServerClock::Stretch> stampsOf(const CustomerDetailEntity& customer, qint64 sid,
                                                const QList<UploadLedgerEntry>& kind, const Clock& clock,
                                                qint64 readAt);

    // `copies` and `entries` as weigh() lays them out under `clock`.
    static Layout layoutOf(const QList<Copy>& copies, const QList<UploadLedgerEntry>& entries, const Clock& clock,
                           qint64 readAt, qint64 coveredSince);
    // A note the server confirmed, or a look-up found, without naming its copy: stored, which copy is its own is
    // weighed as an unanswered upload's would be.
    static bool isStoredUnnamed(const UploadLedgerEntry& entry);
    // Whether weigh() gives `entry` a verdict.
    static bool isWeighed(const UploadLedgerEntry& entry);

    // Weighs `copies` (as copiesOf gives them) against `entries`, every record of the ledger of
    // one kind, edits of a note into its words among them; `readAt` is when the timeline was
    // asked for, `coveredSince` the time the ledger is complete from.
    static Weighing weigh(const QList<Copy>& copies, const QList<UploadLedgerEntry>& entries, const Clock& clock,
                          qint64 readAt, qint64 coveredSince);
};
