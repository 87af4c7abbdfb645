/*
 * Weighs a look-up whose stamps no copy has placed, trying only the offsets at which some order of
 * times changes. shiftsThatMatter() collects those offsets, and weigh() weighs the ledger twice at
 * each: once as given, for the verdicts, and once by time alone, to learn which kinds the offset
 * explains. The offsets that explain every kind explained anywhere are handed to
 * TimelineWeighing::agreed() with the full set. Placed stamps or too many offsets give no result
 * at all.
 */
#include "sync/PlainStampOffsets.h"

#include <QSet>

#include <algorithm>

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Verdict = ServerCopyFinder::Verdict;
using Weighing = ServerCopyFinder::Weighing;

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;



// Where a copy comes into or goes out of a span, in whole seconds within the bound; and, where
// the ledger is not complete from its start, where a copy or a span's start passes the latest time
// a record made before can have left a copy (it moves with an offset ahead of the Date).
QList<qint64> shiftsThatMatter(const CustomerDetailEntity& customer, qint64 sid, const QList<Entry>& ledger,
                               const QList<QList<Entry>>& kinds, const ServerCopyFinder::Clock& clock, qint64 readAt,
                               qint64 coveredSince) {
    // The lowest offset stands for the seconds before the first change. Each later shift stands
    // for itself and the seconds up to the next one, which is why the tests below leave -kBound
    // out and let kBound in.
    QSet<qint64> shifts{-kBound};
    for (const QList<Entry>& kind : kinds) {
        const QList<ServerCopyFinder::Copy> copies = ServerCopyFinder::copiesOf(customer, sid, kind.first(), ledger);
        const qint64 unknownUntil =
            ServerCopyFinder::layoutOf(copies, kind, PlainStampOffsets::triedAt(clock, 0), readAt, coveredSince).unknownUntil;
        for (const ServerCopyFinder::Copy& copy : copies) {
            // The shift that brings the latest unknown time up to the copy: with unknownUntil 100
            // and a copy at 105 it is 5.
            if (coveredSince > 0 && copy.time - unknownUntil > -kBound && copy.time - unknownUntil <= kBound)
                shifts.insert(copy.time - unknownUntil);
        }
        for (const Entry& entry : kind) {
            for (const Send& send : entry.sends) {
                // Edits, and uploads that cannot have left a copy, add no shifts.
                if (entry.editOf || !send.mayHaveLeftACopy())
                    continue;
                const ServerCopyFinder::Span span = ServerCopyFinder::spanOf(entry, send, clock);
                // The first shift that puts the span's start past unknownUntil: a start of 98
                // against 100 gives 3, as 98 + 3 = 101.
                if (coveredSince > 0 && unknownUntil - span.from + 1 > -kBound && unknownUntil - span.from + 1 <= kBound)
                    shifts.insert(unknownUntil - span.from + 1);
                for (const ServerCopyFinder::Copy& copy : copies) {
                    // The first shift that brings the copy into the span, and the first that
                    // leaves it behind. For a span of 10 to 20 and a copy at 25 these are 5 (span
                    // 15 to 25) and 16 (start at 26).
                    for (const qint64 shift : {copy.time - span.to, copy.time - span.from + 1}) {
                        if (shift > -kBound && shift <= kBound)
                            shifts.insert(shift);
                    }
                }
            }
        }
    }
    // The set drops shifts found more than once but has no order of its own, hence the sort.
    QList<qint64> sorted(shifts.cbegin(), shifts.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

std::optional<Weighing> PlainStampOffsets::weigh(const CustomerDetailEntity& customer, qint64 sid,
                                                 const QList<Entry>& ledger, const QList<Entry>& named,
                                                 const ServerCopyFinder::Clock& clock, qint64 readAt,
                                                 qint64 coveredSince) {
    if (!clock.stamps.isEmpty())
        return std::nullopt;
    const QList<QList<Entry>> kinds = PlainStampOffsets::kindsOf(ledger);
    const QList<Entry> namedByTime = TimelineWeighing::unnamed(customer, sid, named);
    const QList<QList<Entry>> kindsByTime = PlainStampOffsets::kindsOf(TimelineWeighing::unnamed(customer, sid, ledger));
    const QList<qint64> shifts = shiftsThatMatter(customer, sid, namedByTime, kindsByTime, clock, readAt, coveredSince);
    // Gives up before any weighing is done, rather than answer from part of the shifts.
    if (shifts.size() > TimelineWeighing::kMostShifts)
        return std::nullopt;
    QList<Weighing> all;
    QList<QList<bool>> explainedAt;
    // One flag for each of kindsByTime, not of kinds: the two groupings come from different lists
    // and their indexes must not be mixed.
    QList<bool> everExplained(kindsByTime.size(), false);
    for (const qint64 shift : shifts) {
        // all and explainedAt grow together, one element a shift, so that one index serves both in
        // the loop further down.
        all.append(TimelineWeighing::weighKinds(customer, sid, named, kinds, PlainStampOffsets::triedAt(clock, shift), readAt, coveredSince));
        explainedAt.append(QList<bool>());
        // Run for its flags alone. It must fill in one for each kind, in the order of kindsByTime,
        // as the loop below reads them by index.
        TimelineWeighing::weighKinds(customer, sid, namedByTime, kindsByTime, PlainStampOffsets::triedAt(clock, shift), readAt, coveredSince,
                 &explainedAt.last());
        for (qsizetype kind = 0; kind < everExplained.size(); ++kind)
            everExplained[kind] = everExplained.at(kind) || explainedAt.last().at(kind);
    }
    QList<Weighing> possible;
    for (qsizetype at = 0; at < all.size(); ++at) {
        bool explains = true;
        // A kind no shift explains rules nothing out; a kind explained at some shift rules out the
        // shifts where it is not.
        for (qsizetype kind = 0; kind < everExplained.size(); ++kind)
            explains = explains && (explainedAt.at(at).at(kind) || !everExplained.at(kind));
        if (explains)
            possible.append(all.at(at));
    }
    // possible may be empty, when two kinds are explained only at different shifts; agreed() is
    // given all the weighings as well.
    return TimelineWeighing::agreed(possible, all);
}

// Groups keep the order in which their first entries appear, and an entry is compared with that
// first one only. A group starts with an entry in it, so none is empty and first() can be called
// on each.
QList<QList<UploadLedgerEntry>> PlainStampOffsets::kindsOf(const QList<UploadLedgerEntry>& ledger) {
    QList<QList<UploadLedgerEntry>> kinds;
    for (const UploadLedgerEntry& entry : ledger) {
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&entry](const QList<UploadLedgerEntry>& each) { return each.first().sameKindAs(entry); });
        if (kind == kinds.end())
            kinds.append({entry});
        else
            kind->append(entry);
    }
    return kinds;
}

// Pins the stamps to one offset on a copy of the clock: a shift of 5 makes both ends 5000 ms. The
// range tried stays the whole bound whatever the shift.
ServerCopyFinder::Clock PlainStampOffsets::triedAt(ServerCopyFinder::Clock clock, qint64 shift) {
    clock.stampsOffDateLowMs = shift * kSecondMs;
    clock.stampsOffDateHighMs = shift * kSecondMs;
    clock.stampsTriedWithinMs = kBound * kSecondMs;
    return clock;
}
