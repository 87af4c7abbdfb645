#include "data/sync/DealRecordLookup.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelperCustomerBook.h"

#include <algorithm>
#include <memory>

namespace {

// One look-up, from the customer's deals to the record that carries the car.
struct Search {
    qint64 sid = 0;
    QString vin;
    QList<DealEntity> candidates;
    DealRecordLookup::Reading reading;
    std::function<void(DealRecordLookup::Reading)> done;

    void fail(const QString& message, qint64 code, RKSHttpRequestErrorType type) {
        reading.failure = UploadFailure::of(type, code);
        reading.message = message;
        done(reading);
    }
};

void readRecord(const std::shared_ptr<Search>& search, int index) {
    if (index >= search->candidates.size()) {
        search->done(search->reading);
        return;
    }
    const DealEntity& candidate = search->candidates[index];
    ++search->reading.requests;
    RKSHttpRequestDeal::getDealRecordWithSid(
        search->sid, candidate.ID,
        [search, index, candidate](const std::optional<DealSuccessData>& record) {
            if (record && record->vin.compare(search->vin, Qt::CaseInsensitive) == 0) {
                search->reading.found = DealRecordLookup::Found{record->ID != 0 ? record->ID : candidate.ID,
                                                                candidate.ID, *record};
                search->done(search->reading);
                return;
            }
            readRecord(search, index + 1);
        },
        [search](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            search->fail(message, code, type);
        });
}

void readCustomerDeals(const std::shared_ptr<Search>& search, qint64 cid) {
    ++search->reading.requests;
    RKSHttpRequestDeal::getCustomerDealsWithSid(
        search->sid, cid,
        [search](const std::optional<QList<DealEntity>>& deals) {
            if (!deals) {
                search->reading.customerListed = false;
                search->done(search->reading);
                return;
            }
            search->candidates = DealRecordLookup::ownNewestFirst(*deals, search->sid);
            readRecord(search, 0);
        },
        [search](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            search->fail(message, code, type);
        });
}

} // namespace

void DealRecordLookup::find(qint64 sid, const QString& customerPhone, const QString& vin,
                            std::function<void(Reading)> done) {
    auto search = std::make_shared<Search>();
    search->sid = sid;
    search->vin = vin;
    search->done = std::move(done);
    const std::shared_ptr<CustomerBookDB> book = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    if (!book || customerPhone.isEmpty() || vin.isEmpty()) {
        search->reading.customerListed = false;
        search->done(search->reading);
        return;
    }
    book->customerForPhone(customerPhone, nullptr, [search](const CustomerBookDB::Customer& customer) {
        if (!customer || customer->cid == 0) {
            search->reading.customerListed = false;
            search->done(search->reading);
            return;
        }
        readCustomerDeals(search, customer->cid);
    });
}

QList<DealEntity> DealRecordLookup::ownNewestFirst(const QList<DealEntity>& deals, qint64 sid) {
    QList<DealEntity> own;
    std::copy_if(deals.cbegin(), deals.cend(), std::back_inserter(own),
                 [sid](const DealEntity& deal) { return !deal.salesID || *deal.salesID == sid; });
    std::stable_sort(own.begin(), own.end(), [](const DealEntity& a, const DealEntity& b) {
        return a.time != b.time ? a.time > b.time : a.ID > b.ID;
    });
    return own;
}
