/*
 * Weighs a look-up once for each whole second of offset within the bound and reports where
 * TimelineWeighing's result differs. weighedAt() does one offset, kind by kind; possible() runs it
 * over the whole range and keeps the offsets that explain enough. disagreement() then weighs the
 * full ledger again at the kept offsets, gathers what each entry came out as, and sets that
 * against the result it was handed. The functions share no state: everything passes through
 * arguments and return values.
 */
#include "sync/EveryStampOffset.h"

#include <QSet>

namespace {

using Entry = UploadLedgerEntry;
using Kind = ServerCopyFinder::Verdict::Kind;

} // namespace

// Setting the low and high ends to the same value leaves the stamps no play: a shift of -3 gives
// -3000 ms for both. The clock is taken by value, so the caller's keeps its own range.
ServerCopyFinder::Weighing EveryStampOffset::weighedAt(const CustomerDetailEntity& customer, qint64 sid,
                                                       const QList<Entry>& ledger, ServerCopyFinder::Clock clock,
                                                       qint64 readAt, qint64 shift, QHash<qint64, bool>* explained) {
    clock.stampsOffDateLowMs = shift * 1000;
    clock.stampsOffDateHighMs = shift * 1000;
    clock.stampsTriedWithinMs = TimelineWeighing::kStampsOffDateBound * 1000;
    ServerCopyFinder::Weighing all;
    // Ids of entries already gathered into a kind, so that each kind is weighed once, under its
    // first entry in ledger order.
    QSet<qint64> done;
    for (const Entry& like : ledger) {
        if (done.contains(like.id))
            continue;
        QList<Entry> kind;
        for (const Entry& entry : ledger) {
            if (entry.sameKindAs(like)) {
                kind.append(entry);
                done.insert(entry.id);
            }
        }
        // The copies are looked up with the whole ledger, but only the entries of this kind are
        // weighed against them.
        const ServerCopyFinder::Weighing weighed =
            ServerCopyFinder::weigh(ServerCopyFinder::copiesOf(customer, sid, like, ledger), kind, clock, readAt, 0);
        all.verdicts.insert(weighed.verdicts);
        all.disproven.append(weighed.disproven);
        // One unexplained kind makes the whole weighing unexplained; the flags by kind go out
        // through the map below.
        all.explained = all.explained && weighed.explained;
        if (explained)
            explained->insert(like.id, weighed.explained);
    }
    return all;
}

// Two passes, as a kind can only rule an offset out once it is known that some offset explains it.
// If one kind is explained at 2 and 3, another at 3 alone and a third nowhere, only 3 is kept.
// Kinds explained only at different offsets leave the list empty.
QList<qint64> EveryStampOffset::possible(const CustomerDetailEntity& customer, qint64 sid, const QList<Entry>& ledger,
                                         const ServerCopyFinder::Clock& clock, qint64 readAt) {
    // Found records weighed by time, to tell which offsets explain the copies.
    const QList<Entry> byTime = TimelineWeighing::unnamed(customer, sid, ledger);
    constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;
    QList<QHash<qint64, bool>> explainedAt;
    QSet<qint64> everExplained;
    for (qint64 shift = -kBound; shift <= kBound; ++shift) {
        explainedAt.append(QHash<qint64, bool>());
        // Only the flags are wanted here; the weighing itself is dropped.
        weighedAt(customer, sid, byTime, clock, readAt, shift, &explainedAt.last());
        for (auto it = explainedAt.last().cbegin(); it != explainedAt.last().cend(); ++it) {
            if (it.value())
                everExplained.insert(it.key());
        }
    }
    QList<qint64> shifts;
    for (qint64 shift = -kBound; shift <= kBound; ++shift) {
        // The first pass appended from -kBound upwards, so -kBound lies at index 0 and kBound at 2
        // * kBound. Both loops must keep the same range and order.
        const QHash<qint64, bool>& explained = explainedAt.at(shift + kBound);
        if (std::none_of(explained.keyValueBegin(), explained.keyValueEnd(), [&everExplained](const auto& kind) {
                return !kind.second && everExplained.contains(kind.first);
            }))
            shifts.append(shift);
    }
    return shifts;
}

// Both ends of a range count: 2 to 4 gives 2, 3 and 4. A range whose end lies before its start
// gives nothing, and overlapping ranges would repeat seconds.
QList<qint64> EveryStampOffset::secondsOf(const QList<ServerCopyFinder::Span>& ranges) {
    QList<qint64> seconds;
    for (const ServerCopyFinder::Span& range : ranges) {
        for (qint64 second = range.from; second <= range.to; ++second)
            seconds.append(second);
    }
    return seconds;
}

QString EveryStampOffset::disagreement(const CustomerDetailEntity& customer, qint64 sid, const QList<Entry>& ledger,
                                       const ServerCopyFinder::Clock& clock, qint64 readAt,
                                       const TimelineWeighing::Result& weighed) {
    // Placed stamps leave no free offset to try, so there is nothing to compare and the empty
    // answer stands for that too.
    if (!clock.stamps.isEmpty() || !weighed.stamps.isEmpty())
        return {};
    const QList<qint64> shifts = possible(customer, sid, ledger, clock, readAt);
    QHash<qint64, QSet<Kind>> kinds;
    QHash<qint64, QSet<qint64>> copies; // 0 for none
    QSet<qint64> disprovenEverywhere;
    bool first = true;
    for (const qint64 shift : shifts) {
        // The ledger goes in as given, while possible() chose the offsets with the entries weighed
        // by time.
        const ServerCopyFinder::Weighing at = weighedAt(customer, sid, ledger, clock, readAt, shift);
        for (auto it = at.verdicts.cbegin(); it != at.verdicts.cend(); ++it) {
            kinds[it.key()].insert(it.value().kind);
            // No copy is recorded as 0 so that it counts as an answer of its own: copy 7 at one
            // offset and none at another gives two values, not agreement on 7.
            copies[it.key()].insert(it.value().copy.value_or(0));
        }
        const QSet<qint64> disproven(at.disproven.cbegin(), at.disproven.cend());
        // The first offset has to seed the set, since intersecting with the empty starting set
        // would leave it empty for good.
        disprovenEverywhere = first ? disproven : disprovenEverywhere & disproven;
        first = false;
    }
    QStringList lines;
    // The histories of a step of the stamps alone only ever leave more open than every offset.
    for (auto it = weighed.weighing.verdicts.cbegin(); it != weighed.weighing.verdicts.cend(); ++it) {
        const ServerCopyFinder::Verdict single = weighed.agreedAtEveryOffset.verdicts.value(it.key());
        // Unsure passes here whatever the single offsets agreed, as leaving more open is allowed;
        // only a differing settled kind is reported.
        if (it.value().kind != Kind::Unsure && it.value().kind != single.kind)
            lines.append(QStringLiteral("entry %1 settled past what every offset agreed").arg(it.key()));
        if (it.value().copy && it.value().copy != single.copy)
            lines.append(QStringLiteral("entry %1 named past what every offset agreed").arg(it.key()));
    }
    // Checked one way only: an upload disproven at every offset but left open in the final
    // verdicts is no disagreement.
    for (const qint64 send : weighed.weighing.disproven) {
        if (!weighed.agreedAtEveryOffset.disproven.contains(send))
            lines.append(QStringLiteral("upload %1 disproven past what every offset agreed").arg(send));
    }
    // Lists compare in order, so the kept ranges must be ascending and disjoint to match.
    if (secondsOf(weighed.keptOffsets) != shifts)
        lines.append(QStringLiteral("kept %1 offsets, every offset %2").arg(secondsOf(weighed.keptOffsets).size()).arg(shifts.size()));
    for (auto it = weighed.agreedAtEveryOffset.verdicts.cbegin(); it != weighed.agreedAtEveryOffset.verdicts.cend();
         ++it) {
        const QSet<Kind> seen = kinds.value(it.key());
        // An entry seen as more than one kind, or not seen at all because no offset was possible,
        // is expected to be Unsure.
        const Kind expected = seen.size() == 1 ? *seen.cbegin() : Kind::Unsure;
        if (it.value().kind != expected)
            lines.append(QStringLiteral("entry %1 weighed %2, every offset %3")
                             .arg(it.key())
                             .arg(int(it.value().kind))
                             .arg(int(expected)));
        // Named only on the copy every offset gives it.
        const QSet<qint64> named = copies.value(it.key());
        // Copies {7} give 7, while {7, 9} or {7, 0} give 0, meaning that no copy may be named.
        const qint64 expectedCopy = expected == Kind::Stored && named.size() == 1 ? *named.cbegin() : 0;
        if (it.value().copy.value_or(0) != expectedCopy)
            lines.append(QStringLiteral("entry %1 named on %2, every offset on %3")
                             .arg(it.key())
                             .arg(it.value().copy.value_or(0))
                             .arg(expectedCopy));
    }
    // Compared as sets, so order and repeats do not count.
    const QSet<qint64> disproven(weighed.agreedAtEveryOffset.disproven.cbegin(),
                                 weighed.agreedAtEveryOffset.disproven.cend());
    if (disproven != disprovenEverywhere)
        lines.append(QStringLiteral("disproven uploads differ"));
    return lines.join(QStringLiteral("; "));
}
