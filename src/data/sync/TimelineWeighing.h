#pragma once

#include "data/sync/ServerCopyFinder.h"

// One look-up of a customer's records, as the upload worker makes it: the customer's timeline,
// read once, weighed against every entry the ledger holds of the customer. The copies of its
// confirmed records first tell what they can of the clock the server stamps with; then every
// kind is weighed with all of that.
//
// The clock that stamps need not be the one that writes the Date (a proxy in front of the server
// may write its own). Until a copy the device knows for certain placed the stamps, every offset
// of them off the Date within kStampsOffDateBound is weighed, each the same for every upload of
// the customer: one under which some copy is left unexplained is ruled out, and a record is
// settled, as stored or as not, only where every offset still possible settles it so, an upload
// disproven only where every one disproves it. A record stored under every offset is named on a
// copy only where every one gives it that copy; else it is stored without a name, and later
// look-ups weigh its copy by time. Where too many offsets would matter, each span is widened by
// the whole bound instead. As the stamping clock may step alone between two uploads, what the
// offsets agree on stands only where every history of one such step agrees (StampStepHistories). Once placed, a confirmed upload whose one copy lies outside its span
// under them shows the stamping clock stepped alone: every offset is weighed again. A disproof
// holds only under the stamps it was made under.
class TimelineWeighing {
public:
    // How far the stamps may lie off the Date, in seconds, before any copy placed them.
    static constexpr qint64 kStampsOffDateBound = 30 * 60;
    // Past this many offsets that matter, the spans are widened by the bound instead.
    static constexpr qsizetype kMostShifts = 1024;

    struct Result {
        ServerCopyFinder::Weighing weighing; // of every kind together
        // What the copies told of the stamping clock, to keep with what was known before.
        QList<ServerClock::Stretch> stamps;
        // While nothing placed the stamps, the offsets of them off the Date that no copy ruled
        // out, in whole seconds, as ranges in ascending order: the whole bound where too many
        // would matter; none where the stamps were placed, or where no offset explains the copies.
        QList<ServerCopyFinder::Span> keptOffsets;
        // Where every offset of the stamps off the Date was weighed (nothing placed them, or a
        // step of them was shown), what every single offset kept agreed on, before the histories
        // of a step of the stamps alone narrowed it to `weighing`.
        ServerCopyFinder::Weighing agreedAtEveryOffset;
    };

    // `clock` as the device knew it when the timeline came (its Date stretches and the stamps'
    // observations kept so far); `ledger` the customer's entries, read after the timeline.
    static Result weigh(const CustomerDetailEntity& customer, qint64 sid, const QList<UploadLedgerEntry>& ledger,
                        ServerCopyFinder::Clock clock, qint64 readAt, qint64 coveredSince);
    // The same, weighing by time only `ledger`, while the copies `named` knows by id (a wider
    // ledger: `ledger` and the entries that cannot be weighed by time) are explained by their id.
    static Result weigh(const CustomerDetailEntity& customer, qint64 sid, const QList<UploadLedgerEntry>& ledger,
                        const QList<UploadLedgerEntry>& named, ServerCopyFinder::Clock clock, qint64 readAt,
                        qint64 coveredSince);

    // Every kind of `ledger` (`kinds`, each one kind's entries) weighed with `clock`, together;
    // `explained`, when given, gets beside `kinds` whether each kind's copies are explained.
    static ServerCopyFinder::Weighing weighKinds(const CustomerDetailEntity& customer, qint64 sid,
                                                 const QList<UploadLedgerEntry>& ledger,
                                                 const QList<QList<UploadLedgerEntry>>& kinds,
                                                 const ServerCopyFinder::Clock& clock, qint64 readAt,
                                                 qint64 coveredSince, QList<bool>* explained = nullptr);

    // What every weighing of `possible` (the offsets still possible) agrees on: a record stored,
    // or not, where all say so; an upload disproven where all show it left nothing. A stored record
    // is named on a copy only where all name that one: each names one explanation's, and at the
    // true offset another may be its copy, so a name from one of several would take a
    // neighbour's copy from it for good. Any other record is sent again, after the longest wait
    // any of `all` asks.
    static ServerCopyFinder::Weighing agreed(const QList<ServerCopyFinder::Weighing>& possible,
                                             const QList<ServerCopyFinder::Weighing>& all);

    // The ledger as if no look-up had named the copies it found: each found record whose copy
    // still shows its words is weighed by time, one or more of its uploads leaving a copy (and an
    // edit of such a copy that kept its words names it no more than the find did). A look-up names
    // one explanation of several, which need not be the server's truth; whether an offset of the
    // stamps can explain the copies is told without it.
    static QList<UploadLedgerEntry> unnamed(const CustomerDetailEntity& customer, qint64 sid,
                                            QList<UploadLedgerEntry> ledger);
};
