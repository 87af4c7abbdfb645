#include "data/sync/DealHistoryLookup.h"

#include "data/net/RKSHttpRequestDeal.h"

#include <memory>

namespace {

// One look-up, page after page until the deals stored since the count are all seen.
struct Walk {
    qint64 sid = 0;
    std::optional<qint64> since;
    KeptDeal deal;
    QStringList names;
    std::function<void(DealHistoryLookup::Reading)> done;
    DealHistoryLookup::Reading reading;
    qint64 seen = 0;
};

void readPage(const std::shared_ptr<Walk>& walk, qint64 pageIndex) {
    RKSHttpRequestDeal::getDealHistoryWithSid(
        walk->sid, DealHistoryLookup::kPageSize, pageIndex,
        [walk](const QList<DealHistoryEntity>& entries, qint64 rowCount, qint64 pageCount, qint64 index) {
            if (index <= 1) {
                walk->reading.count = entries.isEmpty() ? rowCount : entries.first().totalcount;
            }
            const qint64 storedSince = walk->since ? walk->reading.count - *walk->since : 0;
            for (const DealHistoryEntity& entry : entries) {
                if (walk->seen >= storedSince) {
                    break;
                }
                ++walk->seen;
                if (DealHistoryLookup::shows(entry, walk->deal, walk->names)) {
                    walk->reading.found = true;
                    break;
                }
            }
            const bool more = !walk->reading.found && walk->seen < storedSince && !entries.isEmpty() &&
                              index < pageCount;
            if (more) {
                readPage(walk, index + 1);
                return;
            }
            walk->done(walk->reading);
        },
        [walk](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            walk->reading.failure = UploadFailure::of(type, code);
            walk->reading.message = message;
            walk->done(walk->reading);
        });
}

} // namespace

void DealHistoryLookup::read(qint64 sid, std::optional<qint64> since, const KeptDeal& deal,
                             const QStringList& customerNames, std::function<void(Reading)> done) {
    auto walk = std::make_shared<Walk>();
    walk->sid = sid;
    walk->since = since;
    walk->deal = deal;
    walk->names = customerNames;
    walk->done = std::move(done);
    readPage(walk, 1);
}

bool DealHistoryLookup::shows(const DealHistoryEntity& entry, const KeptDeal& deal, const QStringList& customerNames) {
    const bool customer = customerNames.contains(entry.name);
    const bool car = entry.specname == deal.specname ||
                     entry.specname == deal.seriesname + QLatin1Char(' ') + deal.specname;
    const bool date = entry.dealtime.left(deal.dealDate.size()) == deal.dealDate && !deal.dealDate.isEmpty();
    return customer && car && date;
}
