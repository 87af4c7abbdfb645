// The deal look-up (DealRecordLookup): whether the server holds a car, read from the customer's
// deals as the server lists them (one request, the customer named by its id) and then each of the
// salesperson's own deal records, newest first, until one carries the VIN. The app makes it in two
// situations, whose costs differ:
// - before a new deal goes, the car usually absent: every own record is read, 1 + N requests for a
//   customer of N own deals, which is the least a look-up of an absent car can make;
// - after a lost answer, the sent car usually stored last: the newest record is it, 2 requests
//   (1 where the send was not stored and the customer has no deals).
//
// For a customer with N deals of the demo salesperson on the fake server (its own thread, on
// loopback), N = 0, 1, 3, 20:
//   bench deal_lookup_before_new_N_deals_requests: R requests per new deal, reference 1+N requests
//     (reading every record), ratio (goal 1+N requests)
//   bench deal_lookup_after_lost_answer_N_deals_requests: R requests per lost answer, reference 1+N
//     requests, ratio (goal 2 requests, 1 for N = 0)
// and for the lost answer, N = 1, 3, 20:
//   bench deal_lookup_after_lost_answer_N_deals: T us, reference T' us, ratio (goal 1.5)
// The requests are those the server received for one look-up, checked against what the look-up
// says it made, and against what it found: nothing before a new deal, the sent car after a lost
// answer. The time is one look-up after a lost answer, beside reading the customer's deals and
// every one of their records through the same request client.

#include "data/net/RKSHttpRequestDeal.h"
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
constexpr int kDealCounts[] = {0, 1, 3, 20};
// No slower than reading every record, beyond a shared machine's noise: with one deal both make the
// same two requests, so the ratio sits at 1 there.
constexpr double kTimeGoal = 1.5;

QString vinOf(int index) {
    return QStringLiteral("LBENCH%1").arg(index, 11, 10, QLatin1Char('0'));
}

// A car none of the stored deals carries.
const QString kAbsentVin = QStringLiteral("LABSENT0000000000");

// Gives `customer` exactly `count` deals of salesperson `sid`, carrying vinOf(0) to
// vinOf(count - 1), a minute apart, the last stored newest.
void storeDeals(FakeServer& server, const FakeCustomer& customer, qint64 sid, int count) {
    server.withData([&](FakeData& data) {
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
    });
}

DealRecordLookup::Reading lookUp(qint64 sid, const FakeCustomer& customer, const QString& vin) {
    bool done = false;
    DealRecordLookup::Reading reading;
    DealRecordLookup::find(sid, {{customer.id, customer.phone}}, vin,
                           [&](DealRecordLookup::Reading answered) {
                               reading = std::move(answered);
                               done = true;
                           });
    runUntil(done);
    return reading;
}

// The plain version: the customer's deals, then every one of the records.
void readEveryRecord(qint64 sid, qint64 cid) {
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

// One situation of the look-up: the car looked for, whether the server holds it, and the fewest
// requests that settle it.
struct Situation {
    std::string name;
    const char* per;
    QString vin;
    bool stored;
    int goalRequests;
};

// Looks `situation`'s car up once for `customer`, whose `count` deals are stored, and prints its
// request line; false, with "failed" on the line, where the look-up's own count differs from what
// the server received or it found other than what the server holds.
bool printRequestLine(FakeServer& server, qint64 sid, const FakeCustomer& customer, int count,
                      const Situation& situation) {
    storeDeals(server, customer, sid, count);
    server.clearReceivedRequests();
    const DealRecordLookup::Reading reading = lookUp(sid, customer, situation.vin);
    const qsizetype received = lookUpRequests(server);
    const bool foundRight =
        reading.found ? situation.stored && reading.found->record.vin == situation.vin : !situation.stored;
    if (reading.failure || !reading.customerListed || !foundRight || received != reading.requests) {
        std::printf("bench %s: failed, found %s, customer %s, %d requests counted, %lld received, %s\n",
                    situation.name.c_str(), reading.found ? qPrintable(reading.found->record.vin) : "nothing",
                    reading.customerListed ? "listed" : "not listed", reading.requests,
                    static_cast<long long>(received),
                    reading.failure ? qPrintable(reading.message) : "no request failed");
        return false;
    }
    const int reference = 1 + count;
    std::printf("bench %s: %lld requests per %s, reference %d requests, ratio %.2f (goal %d requests)\n",
                situation.name.c_str(), static_cast<long long>(received), situation.per, reference,
                double(received) / reference, situation.goalRequests);
    return true;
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
    if (customer.id == 0) {
        std::fprintf(stderr, "no customer of the demo salesperson on the server\n");
        return 1;
    }

    std::vector<BenchFigure> figures;
    bool failed = false;
    for (const int count : kDealCounts) {
        const std::string deals = std::to_string(count) + "_deals";
        // After a lost answer the sent car is the newest deal; with no deals the send was not stored.
        const QString sent = count > 0 ? vinOf(count - 1) : kAbsentVin;
        const Situation situations[] = {
            {"deal_lookup_before_new_" + deals + "_requests", "new deal", kAbsentVin, false, 1 + count},
            {"deal_lookup_after_lost_answer_" + deals + "_requests", "lost answer", sent, count > 0,
             count > 0 ? 2 : 1},
        };
        for (const Situation& situation : situations) {
            failed = !printRequestLine(server, sid, customer, count, situation) || failed;
        }
        if (count == 0) {
            continue;
        }
        // Each figure sets its customer's deals before it is timed, as the request lines found them.
        figures.push_back({"deal_lookup_after_lost_answer_" + deals,
                           [&server, customer, sid, count, sent, stored = false]() mutable {
                               if (!stored) {
                                   storeDeals(server, customer, sid, count);
                                   stored = true;
                               }
                               const DealRecordLookup::Reading reading = lookUp(sid, customer, sent);
                               benchmark::DoNotOptimize(reading.found);
                           },
                           [&server, customer, sid, count, stored = false]() mutable {
                               if (!stored) {
                                   storeDeals(server, customer, sid, count);
                                   stored = true;
                               }
                               readEveryRecord(sid, customer.id);
                           },
                           kTimeGoal, BenchFigure::Unit::Microseconds});
    }
    std::fflush(stdout);
    const int result = runBenchFigures(argc, argv, figures);
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    return failed ? 1 : result;
}
