#include "data/sync/ServerCopyFinder.h"

#include <algorithm>

namespace {

using Copy = ServerCopyFinder::Copy;
using Entry = UploadLedgerEntry;

qint64 windowStart(qint64 time) {
    return time - ServerCopyFinder::kClockSkew - ServerCopyFinder::kSecondsSlack;
}
qint64 windowEnd(qint64 time) {
    return time + ServerCopyFinder::kClockSkew + ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack;
}

// The copies not yet taken, oldest first.
class CopiesLeft {
public:
    explicit CopiesLeft(QList<Copy> copies) : copies_(std::move(copies)) {
        std::stable_sort(copies_.begin(), copies_.end(), [](const Copy& a, const Copy& b) {
            return std::pair(a.time, a.id) < std::pair(b.time, b.id);
        });
    }

    // Takes up to `count` of the oldest copies left in the window of a record made at `time`;
    // answers the last one taken.
    std::optional<qint64> take(qint64 time, qint64 count) {
        std::optional<qint64> taken;
        for (auto it = copies_.begin(); count > 0 && it != copies_.end();) {
            if (it->time >= windowStart(time) && it->time <= windowEnd(time)) {
                taken = it->id;
                it = copies_.erase(it);
                --count;
            } else {
                ++it;
            }
        }
        return taken;
    }

private:
    QList<Copy> copies_;
};

} // namespace

qint64 ServerCopyFinder::firstNeeded(qint64 time) {
    return windowStart(time) - kClockSkew - kLate - kSecondsSlack;
}

qint64 ServerCopyFinder::lastNeeded(qint64 time) {
    return windowEnd(time) + kClockSkew + kSecondsSlack;
}

bool ServerCopyFinder::mayStillBeActedOn(const QList<Entry>& entries, qint64 now) {
    return std::any_of(entries.cbegin(), entries.cend(), [now](const Entry& entry) {
        return entry.mayHaveUnconfirmedCopies() && entry.lastSent + kLate + kSecondsSlack > now;
    });
}

QList<Copy> ServerCopyFinder::copiesOf(const CustomerDetailEntity& customer, qint64 sid, const Entry& like) {
    QList<Copy> copies;
    if (like.kind == Entry::Kind::Contact) {
        for (const ContactDetailEntity& contact : customer.contactdetails) {
            if (contact.type == like.contactType && contact.srcSalesID == sid)
                copies.append({contact.ID, contact.time});
        }
    } else {
        for (const TraceDetailEntity& note : customer.clienttracedetails) {
            if (note.salesID == sid && note.content == like.content)
                copies.append({note.ID, note.time});
        }
    }
    return copies;
}

std::optional<qint64> ServerCopyFinder::copyOf(const QList<Copy>& copies, const QList<Entry>& entries,
                                               const Entry& record) {
    // Only the copies that could be the record's: each of them was left by a record of
    // `entries`, whatever the clocks, so none is taken for the record on a guess.
    QList<Copy> inSpan;
    std::copy_if(copies.cbegin(), copies.cend(), std::back_inserter(inSpan), [&](const Copy& copy) {
        return copy.time >= windowStart(record.time) && copy.time <= windowEnd(record.time);
    });
    QList<Entry> ordered = entries;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry& a, const Entry& b) {
        return std::pair(a.time, a.id) < std::pair(b.time, b.id);
    });
    CopiesLeft left(std::move(inSpan));
    const auto settles = [](const Entry& entry) { return entry.isUnanswered() && entry.waiting; };
    for (const Entry& entry : ordered) {
        const qint64 accounted =
            entry.confirmed ? std::max<qint64>(1, entry.sends) : entry.sends - (settles(entry) ? 1 : 0);
        left.take(entry.time, accounted);
    }
    for (const Entry& entry : ordered) {
        if (!settles(entry))
            continue;
        const std::optional<qint64> taken = left.take(entry.time, 1);
        if (entry.id == record.id)
            return taken;
    }
    return std::nullopt;
}
