#include "data/sync/DealRecordLookup.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelperCustomerBook.h"

#include <algorithm>
#include <memory>

namespace {

// One look-up, from each customer's deals to the record that carries the car.
struct Search {
    qint64 sid = 0;
    QString vin;
    QList<DealRecordLookup::Customer> customers;
    QList<qint64> read; // the customers whose deals were read
    QList<DealEntity> candidates;
    DealRecordLookup::Reading reading;
    std::function<void(DealRecordLookup::Reading)> done;

    void fail(const QString& message, qint64 code, RKSHttpRequestErrorType type) {
        reading.failure = UploadFailure::of(type, code);
        reading.message = message;
        done(reading);
    }
};

void readNextCustomer(const std::shared_ptr<Search>& search);

void readRecord(const std::shared_ptr<Search>& search, int index) {
    if (index >= search->candidates.size()) {
        readNextCustomer(search);
        return;
    }
    const DealEntity& candidate = search->candidates[index];
    ++search->reading.requests;
    RKSHttpRequestDeal::getDealRecordWithSid(
        search->sid, candidate.ID,
        [search, index, candidate](const std::optional<DealSuccessData>& record) {
            if (record && record->vin.compare(search->vin, Qt::CaseInsensitive) == 0) {
                search->reading.found = DealRecordLookup::Found{record->ID != 0 ? record->ID : candidate.ID,
                                                                candidate.ID, candidate.time, *record};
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
    search->read.append(cid);
    ++search->reading.requests;
    RKSHttpRequestDeal::getCustomerDealsWithSid(
        search->sid, cid,
        [search](const std::optional<QList<DealEntity>>& deals) {
            if (!deals) {
                readNextCustomer(search);
                return;
            }
            search->reading.customerListed = true;
            search->candidates = DealRecordLookup::ownNewestFirst(*deals, search->sid);
            readRecord(search, 0);
        },
        [search](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            search->fail(message, code, type);
        });
}

void readCustomer(const std::shared_ptr<Search>& search, qint64 cid) {
    if (cid == 0 || search->read.contains(cid)) {
        readNextCustomer(search);
    } else {
        readCustomerDeals(search, cid);
    }
}

// The next customer named: by its id, or the customer book's for its phone.
void readNextCustomer(const std::shared_ptr<Search>& search) {
    if (search->customers.isEmpty()) {
        search->done(search->reading);
        return;
    }
    const DealRecordLookup::Customer customer = search->customers.takeFirst();
    if (customer.id != 0) {
        readCustomer(search, customer.id);
        return;
    }
    const std::shared_ptr<CustomerBookDB> book = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    if (!book || customer.phone.isEmpty()) {
        readNextCustomer(search);
        return;
    }
    book->customerForPhone(customer.phone, nullptr, [search](const CustomerBookDB::Customer& inBook) {
        readCustomer(search, inBook ? inBook->cid : 0);
    });
}

} // namespace

void DealRecordLookup::find(qint64 sid, const QList<Customer>& customers, const QString& vin,
                            std::function<void(Reading)> done) {
    auto search = std::make_shared<Search>();
    search->sid = sid;
    search->vin = vin;
    search->customers = vin.isEmpty() ? QList<Customer>() : customers;
    search->done = std::move(done);
    readNextCustomer(search);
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
