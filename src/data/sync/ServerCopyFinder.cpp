#include "data/sync/ServerCopyFinder.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Hands out the copies of `copies` (the server's records, each with its id and time) to the
// claimants in turn; `same` tells whether a copy can be a claimant's.
template <class Copy, class Record, class Same> class CopyClaims {
public:
    CopyClaims(const QList<Copy>& copies, Same same) : copies_(copies), same_(same), order_(copies.size()) {
        std::iota(order_.begin(), order_.end(), qsizetype(0));
        std::stable_sort(order_.begin(), order_.end(),
                         [&](qsizetype a, qsizetype b) { return copies_.at(a).time < copies_.at(b).time; });
    }

    // The id of the earliest copy left within the claimant's span, now taken; or nothing.
    std::optional<qint64> take(const Record& claimant) {
        for (auto it = order_.begin(); it != order_.end(); ++it) {
            const Copy& copy = copies_.at(*it);
            if (copy.time >= claimant.time - ServerCopyFinder::kEarlierSeconds &&
                copy.time <= claimant.time + ServerCopyFinder::kLaterSeconds && same_(copy, claimant)) {
                order_.erase(it);
                return copy.ID;
            }
        }
        return std::nullopt;
    }

private:
    const QList<Copy>& copies_;
    Same same_;
    std::vector<qsizetype> order_; // the copies left, oldest first
};

template <class Copy, class Record, class Same>
std::optional<qint64> copyLeftFor(const QList<Copy>& copies, const Record& record,
                                  const QList<Record>& others, Same same) {
    CopyClaims<Copy, Record, Same> claims(copies, same);
    for (const Record& other : others)
        claims.take(other);
    return claims.take(record);
}

} // namespace

std::optional<qint64> ServerCopyFinder::contactCopy(const CustomerDetailEntity& customer,
                                                    const ContactInfoData& record,
                                                    const QList<ContactInfoData>& others) {
    return copyLeftFor(customer.contactdetails, record, others,
                       [](const ContactDetailEntity& copy, const ContactInfoData& claimant) {
                           return copy.type && copy.type == claimant.contacttype && copy.srcSalesID &&
                                  *copy.srcSalesID == claimant.sid;
                       });
}

std::optional<qint64> ServerCopyFinder::noteCopy(const CustomerDetailEntity& customer,
                                                 const TraceDetailEntity& note,
                                                 const QList<TraceDetailEntity>& others) {
    return copyLeftFor(customer.clienttracedetails, note, others,
                       [](const TraceDetailEntity& copy, const TraceDetailEntity& claimant) {
                           return copy.salesID == claimant.salesID && copy.content == claimant.content;
                       });
}
