/*
 * Walks the deal history page by page and judges whether an entry shows a sent deal. read sets up
 * one Walk, which the request callbacks share and so keep alive from page to page; readPage calls
 * itself from its own answer until enough entries are gathered, and `done` then gets the reading.
 * The matching half keeps no state: shows combines the car and date, the storing time and the
 * customer's name.
 */
#include "data/sync/DealHistoryLookup.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>

#include <memory>

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;

// One look-up, page after page until the deals stored since the count are all seen.
struct Walk {
    qint64 sid = 0;
    std::optional<qint64> since;
    std::function<void(DealHistoryLookup::Reading)> done;
    DealHistoryLookup::Reading reading;
};

void readPage(const std::shared_ptr<Walk>& walk, qint64 pageIndex) {
    RKSHttpRequestDeal::getDealHistoryWithSid(
        walk->sid, DealHistoryLookup::kPageSize, pageIndex,
        [walk](const QList<DealHistoryEntity>& entries, qint64 rowCount, qint64 pageCount, qint64 index) {
            DealHistoryLookup::Reading& reading = walk->reading;
            // The total is fixed by the first page and not read again, so the number of entries to
            // gather stays the same for the whole walk.
            if (index <= 1) {
                reading.count = entries.isEmpty() ? rowCount : entries.first().totalcount;
            }
            // A count of 42 with `since` 38 leaves 4 entries to gather. Without `since`, or when
            // the count has not grown, nothing is gathered and the walk ends after page 1.
            const qint64 storedSince = walk->since ? reading.count - *walk->since : 0;
            for (const DealHistoryEntity& entry : entries) {
                if (reading.storedSince.size() >= storedSince) {
                    break;
                }
                reading.storedSince.append(entry);
            }
            // For 20 new deals, page 1 gives 15 and page 2 the other 5. An empty page or the last
            // one ends the walk even if entries are still short.
            if (reading.storedSince.size() < storedSince && !entries.isEmpty() && index < pageCount) {
                readPage(walk, index + 1);
                return;
            }
            walk->done(reading);
        },
        [walk](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            // Entries and count from pages already read stay in the reading beside the failure, so
            // `failure` has to be looked at first.
            walk->reading.failure = UploadFailure::of(type, code);
            walk->reading.message = message;
            walk->done(walk->reading);
        });
}

} // namespace

void DealHistoryLookup::read(qint64 sid, std::optional<qint64> since, std::function<void(Reading)> done) {
    auto walk = std::make_shared<Walk>();
    walk->sid = sid;
    walk->since = since;
    walk->done = std::move(done);
    readPage(walk, 1);
}

bool DealHistoryLookup::showsCarAndDate(const DealHistoryEntity& entry, const SentDeal& sent) {
    const bool car = entry.specname == sent.specname ||
                     entry.specname == sent.seriesname + QLatin1Char(' ') + sent.specname;
    // Only as many characters as dealDate has are compared, so a time of day after the date does
    // not matter. An empty dealDate would match every entry, hence the test before it.
    const bool date = !sent.dealDate.isEmpty() && entry.dealtime.left(sent.dealDate.size()) == sent.dealDate;
    return car && date;
}

// The history gives the minute the server stored the deal, on its clock, in the zone the device
// shows times in: stored from that minute's start to its end.
DealHistoryLookup::When DealHistoryLookup::storedWhen(const DealHistoryEntity& entry, const SentDeal& sent) {
    const QDateTime minute =
        QDateTime(QDate::fromString(entry.uploadtime.left(10), QStringLiteral("yyyy-MM-dd")),
                  QTime::fromString(entry.uploadtime.mid(11, 5), QStringLiteral("HH:mm")), Clock::timeZone());
    if (!sent.serverLowMs || !sent.serverHighMs || !minute.isValid()) {
        return When::Unknown;
    }
    const qint64 from = minute.toMSecsSinceEpoch();
    // Two spans must overlap: the stored minute and the time the server could act. With a low
    // bound of 90,000 ms and a high of 95,000, a minute starting at 60,000 is inside, one at 0
    // ends too early, and one at 720,000 starts after 695,000.
    const bool inside = from + kMinuteMs > *sent.serverLowMs && from <= *sent.serverHighMs + kLatestActMs;
    return inside ? When::Inside : When::Outside;
}

bool DealHistoryLookup::shows(const DealHistoryEntity& entry, const SentDeal& sent, const CustomerNames& names) {
    if (!showsCarAndDate(entry, sent)) {
        return false;
    }
    const When when = storedWhen(entry, sent);
    if (when == When::Outside) {
        return false;
    }
    // Tested before the other customers' names, so a name found in both lists counts as ours, even
    // when the storing time is unknown.
    if (names.ours.contains(entry.name)) {
        return true;
    }
    return when == When::Inside && !names.others.contains(entry.name);
}
