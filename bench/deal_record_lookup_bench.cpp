// The deal look-up (DealRecordLookup): whether the server holds a car, read from the customer's
// deals as the server lists them (one request, the customer named by its id) and then every one of
// the salesperson's own deal records at once, settled by the newest that carries the VIN. The app
// makes it in two situations, whose costs differ:
// - before a new deal goes, the car usually absent: every own record is read, 1 + N requests for a
//   customer of N own deals, which is the least a look-up of an absent car can make;
// - after a lost answer, the sent car usually stored last: every record is asked for as well,
//   1 + N requests (1 where the customer has no deals), and the reading is settled as soon as the
//   newest record answers.
//
// For a customer with N deals of the demo salesperson on the fake server (its own thread, on
// loopback), N = 0, 1, 3, 20:
//   bench deal_lookup_before_new_N_deals_requests: R requests per new deal, reference 1+N requests
//     (reading every record), ratio (goal 1+N requests)
//   bench deal_lookup_after_lost_answer_N_deals_requests: R requests per lost answer, reference 1+N
//     requests, ratio (goal 1+N requests)
// and for the lost answer, N = 1, 3, 20:
//   bench deal_lookup_after_lost_answer_N_deals: T us, reference T' us, ratio (goal 1.5)
// The requests are those the server received for one look-up, checked against what the look-up
// says it made, and against what it found: nothing before a new deal, the sent car after a lost
// answer. The time is one look-up after a lost answer, beside reading the customer's deals and
// every one of their records, one after another, through the same request clients.
//
// What the salesperson waits for: a new deal's send, from its press (DealUpload::keepPressed, then
// DealUpload::send, as the form's "提交" does) to its outcome, for a car the server does not hold,
// with the customer's data and every record answered 50 ms after it came, as a distant server
// does; N = 0, 1, 3, 20, 100:
//   bench deal_lookup_before_new_N_deals_at_50ms: T ms, reference T0 ms (the send with N = 0),
//     ratio (goal 2; 6 for N = 100)
//   bench deal_lookup_before_new_N_deals_at_50ms_requests: R requests per send, reference 3+N
//     requests (the customer's data, N records, the history's count and the deal), ratio (goal 3+N)
// Every send is a new car; the deal it records is taken off the server again, so the customer
// keeps exactly N deals.

#include "data/net/RKSHttpRequestDeal.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/DealLookupClients.h"
#include "data/sync/DealRecordLookup.h"
#include "data/sync/DealUpload.h"
#include "fakeserver/FakeServer.h"
#include "platform/foundation/Paths.h"
#include "support/BenchFigure.h"
#include "support/DemoSalesperson.h"
#include "support/FakeServerStart.h"
#include "support/KeptDealOf.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
// The sends timed, with the goal of each beside the send to a customer without deals.
constexpr struct {
    int deals;
    double goal;
} kSends[] = {{0, 2}, {1, 2}, {3, 2}, {20, 2}, {100, 6}};
// How late the server answers each read of the look-up in the sends timed.
constexpr int kReadDelayMs = 50;
// The requests of a send besides the look-up's: the history's count and the deal itself.
constexpr int kSendRequests = 2;

QString vinOf(int index) {
    return QStringLiteral("LBENCH%1").arg(index, 11, 10, QLatin1Char('0'));
}

// A car none of the stored deals carries.
const QString kAbsentVin = QStringLiteral("LABSENT0000000000");

// A car of its own for each send.
QString freshVin() {
    static int sent = 0;
    return QStringLiteral("LSEND%1").arg(++sent, 12, 10, QLatin1Char('0'));
}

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

// Gives `customer` `count` deals, as storeDeals does, unless they hold that many already.
void keepDeals(FakeServer& server, const FakeCustomer& customer, qint64 sid, int count) {
    const qsizetype held = server.withData([&](FakeData& data) {
        return std::count_if(data.deals.cbegin(), data.deals.cend(),
                             [&](const FakeDeal& deal) { return deal.customerId == customer.id; });
    });
    if (held != count) {
        storeDeals(server, customer, sid, count);
    }
}

// Has the server answer every read of the look-up `delayMs` late, or at once when 0.
void delayLookUpReads(FakeServer& server, int delayMs) {
    server.clearFaults();
    if (delayMs > 0) {
        server.setFault(kCustomerDataPath, FakeFault::delay(delayMs));
        server.setFault(kRecordPath, FakeFault::delay(delayMs));
    }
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

// The plain version: the customer's deals, then every one of the records, one after another.
void readEveryRecord(qint64 sid, qint64 cid) {
    bool listed = false;
    QList<DealEntity> deals;
    RKSHttpRequestDeal::getCustomerDealsWithSid(
        DealLookupClients::next(), sid, cid,
        [&](const std::optional<QList<DealEntity>>& answered) {
            deals = answered.value_or(QList<DealEntity>());
            listed = true;
        },
        [&](const QString&, qint64, RKSHttpRequestErrorType) { listed = true; });
    runUntil(listed);
    for (const DealEntity& deal : deals) {
        bool read = false;
        RKSHttpRequestDeal::getDealRecordWithSid(
            DealLookupClients::next(), sid, deal.ID,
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

// Runs the event loop until the server has received `requests` requests of the look-up, or for a
// few seconds at most: a look-up settled by its first records still has the others on their way.
void letArrive(const FakeServer& server, qsizetype requests) {
    const QDeadlineTimer deadline(5000);
    while (lookUpRequests(server) < requests && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}

// A new deal of `customer`, a car the server does not hold, pressed and sent as the form does;
// false when it is not recorded. The deal it recorded is taken off the server again.
bool sendNewDeal(FakeServer& server, qint64 sid, const FakeCustomer& customer) {
    KeptDeal deal = keptDealOf(customer, freshVin());
    deal.customerId = customer.id;
    deal.id = DealUpload::keepPressed(deal);
    bool done = false;
    DealUpload::Outcome outcome = DealUpload::Outcome::NotRecorded;
    QObject form;
    DealUpload::send(sid, deal, &form, [&](const DealUpload::Result& result) {
        outcome = result.outcome;
        done = true;
    });
    runUntil(done);
    server.withData([&](FakeData& data) {
        data.deals.removeIf([&](const FakeDeal& stored) { return stored.vin == deal.vin; });
    });
    return deal.id != 0 && outcome == DealUpload::Outcome::Recorded;
}

// Sends one new deal for `customer`, whose `count` deals are stored, with every read of its
// look-up answered late, and prints the requests the server received for it; false, with
// "failed" on the line, where it was not recorded.
bool printSendRequestLine(FakeServer& server, qint64 sid, const FakeCustomer& customer, int count) {
    const std::string name = "deal_lookup_before_new_" + std::to_string(count) + "_deals_at_" +
                             std::to_string(kReadDelayMs) + "ms_requests";
    keepDeals(server, customer, sid, count);
    delayLookUpReads(server, kReadDelayMs);
    server.clearReceivedRequests();
    const bool recorded = sendNewDeal(server, sid, customer);
    const qsizetype received = server.receivedRequests().size();
    delayLookUpReads(server, 0);
    if (!recorded) {
        std::printf("bench %s: failed, the deal was not recorded, %lld requests received\n", name.c_str(),
                    static_cast<long long>(received));
        return false;
    }
    const int reference = 1 + count + kSendRequests;
    std::printf("bench %s: %lld requests per send, reference %d requests, ratio %.2f (goal %d requests)\n",
                name.c_str(), static_cast<long long>(received), reference, double(received) / reference,
                reference);
    return true;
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
    letArrive(server, reading.requests);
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
             1 + count},
        };
        for (const Situation& situation : situations) {
            failed = !printRequestLine(server, sid, customer, count, situation) || failed;
        }
        if (count == 0) {
            continue;
        }
        // Each figure sets its customer's deals before it is timed, as the request lines found them.
        figures.push_back({"deal_lookup_after_lost_answer_" + deals,
                           [&server, customer, sid, count, sent]() {
                               keepDeals(server, customer, sid, count);
                               const DealRecordLookup::Reading reading = lookUp(sid, customer, sent);
                               benchmark::DoNotOptimize(reading.found);
                           },
                           [&server, customer, sid, count]() {
                               keepDeals(server, customer, sid, count);
                               readEveryRecord(sid, customer.id);
                           },
                           kTimeGoal, BenchFigure::Unit::Microseconds});
    }
    for (const auto& send : kSends) {
        failed = !printSendRequestLine(server, sid, customer, send.deals) || failed;
        const auto timedSend = [&server, &failed, customer, sid](int count) {
            return [&server, &failed, customer, sid, count] {
                keepDeals(server, customer, sid, count);
                delayLookUpReads(server, kReadDelayMs);
                failed = !sendNewDeal(server, sid, customer) || failed;
                delayLookUpReads(server, 0);
            };
        };
        figures.push_back({"deal_lookup_before_new_" + std::to_string(send.deals) + "_deals_at_" +
                               std::to_string(kReadDelayMs) + "ms",
                           timedSend(send.deals), timedSend(0), send.goal});
    }
    std::fflush(stdout);
    const int result = runBenchFigures(argc, argv, figures);
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    return failed ? 1 : result;
}
