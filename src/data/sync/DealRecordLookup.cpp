#include "data/sync/DealRecordLookup.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/ZRHttpError.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/DealLookupClients.h"
#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <memory>

namespace {

// However long the server takes, the salesperson waits no longer than this for the look-up.
constexpr double kGiveUpSeconds = 15;

// A read that failed: why, and the text to show.
struct ReadFailure {
    UploadFailure failure;
    QString message;
};

// A read, answered, failed or waiting; unanswered by the time the look-up gave up, it failed by
// time-out.
struct Read {
    bool answered = false;
    std::optional<ReadFailure> failed;

    bool waiting() const { return !answered && !failed; }
};

// A deal record's read, with the record it answered: nothing where the server has none.
struct RecordRead : Read {
    std::optional<DealSuccessData> record;
};

// One customer's reads: their data, then each of the salesperson's own deals it lists, newest first.
struct CustomerReads {
    qint64 cid = 0;
    Read data;
    QList<DealEntity> candidates;
    QList<RecordRead> records;
};

// One look-up: every customer's data read side by side, each one's records as soon as its data
// comes, and the reading settled as soon as the order of the customers and their records decides
// it, or once the look-up gives up.
struct Search {
    qint64 sid = 0;
    QString vin;
    QList<DealRecordLookup::Customer> customers;
    QList<qint64> knownEntries;
    QList<qint64> ids; // each customer's id, as named or as the book gives it for their phone
    int unresolved = 0;
    QList<CustomerReads> reads; // one per customer id, in the order they were named
    DealRecordLookup::Reading reading;
    std::function<void(DealRecordLookup::Reading)> done;
    bool settled = false;
    // The give-up timer's owner, let go of once the reading is settled; deleted later, as the
    // timer may be the one settling it.
    std::unique_ptr<QObject, void (*)(QObject*)> timerOwner{nullptr,
                                                            [](QObject* owner) { owner->deleteLater(); }};

    void settle() {
        settled = true;
        timerOwner.reset();
        done(reading);
    }
};

bool carries(const std::optional<DealSuccessData>& record, const QString& vin) {
    return record && record->vin.compare(vin, Qt::CaseInsensitive) == 0;
}

// The failure the reading carries: a refused session first (nothing more goes under it), else
// the first in the order the reads were named.
std::optional<ReadFailure> failureOf(const QList<CustomerReads>& reads) {
    std::optional<ReadFailure> first;
    auto consider = [&first](const std::optional<ReadFailure>& failed) {
        if (failed && (!first || (failed->failure.isSessionRefused() && !first->failure.isSessionRefused())))
            first = failed;
    };
    for (const CustomerReads& customer : reads) {
        consider(customer.data.failed);
        for (const auto& record : customer.records)
            consider(record.failed);
    }
    return first;
}

// Settles the reading once what is answered decides it: the first record carrying the car, in
// the customers' order and newest first within each, with every read before it answered; else
// nothing found, once every read is answered.
void settleIfDecided(const std::shared_ptr<Search>& search) {
    if (search->settled || search->unresolved > 0)
        return;
    for (const CustomerReads& customer : search->reads) {
        if (customer.data.waiting())
            return;
        for (qsizetype i = 0; i < customer.records.size(); ++i) {
            const RecordRead& read = customer.records[i];
            if (read.waiting())
                return;
            if (carries(read.record, search->vin)) {
                const DealEntity& candidate = customer.candidates[i];
                const DealSuccessData& found = *read.record;
                search->reading.found = DealRecordLookup::Found{found.ID != 0 ? found.ID : candidate.ID,
                                                                candidate.ID, candidate.time, found};
                search->settle();
                return;
            }
        }
    }
    if (const std::optional<ReadFailure> failed = failureOf(search->reads)) {
        search->reading.failure = failed->failure;
        search->reading.message = failed->message;
    }
    search->settle();
}

// A read's failure, kept where `slot` says (a read's `failed`, found in the search).
template <class Slot>
RKSHttpRequestDeal::CodeFailure failing(const std::shared_ptr<Search>& search, Slot slot) {
    return [search, slot](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
        if (search->settled)
            return;
        slot(*search) = ReadFailure{UploadFailure::of(type, code), message};
        settleIfDecided(search);
    };
}

void readRecords(const std::shared_ptr<Search>& search, qsizetype index) {
    CustomerReads& customer = search->reads[index];
    customer.records.resize(customer.candidates.size());
    for (qsizetype i = 0; i < customer.candidates.size(); ++i) {
        ++search->reading.requests;
        RKSHttpRequestDeal::getDealRecordWithSid(
            DealLookupClients::next(), search->sid, customer.candidates[i].ID,
            [search, index, i](const std::optional<DealSuccessData>& record) {
                if (search->settled)
                    return;
                RecordRead& read = search->reads[index].records[i];
                read.answered = true;
                read.record = record;
                settleIfDecided(search);
            },
            failing(search, [index, i](Search& s) -> std::optional<ReadFailure>& {
                return s.reads[index].records[i].failed;
            }));
    }
}

void readCustomer(const std::shared_ptr<Search>& search, qsizetype index) {
    ++search->reading.requests;
    RKSHttpRequestDeal::getCustomerDealsWithSid(
        DealLookupClients::next(), search->sid, search->reads[index].cid,
        [search, index](const std::optional<QList<DealEntity>>& deals) {
            if (search->settled)
                return;
            CustomerReads& customer = search->reads[index];
            customer.data.answered = true;
            if (deals) {
                search->reading.customerListed = true;
                customer.candidates = DealRecordLookup::ownNewestFirst(*deals, search->sid);
                readRecords(search, index);
            }
            settleIfDecided(search);
        },
        failing(search,
                [index](Search& s) -> std::optional<ReadFailure>& { return s.reads[index].data.failed; }));
}

// Every customer known by id is read at once, each id once.
void readCustomers(const std::shared_ptr<Search>& search) {
    for (const qint64 cid : search->ids) {
        const bool readAlready =
            std::any_of(search->reads.cbegin(), search->reads.cend(),
                        [cid](const CustomerReads& customer) { return customer.cid == cid; });
        if (cid != 0 && !readAlready)
            search->reads.append(CustomerReads{cid, {}, {}, {}});
    }
    for (qsizetype i = 0; i < search->reads.size(); ++i)
        readCustomer(search, i);
    // The records the device knew, read as they are, last in the order: wherever the server moved
    // them since, they are the car's.
    if (!search->knownEntries.isEmpty()) {
        CustomerReads known;
        known.data.answered = true;
        for (const qint64 entry : search->knownEntries) {
            DealEntity candidate;
            candidate.ID = entry;
            known.candidates.append(candidate);
        }
        search->reads.append(known);
        readRecords(search, search->reads.size() - 1);
    }
    settleIfDecided(search);
}

// Each customer's id: as named, or the customer book's for their phone.
void resolveCustomers(const std::shared_ptr<Search>& search) {
    const std::shared_ptr<CustomerBookDB> book = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    search->ids.resize(search->customers.size());
    for (qsizetype i = 0; i < search->customers.size(); ++i) {
        const DealRecordLookup::Customer& customer = search->customers[i];
        search->ids[i] = customer.id;
        if (customer.id != 0 || !book || customer.phone.isEmpty())
            continue;
        ++search->unresolved;
        book->customerForPhone(customer.phone, nullptr, [search, i](const CustomerBookDB::Customer& inBook) {
            search->ids[i] = inBook ? inBook->cid : 0;
            if (--search->unresolved == 0 && !search->settled)
                readCustomers(search);
        });
    }
    if (search->unresolved == 0)
        readCustomers(search);
}

// Gives up on every read still waiting: each fails as a request that timed out does.
void giveUp(const std::shared_ptr<Search>& search) {
    const ReadFailure timedOut{
        UploadFailure::of(RKSHttpRequestErrorType::NetworkFailure, ZRHttpError::TimedOut),
        RKSHttpRequestClient::handleErrorWithReturn(RKSHttpRequestErrorType::NetworkFailure,
                                                    ZRHttpError::TimedOut, QString())};
    auto expire = [&timedOut](Read& read) {
        if (read.waiting())
            read.failed = timedOut;
    };
    if (search->unresolved > 0) {
        // Still waiting for the customer book: no customer's data was asked for.
        search->reading.failure = timedOut.failure;
        search->reading.message = timedOut.message;
        search->settle();
        return;
    }
    for (CustomerReads& customer : search->reads) {
        expire(customer.data);
        std::for_each(customer.records.begin(), customer.records.end(), expire);
    }
    settleIfDecided(search);
}

} // namespace

void DealRecordLookup::find(qint64 sid, const QList<Customer>& customers, const QString& vin,
                            std::function<void(Reading)> done, const QList<qint64>& knownEntries) {
    auto search = std::make_shared<Search>();
    search->sid = sid;
    search->vin = vin;
    search->customers = vin.isEmpty() ? QList<Customer>() : customers;
    search->knownEntries = vin.isEmpty() ? QList<qint64>() : knownEntries;
    search->done = std::move(done);
    search->timerOwner.reset(new QObject);
    Dispatch::after(kGiveUpSeconds, search->timerOwner.get(), [weak = std::weak_ptr<Search>(search)] {
        if (const std::shared_ptr<Search> search = weak.lock(); search && !search->settled)
            giveUp(search);
    });
    resolveCustomers(search);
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
