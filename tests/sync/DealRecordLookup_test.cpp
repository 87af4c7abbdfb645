/*
 * Runs the look-up against the fixture's fake server and compares each reading with what the
 * server was given and what it was asked. Tests put deals and leads into the server's data, plan
 * faults or hold answers back, and then either wait for one reading through the fixture's find, or
 * use start to keep a look-up open while they release answers or move the clock. Faults have to be
 * set before the look-up begins and cleared after each case, and received requests are cleared
 * wherever a case counts them. The count of requests on their way belongs to DealLookupClients and
 * not to one look-up, so tests wait for it to settle before they compare request totals.
 */
#include "SyncFixture.h"
#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/ZRHttpError.h"
#include "data/store/CustomerBookDB.h"
#include "data/sync/DealLookupClients.h"
#include "data/sync/DealRecordLookup.h"
#include "fakeserver/FakeFault.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonObject>

// The server's records of a car, read by the customer it was picked for: a pending lead as much
// as a customer of the book, the book's customer of the phone only where no id is known. What
// the customer's data lists decides between a customer with no deals, one the server lists
// nowhere, and a reply that says nothing. Every customer's data is read at once, then every
// record; the order of the customers, and within one the newest upload, decides between records
// of the car, however the answers come; and the look-up gives up after 15 s.

namespace {

const QString kCustomerPath = QStringLiteral("getclientinfocps");
const QString kRecordPath = QStringLiteral("getdealinfo");
// The look-ups are all made for this salesperson, and storeDeal records deals under the same id
// unless a test passes another.
constexpr qint64 kSid = 1001;

class DealRecordLookupTest : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        // Takes a copy of the first customer of this salesperson, so that later changes to the
        // server's data leave the field as it is. An id of 0 means "no id" to the tests below, so
        // the assertion after this stops a test that has no real customer to work with.
        customer = server.withData([](FakeData& data) {
            for (const FakeCustomer& each : data.customers) {
                if (each.salesId == kSid)
                    return each;
            }
            return FakeCustomer();
        });
        ASSERT_NE(customer.id, 0);
    }

    // A deal of `cid` stored on the server `minutesAgo` before now, recorded by `salesId`.
    qint64 storeDeal(qint64 cid, const QString& phone, const QString& vin, qint64 minutesAgo, qint64 salesId = kSid) {
        // The id is drawn and the deal appended within one withData call. The id returned is what
        // a reading gives as dealId and what a record request carries as contactid, so tests use
        // it both to compare results and to aim faults.
        return server.withData([&](FakeData& data) {
            FakeDeal deal;
            deal.id = data.nextId();
            deal.salesId = salesId;
            deal.customerId = cid;
            deal.customerPhone = phone;
            deal.vin = vin;
            deal.dealDate = QStringLiteral("2026-12-01");
            // Upload times are in milliseconds: 5 minutes ago is 300000 below the server's now. A
            // smaller minutesAgo therefore means a newer record, which is what decides between two
            // records of one customer.
            deal.uploadTime = data.now() - minutesAgo * 60 * 1000;
            data.deals.append(deal);
            return deal.id;
        });
    }

    // Puts a lead on the server without touching the book. The id returned can be given to
    // storeDeal as the customer's id, which is how a lead comes to have deals here.
    qint64 addLead(const QString& phone) {
        return server.withData([&](FakeData& data) {
            FakeLead lead;
            lead.id = data.nextId();
            lead.salesId = kSid;
            lead.name = QStringLiteral("新线索");
            lead.phone = phone;
            data.leads.append(lead);
            return lead.id;
        });
    }

    // A look-up set going: the readings it hands over, in order.
    struct Running {
        QList<DealRecordLookup::Reading> readings;
    };
    std::shared_ptr<Running> start(const QList<DealRecordLookup::Customer>& customers, const QString& vin) {
        // The callback shares ownership of the list, so an answer that comes after the test has
        // let go of it still has somewhere to go. Readings are appended and not overwritten, which
        // lets a test see a second one if the look-up were to settle twice.
        auto running = std::make_shared<Running>();
        DealRecordLookup::find(kSid, customers, vin, [running](DealRecordLookup::Reading answered) {
            running->readings.append(answered);
        });
        return running;
    }

    // The salesperson's own deals the server lists for `cid`: each a record the look-up reads.
    int ownDealsOf(qint64 cid) {
        // Counted from the server's data at the time of the call, so deals the data held before
        // the test are included. Call it after the last storeDeal of a test, or the expected
        // number of record requests comes out too low.
        return server.withData([cid](FakeData& data) {
            return int(std::count_if(data.deals.cbegin(), data.deals.cend(), [cid](const FakeDeal& deal) {
                return deal.customerId == cid && deal.salesId == kSid;
            }));
        });
    }

    // Waits until the look-up's requests have all reached the server, `customers` customers' data
    // and `records` records, and every one but those held is answered.
    void waitForEveryReadAnsweredBut(int held, int customers, int records) {
        // The two received counts show that nothing is still to be asked, the held count that the
        // intended reads are parked, and the count on their way that the others are finished on
        // the client's side too. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(waitFor([&] {
            return server.receivedRequests(kCustomerPath).size() == customers &&
                   server.receivedRequests(kRecordPath).size() == records && server.heldCount() == held &&
                   DealLookupClients::requestsOnTheirWay() == held;
        }));
    }

    // A fault played for the requests to `path` whose parameter `key` is `value`.
    struct Planned {
        QString path;
        QString key;
        QString value;
        FakeFault fault;
    };
    // Plays each of `faults`, several on one path where their parameters differ.
    void plan(const QList<Planned>& faults) {
        // Each handler gets the whole list and looks through the faults of its own path, so two
        // faults on one path give two handlers with the same answers. Where a request fits several
        // faults, the first in the list is played; where it fits none, the empty optional leaves
        // it without a fault.
        for (const Planned& each : faults) {
            server.planFaults(each.path, [faults, path = each.path](const FakeRequest& request) {
                for (const Planned& planned : faults) {
                    if (planned.path == path && request.param(planned.key) == planned.value)
                        return std::optional<FakeFault>(planned.fault);
                }
                return std::optional<FakeFault>();
            });
        }
    }

    // Lets the answers that came run their course: a customer's data is parsed and mapped on the
    // background pool, each step handing back to the main thread.
    static void letAnswersRunTheirCourse() {
        ASSERT_TRUE(waitFor([] { return DealLookupClients::requestsOnTheirWay() == 0; }));
        for (int step = 0; step < 3; ++step) {
            // The pool is waited for before the events are sent, because a step posts its result
            // only when its work is done. Handling that result can put the next step on the pool,
            // which is why one round is not enough.
            ASSERT_TRUE(Dispatch::waitForBackground(kWorkWaitMs));
            QCoreApplication::sendPostedEvents();
        }
    }

    // Blocks until the look-up has answered, so the local reading outlives the callback that fills
    // it. If the wait runs out, the expectation fails and an empty reading is returned, which the
    // caller then goes on to check.
    DealRecordLookup::Reading find(const QList<DealRecordLookup::Customer>& customers, const QString& vin) {
        std::optional<DealRecordLookup::Reading> reading;
        DealRecordLookup::find(kSid, customers, vin, [&](DealRecordLookup::Reading answered) { reading = answered; });
        EXPECT_TRUE(waitFor([&] { return reading.has_value(); }));
        return reading.value_or(DealRecordLookup::Reading());
    }

    // The customer's data answers with `turnoverdetail` as given (undefined: left out).
    void answerCustomerWith(const QJsonValue& turnoverdetail) {
        server.addEndpoint(
            kCustomerPath,
            [turnoverdetail](const FakeRequest& request, FakeData&) {
                // The id asked for is sent back, so one endpoint serves whichever customer a test
                // looks up.
                QJsonObject customer{{"cid", request.integerParam("cid")}, {"name", "王"}};
                if (!turnoverdetail.isUndefined())
                    customer.insert("turnoverdetail", turnoverdetail);
                return FakeReply::list({customer});
            },
            FakeServer::Access::Session);
    }

    // One of the salesperson's customers as the server held it at set-up; tests use its id and
    // phone to name the customer picked for the car.
    FakeCustomer customer;
};

} // namespace

TEST_F(DealRecordLookupTest, TheCarIsFoundAmongTheDealsOfTheCustomerItWasPickedForByTheirId) {
    const QString leadPhone = QStringLiteral("13600001111");
    const qint64 lead = addLead(leadPhone);
    // The lead bought before: the server keeps the deal on the lead, whom the book does not hold.
    const qint64 leadsDeal = storeDeal(lead, leadPhone, QStringLiteral("LSVLEAD0000000001"), 5);
    const qint64 customersDeal = storeDeal(customer.id, customer.phone, QStringLiteral("LSVBOOK0000000001"), 5);
    // The book gives the customer's phone to another customer (it lags behind the server).
    CustomerBookEntity stale;
    // This id differs from the customer's, while the phone is the same. A look-up that trusted the
    // phone over a known id would ask for this customer and miss the deal.
    stale.cid = customer.id + 100000;
    stale.name = QStringLiteral("旧客户");
    stale.phone = customer.phone;
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList({stale}));

    // The case without an id shows the book at work: the phone leads to the stale customer, whom
    // the server does not list, so nothing is found although the car is on the server under the
    // real id. With a phone the book lacks there is no customer to ask about, and the reading
    // comes out the same: not listed, and no failure. In the case of two customers the lead is
    // listed but lacks the car, and the second customer supplies it.
    const struct {
        const char* name;
        QList<DealRecordLookup::Customer> customers;
        QString vin;
        qint64 found; // 0: none
        bool listed;
    } cases[] = {
        {"a lead by its id", {{lead, leadPhone}}, QStringLiteral("LSVLEAD0000000001"), leadsDeal, true},
        {"a lead by its id, the VIN typed in lower case", {{lead, leadPhone}}, QStringLiteral("lsvlead0000000001"),
         leadsDeal, true},
        {"a customer by id, whatever the book says of the phone", {{customer.id, customer.phone}},
         QStringLiteral("LSVBOOK0000000001"), customersDeal, true},
        {"no id: the book's customer of the phone stands in", {{0, customer.phone}},
         QStringLiteral("LSVBOOK0000000001"), 0, false},
        {"no id and a phone the book lacks", {{0, leadPhone}}, QStringLiteral("LSVLEAD0000000001"), 0, false},
        {"the send's customer first, then the deal's", {{lead, leadPhone}, {customer.id, customer.phone}},
         QStringLiteral("LSVBOOK0000000001"), customersDeal, true},
        {"a car the customer does not hold", {{customer.id, customer.phone}}, QStringLiteral("LSVNONE0000000001"),
         0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DealRecordLookup::Reading reading = find(c.customers, c.vin);
        // None of these outcomes is a failure, not even a customer the server lists nowhere; the
        // difference shows in customerListed alone.
        EXPECT_FALSE(reading.failure);
        EXPECT_EQ(reading.customerListed, c.listed);
        EXPECT_EQ(reading.found ? reading.found->dealId : 0, c.found);
        if (reading.found) {
            EXPECT_EQ(reading.found->traceId, c.found) << "its timeline entry";
        }
    }
}

TEST_F(DealRecordLookupTest, OnlyTheSalespersonsOwnDealsAreReadAndTheNewestCarryingTheCarIsIt) {
    const QString vin = QStringLiteral("LSVOWN00000000001");
    // Three own deals, uploaded 30, 20 and 10 minutes ago; the last two carry the car, so the one
    // of 10 minutes ago is expected. The colleague's, 1 minute old, would win if only the upload
    // time were compared.
    storeDeal(customer.id, customer.phone, QStringLiteral("LSVOLD00000000001"), 30);
    storeDeal(customer.id, customer.phone, vin, 20);
    const qint64 own = storeDeal(customer.id, customer.phone, vin, 10);
    // A colleague's deal of the customer, newest of all, carrying the car as well.
    const qint64 colleagues = storeDeal(customer.id, customer.phone, vin, 1, kSid + 1);
    // Clears what earlier steps asked, so that the totals below belong to this look-up alone.
    server.clearReceivedRequests();

    const DealRecordLookup::Reading reading = find({{customer.id, customer.phone}}, vin);
    ASSERT_TRUE(reading.found);
    EXPECT_EQ(reading.found->dealId, own) << "the newest own record, never a colleague's";
    EXPECT_EQ(reading.requests, 1 + ownDealsOf(customer.id)) << "the customer's deals, then every own record";
    // A reading can be handed over while other records are still being read, so the server's
    // totals are compared only once no request is on its way.
    ASSERT_TRUE(waitFor([] { return DealLookupClients::requestsOnTheirWay() == 0; }));
    EXPECT_EQ(server.receivedRequests(kCustomerPath).size() + server.receivedRequests(kRecordPath).size(),
              reading.requests);
    // Leaving the colleague's deal out of the result is not enough: its record must not be asked
    // for at all.
    for (const FakeRequest& read : server.receivedRequests(kRecordPath))
        EXPECT_NE(read.integerParam("contactid"), colleagues);
}

TEST_F(DealRecordLookupTest, TheCustomersDataTellsNoDealsFromNoCustomerAndFromAReplyThatSaysNothing) {
    const struct {
        const char* name;
        // Two kinds of absence are kept apart here. An empty optional means the reply lists no
        // customer, while an undefined value means the customer is listed but the field is left
        // out. The first gives a customer not listed, the second a listed one without deals.
        std::optional<QJsonValue> turnoverdetail; // nothing: the server lists no such customer
        bool failure;
        bool listed;
    } cases[] = {
        {"no list of deals", QJsonValue(QJsonValue::Undefined), false, true},
        {"a null list of deals", QJsonValue(QJsonValue::Null), false, true},
        {"an empty list", QJsonArray(), false, true},
        {"deals that are no list", QJsonValue(QStringLiteral("none")), true, false},
        {"an object for a list", QJsonObject{{"id", 1}}, true, false},
        {"no such customer", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.turnoverdetail) {
            answerCustomerWith(*c.turnoverdetail);
        } else {
            server.addEndpoint(
                kCustomerPath, [](const FakeRequest&, FakeData&) { return FakeReply::list({}); },
                FakeServer::Access::Session);
        }
        // The VIN is on no deal, so found stays empty throughout and the cases differ only in
        // failure and customerListed. A string or an object in place of the list is a failure and
        // leaves the customer not listed, since such a reply says nothing about the deals.
        const DealRecordLookup::Reading reading = find({{customer.id, customer.phone}}, QStringLiteral("LSVANY00000000001"));
        EXPECT_EQ(reading.failure.has_value(), c.failure);
        EXPECT_EQ(reading.customerListed, c.listed);
        EXPECT_FALSE(reading.found);
    }
}

TEST_F(DealRecordLookupTest, AReadThatFailsIsAFailureWhereNoRecordCarriesTheCar) {
    const QString vin = QStringLiteral("LSVFAIL0000000001");
    // Kept as text because faults are matched against request parameters. The last two cases
    // strike this record alone, and the customer's other reads are answered as usual.
    const QString carsRecord = QString::number(storeDeal(customer.id, customer.phone, vin, 5));
    const struct {
        const char* name;
        QString path;
        FakeFault fault;
    } cases[] = {
        {"the customer's data refused", kCustomerPath, FakeFault::refusal(1, QStringLiteral("查询失败"))},
        {"the customer's data an error page", kCustomerPath, FakeFault::notJson()},
        {"the car's record without its result", kRecordPath,
         FakeFault::missingResult().whenParam("contactid", carsRecord)},
        {"the car's record's session refused", kRecordPath,
         FakeFault::sessionExpired().whenParam("contactid", carsRecord)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setFault(c.path, c.fault.only(1));
        const DealRecordLookup::Reading reading = find({{customer.id, customer.phone}}, vin);
        // The read that failed is one the car could have been found through, so the look-up must
        // not report that there is no record: a caller would take that as the server's word.
        EXPECT_TRUE(reading.failure);
        EXPECT_FALSE(reading.found);
        server.clearFaults();
        // A refused session stays refused for later requests, so a new one is needed before
        // another look-up.
        if (reading.failure && reading.failure->isSessionRefused()) {
            signInThroughServer();
        }
    }
}

TEST_F(DealRecordLookupTest, EveryCustomersDataIsReadAtOnceThenEveryRecordAtOnce) {
    const QString leadPhone = QStringLiteral("13600002222");
    const qint64 lead = addLead(leadPhone);
    // More records than one transport's connections carry at once.
    for (int i = 0; i < 4; ++i)
        storeDeal(lead, leadPhone, QStringLiteral("LSVLEADSIDE%1").arg(i, 6, 10, QLatin1Char('0')), 10 + i);
    // The number is padded to six digits, so i = 3 gives LSVBOOKSIDE000003, 17 characters long.
    // With the lead's four that makes 12 records, besides those the server's data may already hold
    // for the customer.
    for (int i = 0; i < 8; ++i)
        storeDeal(customer.id, customer.phone,
                  QStringLiteral("LSVBOOKSIDE%1").arg(i, 6, 10, QLatin1Char('0')), 10 + i);
    const int records = ownDealsOf(lead) + ownDealsOf(customer.id);
    // Both kinds of request are held before the look-up starts. Reads made one after another would
    // then stop at a single held request, so reaching the full number shows that they were sent
    // together.
    server.setFault(kCustomerPath, FakeFault::hold());
    server.setFault(kRecordPath, FakeFault::hold());

    const auto running =
        start({{lead, leadPhone}, {customer.id, customer.phone}}, QStringLiteral("LSVNONE0000000002"));
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kCustomerPath) == 2; }))
        << "both customers' data asked for at once";
    // Only the customers' data is let go. The records it leads to are held in turn, which makes
    // the second stage visible by itself.
    server.releaseHeld(kCustomerPath);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kRecordPath) == records; }))
        << "every record asked for before any is answered";
    // With every record still held there is nothing to settle on, so a reading at this point would
    // have been made without them.
    EXPECT_TRUE(running->readings.isEmpty());

    server.releaseHeld(kRecordPath);
    ASSERT_TRUE(waitFor([&] { return !running->readings.isEmpty(); }));
    const DealRecordLookup::Reading& reading = running->readings.first();
    EXPECT_FALSE(reading.failure);
    EXPECT_FALSE(reading.found);
    EXPECT_TRUE(reading.customerListed);
    // Two reads of customers' data and one for each record; the server's own count has to agree,
    // so a repeated request would show.
    EXPECT_EQ(reading.requests, 2 + records);
    EXPECT_EQ(server.receivedRequests(kCustomerPath).size() + server.receivedRequests(kRecordPath).size(),
              2 + records);
}

TEST_F(DealRecordLookupTest, ACustomerNamedTwiceIsReadOnce) {
    CustomerBookEntity inBook;
    inBook.cid = customer.id;
    inBook.name = customer.name;
    inBook.phone = customer.phone;
    // With this entry the phone leads to the same id the customer is named by. The second case
    // depends on it: the double is seen only after the phone has been looked up in the book.
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList({inBook}));
    const QString vin = QStringLiteral("LSVTWICE000000001");
    const qint64 carsRecord = storeDeal(customer.id, customer.phone, vin, 5);
    const struct {
        const char* name;
        QList<DealRecordLookup::Customer> customers;
    } cases[] = {
        {"by its id twice", {{customer.id, customer.phone}, {customer.id, customer.phone}}},
        {"by its id, then by the phone the book gives it for",
         {{customer.id, customer.phone}, {0, customer.phone}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearReceivedRequests();
        const DealRecordLookup::Reading reading = find(c.customers, vin);
        EXPECT_EQ(server.receivedRequests(kCustomerPath).size(), 1);
        ASSERT_TRUE(reading.found);
        EXPECT_EQ(reading.found->dealId, carsRecord);
        ASSERT_TRUE(waitFor([] { return DealLookupClients::requestsOnTheirWay() == 0; }));
        // The total covers all paths, so it would also show a request of any other kind made along
        // the way.
        EXPECT_EQ(reading.requests, server.receivedRequests().size());
    }
}

// Two records carry the car: the first customer's wins over the other's, and of one customer's the
// newest upload, whichever answers first; the look-up waits for the one that decides.
TEST_F(DealRecordLookupTest, OfTwoRecordsOfTheCarTheFirstCustomersNewestWinsWhicheverAnswersFirst) {
    const QString leadPhone = QStringLiteral("13600003333");
    const qint64 lead = addLead(leadPhone);
    const QString acrossCustomers = QStringLiteral("LSVTWOCUST0000001");
    // The lead's record is an hour old and the customer's a minute old, so upload time and
    // customer order point to different records; the lead comes first in the list and must win.
    // For the second car both records belong to one customer, 50 and 40 minutes old, and there the
    // upload time decides.
    const qint64 leadsRecord = storeDeal(lead, leadPhone, acrossCustomers, 60);
    storeDeal(customer.id, customer.phone, acrossCustomers, 1);
    const QString withinCustomer = QStringLiteral("LSVTWOREC00000001");
    storeDeal(customer.id, customer.phone, withinCustomer, 50);
    const qint64 newer = storeDeal(customer.id, customer.phone, withinCustomer, 40);
    const struct {
        const char* name;
        QList<DealRecordLookup::Customer> customers;
        QString vin;
        qint64 wins; // its read held until every other one is answered
    } cases[] = {
        {"the first customer's, its upload older",
         {{lead, leadPhone}, {customer.id, customer.phone}},
         acrossCustomers,
         leadsRecord},
        {"one customer's newest", {{customer.id, customer.phone}}, withinCustomer, newer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearReceivedRequests();
        // Holding the winner's read makes it the last to answer. Were the first matching answer
        // taken, the other record of the car would settle the look-up before the release.
        server.setFault(kRecordPath, FakeFault::hold().whenParam("contactid", QString::number(c.wins)));
        int records = 0;
        for (const DealRecordLookup::Customer& named : c.customers)
            records += ownDealsOf(named.id);

        const auto running = start(c.customers, c.vin);
        // By now the other record of the car has been answered, so an empty list afterwards means
        // the look-up has seen a match and is still waiting for one that ranks higher.
        waitForEveryReadAnsweredBut(1, int(c.customers.size()), records);
        EXPECT_TRUE(running->readings.isEmpty()) << "not settled by a record that answered first";
        server.releaseHeld(kRecordPath);
        ASSERT_TRUE(waitFor([&] { return !running->readings.isEmpty(); }));
        const DealRecordLookup::Reading& reading = running->readings.first();
        EXPECT_FALSE(reading.failure);
        ASSERT_TRUE(reading.found);
        EXPECT_EQ(reading.found->dealId, c.wins);
        server.clearFaults();
    }
}

// A record that carries the car is the server's record of it, whatever other read failed; where
// none does, the reading fails as the failed read did: as a refused session where one read met
// it, else as the first read named.
TEST_F(DealRecordLookupTest, ARecordOfTheCarIsFoundWhateverElseFailedAndWithoutOneAFailureIsTold) {
    const QString leadPhone = QStringLiteral("13600004444");
    const qint64 lead = addLead(leadPhone);
    const QString vin = QStringLiteral("LSVBESIDE00000001");
    const QString absent = QStringLiteral("LSVNONE0000000003");
    const qint64 carsRecord = storeDeal(customer.id, customer.phone, vin, 30);
    // Uploaded 10 minutes ago against 30 for the car's record, so this one ranks above it. When
    // its read is lost, the look-up cannot know whether it carried the car, and still has to give
    // the older record that does.
    const QString newerRecord =
        QString::number(storeDeal(customer.id, customer.phone, QStringLiteral("LSVBESIDE00000002"), 10));
    const QString leadsRecord =
        QString::number(storeDeal(lead, leadPhone, QStringLiteral("LSVBESIDE00000003"), 10));
    const Planned leadsDataRefused{kCustomerPath, "cid", QString::number(lead),
                                   FakeFault::refusal(1, QStringLiteral("查询失败"))};
    const Planned leadsRecordUnreadable{kRecordPath, "contactid", leadsRecord, FakeFault::notJson()};
    const Planned newerRecordLost{kRecordPath, "contactid", newerRecord, FakeFault::dropConnection()};
    const Planned newerRecordsSessionRefused{kRecordPath, "contactid", newerRecord,
                                             FakeFault::sessionExpired(QStringLiteral("登录已过期"))};
    // The first three cases expect the car's record, no failure and an empty message. The other
    // three look for a car that is on no deal, so the failed read shows. In the last of them two
    // reads fail, and the refused session of the later record is told in place of the unreadable
    // one named before it.
    const struct {
        const char* name;
        QList<Planned> faults;
        QString vin;
        qint64 found;               // 0: none
        std::optional<qint64> code; // the failure's
        QString message;
    } cases[] = {
        {"the first customer's data refused", {leadsDataRefused}, vin, carsRecord, {}, {}},
        {"the first customer's record unreadable", {leadsRecordUnreadable}, vin, carsRecord, {}, {}},
        {"a newer record of the customer lost", {newerRecordLost}, vin, carsRecord, {}, {}},
        {"no record of the car, the first customer's data refused",
         {leadsDataRefused},
         absent,
         0,
         1,
         QStringLiteral("查询失败")},
        {"no record of the car, a record unreadable",
         {leadsRecordUnreadable},
         absent,
         0,
         ZRHttpError::JsonParseFailed,
         RKSHttpRequestClient::kNetworkMessage},
        {"no record of the car, a record unreadable and a later one's session refused",
         {leadsRecordUnreadable, newerRecordsSessionRefused},
         absent,
         0,
         -200,
         QStringLiteral("登录已过期")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All faults of a case are planned together, since the last case needs two different ones
        // on the record path at once.
        plan(c.faults);
        const DealRecordLookup::Reading reading =
            find({{lead, leadPhone}, {customer.id, customer.phone}}, c.vin);
        EXPECT_EQ(reading.found ? reading.found->dealId : 0, c.found);
        // Compared as optionals, so an unexpected failure in a found case shows up just as a
        // missing one does in the others.
        EXPECT_EQ(reading.failure ? std::optional<qint64>(reading.failure->code) : std::nullopt, c.code);
        EXPECT_EQ(reading.message, c.message);
        server.clearFaults();
        // Signing in again gives the next look-up a session the server accepts.
        if (reading.failure && reading.failure->isSessionRefused()) {
            signInThroughServer();
        }
    }
}

// However long the server takes, the look-up settles 15 s after it began, once: a read still
// unanswered fails as a request that timed out does, and a late answer changes nothing.
TEST_F(DealRecordLookupTest, TheLookUpGivesUpAfterFifteenSecondsOnceAndHearsNoLateAnswer) {
    // Timers now follow the test's clock, so the 15 s pass through Clock::advance and not by
    // waiting.
    Clock::setTimersDriven(true);
    const QString leadPhone = QStringLiteral("13600005555");
    const qint64 lead = addLead(leadPhone);
    const QString vin = QStringLiteral("LSVLATE0000000001");
    const qint64 carsRecord = storeDeal(customer.id, customer.phone, vin, 30);
    const qint64 newerRecord =
        storeDeal(customer.id, customer.phone, QStringLiteral("LSVLATE0000000002"), 10);
    const QList<DealRecordLookup::Customer> customerAlone{{customer.id, customer.phone}};
    const struct {
        const char* name;
        QList<DealRecordLookup::Customer> customers;
        qint64 heldCustomer; // its data unanswered; 0: none
        qint64 heldRecord;   // unanswered; 0: none
        QString vin;
        qint64 found; // 0: the reading fails as timed out
    } cases[] = {
        {"the customer's data unanswered", customerAlone, customer.id, 0, vin, 0},
        {"a newer record unanswered, the car in no other", customerAlone, 0, newerRecord,
         QStringLiteral("LSVNONE0000000004"), 0},
        {"the first customer's data unanswered, the car in the other's record",
         {{lead, leadPhone}, {customer.id, customer.phone}},
         lead,
         0,
         vin,
         carsRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearReceivedRequests();
        if (c.heldCustomer != 0)
            server.setFault(kCustomerPath,
                            FakeFault::hold().whenParam("cid", QString::number(c.heldCustomer)));
        if (c.heldRecord != 0)
            server.setFault(kRecordPath,
                            FakeFault::hold().whenParam("contactid", QString::number(c.heldRecord)));
        int records = 0;
        // Deals of a customer whose data is held are never listed to the look-up, so their records
        // are not asked for. In the first case that leaves 0 records; in the third only the second
        // customer's are counted, not the lead's.
        for (const DealRecordLookup::Customer& named : c.customers)
            records += named.id == c.heldCustomer ? 0 : ownDealsOf(named.id);

        const auto running = start(c.customers, c.vin);
        // The clock moves only after the other reads are answered, so the held request is the one
        // thing outstanding when time runs out.
        waitForEveryReadAnsweredBut(1, int(c.customers.size()), records);
        // The two steps add up to 15 s: at 14.9 nothing may have been handed over, and the last
        // 0.1 has to bring the reading.
        Clock::advance(14.9);
        EXPECT_TRUE(running->readings.isEmpty()) << "still waiting before 15 s";
        Clock::advance(0.1);
        // Checked without waiting: the reading has to be there as soon as the clock has reached
        // the limit.
        ASSERT_EQ(running->readings.size(), 1);
        const DealRecordLookup::Reading reading = running->readings.first();
        EXPECT_EQ(reading.found ? reading.found->dealId : 0, c.found);
        // Running out of time is a failure only where no answered record carries the car. In the
        // third case the other customer's record is already known, and at the limit it is given
        // although the first customer was never heard.
        if (c.found == 0) {
            ASSERT_TRUE(reading.failure);
            EXPECT_EQ(reading.failure->code, ZRHttpError::TimedOut);
            EXPECT_TRUE(reading.failure->isUnreachable());
            EXPECT_FALSE(reading.failure->leftNoCopy());
            EXPECT_EQ(reading.message, RKSHttpRequestClient::kNetworkMessage);
        } else {
            EXPECT_FALSE(reading.failure);
        }
        // Requests are counted as they are sent, so the one left unanswered is included.
        EXPECT_EQ(reading.requests, int(c.customers.size()) + records);

        // The answer is let through only now, after the look-up has settled. In the first case it
        // lists at least the two deals stored above, which would each bring a record request if
        // the look-up were still listening; the count of record requests must stay at 0.
        server.releaseHeld();
        letAnswersRunTheirCourse();
        EXPECT_EQ(running->readings.size(), 1) << "settled once";
        EXPECT_EQ(server.receivedRequests(kRecordPath).size(), records)
            << "a late answer asks for nothing more";
        server.clearFaults();
    }
}
