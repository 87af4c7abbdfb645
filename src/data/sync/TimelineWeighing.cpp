#include "data/sync/TimelineWeighing.h"

#include <algorithm>

namespace {

using Entry = UploadLedgerEntry;

// The ledger's entries split by kind, each kind in the ledger's order.
QList<QList<Entry>> kindsOf(QList<Entry> rest) {
    QList<QList<Entry>> kinds;
    while (!rest.isEmpty()) {
        const Entry like = rest.first();
        const auto ofKind =
            std::stable_partition(rest.begin(), rest.end(), [&like](const Entry& entry) { return entry.sameKindAs(like); });
        kinds.append(QList<Entry>(rest.begin(), ofKind));
        rest.erase(rest.begin(), ofKind);
    }
    return kinds;
}

} // namespace

TimelineWeighing::Result TimelineWeighing::weigh(const CustomerDetailEntity& customer, qint64 sid,
                                                 const QList<Entry>& ledger, ServerCopyFinder::Clock clock,
                                                 qint64 readAt, qint64 coveredSince) {
    const QList<QList<Entry>> kinds = kindsOf(ledger);
    Result result;
    for (const QList<Entry>& kind : kinds) {
        for (const ServerClock::Stretch& stamp : ServerCopyFinder::stampsOf(customer, sid, kind, clock, readAt)) {
            if (!result.stamps.contains(stamp))
                result.stamps.append(stamp);
        }
    }
    for (const ServerClock::Stretch& stamp : result.stamps) {
        if (!clock.stamps.contains(stamp))
            clock.stamps.append(stamp);
    }
    std::stable_sort(clock.stamps.begin(), clock.stamps.end(),
                     [](const ServerClock::Stretch& a, const ServerClock::Stretch& b) { return a.fromMs < b.fromMs; });
    for (const QList<Entry>& kind : kinds) {
        const ServerCopyFinder::Weighing weighed = ServerCopyFinder::weigh(
            ServerCopyFinder::copiesOf(customer, sid, kind.first(), ledger), kind, clock, readAt, coveredSince);
        result.weighing.verdicts.insert(weighed.verdicts);
        result.weighing.disproven.append(weighed.disproven);
    }
    return result;
}
