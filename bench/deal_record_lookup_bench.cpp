// The deal look-up after a lost answer (DealRecordLookup): whether the server holds a car the
// device sent, read from the customer's deals as the server lists them and then each of the
// salesperson's deal records, newest first, until one carries the VIN. The common case is the
// car sent last: the customer's newest deal is it, and the look-up should stop there.
//
// For a customer with N deals of the demo salesperson on the fake server (its own thread, on
// loopback), the sent car stored last, two lines per N:
//   bench deal_record_lookup_N_deals_requests: R requests per lost answer, reference 1+N requests
//     (reading every deal record), ratio (goal 2 requests)
//   bench deal_record_lookup_N_deals: T us, reference T' us, ratio (goal 1.5)
// The requests are those the server received for one look-up (the customer's data and the deal
// records), checked against what the look-up says it made. The time is one look-up from the
// customer book's read of the phone to its answer, beside the same read of the book followed by
// the customer's deals and every one of their records, through the same request client.

#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/DealRecordLookup.h"
#include "fakeserver/FakeServer.h"
#include "platform/foundation/Paths.h"
#include "support/BenchFigure.h"
#include "support/DemoSalesperson.h"
#include "support/FakeServerStart.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const QString kCustomerDataPath = QStringLiteral("getclientinfocps");
const QString kRecordPath = QStringLiteral("getdealinfo");
constexpr int kDealCounts[] = {1, 5, 20};
// The car stored last is the customer's newest deal: its list and its record.
constexpr int kGoalRequests = 2;
// No slower than reading every record, beyond a shared machine's noise: with one deal both make the
// same two requests, so the ratio sits at 1 there.
constexpr double kTimeGoal = 1.5;

QString vinOf(int index) {
    return QStringLiteral("LBENCH%1").arg(index, 11, 10, QLatin1Char('0'));
}

// Gives `customer` exactly `count` deals of salesperson `sid`, a minute apart, the last stored
// newest; answers its VIN.
QString storeDeals(FakeServer& server, const FakeCustomer& customer, qint64 sid, int count) {
    return server.withData([&](FakeData& data) {
        data.deals.removeIf([&](const FakeDeal& deal) { return deal.customerId == customer.id; });
        const qint64 now = data.now();
        for (int i = 0; i < count; ++i) {
            FakeDeal deal;
            deal.id = data.nextId();
            deal.salesId = sid;
            deal.customerId = customer.id;
            deal.customerName = customer.name;
            deal.customerPhone = customer.phone;
            deal.vin = vinOf(i);
            deal.seriesName = QStringLiteral("北辰朔风");
            deal.specName = QStringLiteral("2015款 1.6L 手动舒适型");
            deal.dealDate = QStringLiteral("2026-12-01");
            deal.uploadTime = now - qint64(count - i) * 60 * 1000;
            data.deals.append(deal);
        }
        return vinOf(count - 1);
    });
}

DealRecordLookup::Reading lookUp(qint64 sid, const QString& phone, const QString& vin) {
    bool done = false;
    DealRecordLookup::Reading reading;
    DealRecordLookup::find(sid, {{0, phone}}, vin, [&](DealRecordLookup::Reading answered) {
        reading = std::move(answered);
        done = true;
    });
    runUntil(done);
    return reading;
}

// The plain version: the customer found by the phone in the book, as the look-up finds them,
// then their deals, then every one of the records.
void readEveryRecord(qint64 sid, const QString& phone) {
    bool found = false;
    qint64 cid = 0;
    DBHelperCustomerBook::sharedInstance()->customerBookDB()->customerForPhone(
        phone, nullptr, [&](const CustomerBookDB::Customer& customer) {
            cid = customer ? customer->cid : 0;
            found = true;
        });
    runUntil(found);
    bool listed = false;
    QList<DealEntity> deals;
    RKSHttpRequestDeal::getCustomerDealsWithSid(
        sid, cid,
        [&](const std::optional<QList<DealEntity>>& answered) {
            deals = answered.value_or(QList<DealEntity>());
            listed = true;
        },
        [&](const QString&, qint64, RKSHttpRequestErrorType) { listed = true; });
    runUntil(listed);
    for (const DealEntity& deal : deals) {
        bool read = false;
        RKSHttpRequestDeal::getDealRecordWithSid(
            sid, deal.ID,
            [&](const std::optional<DealSuccessData>& record) {
                benchmark::DoNotOptimize(record);
                read = true;
            },
            [&](const QString&, qint64, RKSHttpRequestErrorType) { read = true; });
        runUntil(read);
    }
}

qsizetype lookUpRequests(const FakeServer& server) {
    return server.receivedRequests(kCustomerDataPath).size() + server.receivedRequests(kRecordPath).size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("zelvaro.*.info=false");
    QTemporaryDir home;
    Paths::setHome(home.path());

    FakeServer server(FakeData::demo(), FakeServer::Threading::OwnThread);
    if (!startFakeServerForTheApp(server)) {
        return 1;
    }
    if (!signInDemoSalesperson()) {
        return 1;
    }

    const auto [sid, customer] = server.withData([](FakeData& data) {
        const qint64 demo = data.userByPhone(FakeData::kDemoPhone)->id;
        for (const FakeCustomer& each : data.customers) {
            if (each.salesId == demo) {
                return std::pair{demo, each};
            }
        }
        return std::pair{demo, FakeCustomer()};
    });
    CustomerBookEntity entry;
    entry.cid = customer.id;
    entry.name = customer.name;
    entry.phone = customer.phone;
    if (customer.id == 0 ||
        !DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList({entry})) {
        std::fprintf(stderr, "no customer of the demo salesperson in the book\n");
        return 1;
    }

    std::vector<std::string> requestLines;
    std::vector<BenchFigure> figures;
    bool failed = false;
    for (const int count : kDealCounts) {
        const std::string name = "deal_record_lookup_" + std::to_string(count) + "_deals";
        const QString vin = storeDeals(server, customer, sid, count);
        server.clearReceivedRequests();
        const DealRecordLookup::Reading reading = lookUp(sid, customer.phone, vin);
        const qsizetype received = lookUpRequests(server);
        if (reading.failure || !reading.found || reading.found->record.vin != vin || received != reading.requests) {
            std::printf("bench %s_requests: failed, %s (found %s, %d requests counted, %lld received)\n",
                        name.c_str(), qPrintable(reading.message), reading.found ? "yes" : "no",
                        reading.requests, static_cast<long long>(received));
            failed = true;
            continue;
        }
        const int reference = 1 + count;
        char line[256];
        std::snprintf(line, sizeof line,
                      "bench %s_requests: %lld requests per lost answer, reference %d requests, ratio %.2f "
                      "(goal %d requests)\n",
                      name.c_str(), static_cast<long long>(received), reference, double(received) / reference,
                      kGoalRequests);
        requestLines.emplace_back(line);

        // Each figure sets its customer's deals before it is timed, as the look-up line found them.
        figures.push_back(
            {name,
             [&server, customer, sid, count, vin, stored = false]() mutable {
                 if (!stored) {
                     storeDeals(server, customer, sid, count);
                     stored = true;
                 }
                 const DealRecordLookup::Reading reading = lookUp(sid, customer.phone, vin);
                 benchmark::DoNotOptimize(reading.found);
             },
             [&server, customer, sid, count, stored = false]() mutable {
                 if (!stored) {
                     storeDeals(server, customer, sid, count);
                     stored = true;
                 }
                 readEveryRecord(sid, customer.phone);
             },
             kTimeGoal, BenchFigure::Unit::Microseconds});
    }
    for (const std::string& line : requestLines) {
        std::fputs(line.c_str(), stdout);
    }
    std::fflush(stdout);
    const int result = runBenchFigures(argc, argv, figures);
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    return failed ? 1 : result;
}
