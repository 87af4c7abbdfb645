#include "SyncFixture.h"
#include "customers/CustomerBookEntity.h"
#include "data/store/CustomerBookDB.h"
#include "data/sync/DealRecordLookup.h"
#include "fakeserver/FakeFault.h"

#include <QJsonArray>
#include <QJsonObject>

// The server's records of a car, read by the customer it was picked for: a pending lead as much
// as a customer of the book, the book's customer of the phone only where no id is known. What
// the customer's data lists decides between a customer with no deals, one the server lists
// nowhere, and a reply that says nothing.

namespace {

const QString kCustomerPath = QStringLiteral("getclientinfocps");
const QString kRecordPath = QStringLiteral("getdealinfo");
constexpr qint64 kSid = 1001;

class DealRecordLookupTest : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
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
        return server.withData([&](FakeData& data) {
            FakeDeal deal;
            deal.id = data.nextId();
            deal.salesId = salesId;
            deal.customerId = cid;
            deal.customerPhone = phone;
            deal.vin = vin;
            deal.dealDate = QStringLiteral("2026-12-01");
            deal.uploadTime = data.now() - minutesAgo * 60 * 1000;
            data.deals.append(deal);
            return deal.id;
        });
    }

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
                QJsonObject customer{{"cid", request.integerParam("cid")}, {"name", "王"}};
                if (!turnoverdetail.isUndefined())
                    customer.insert("turnoverdetail", turnoverdetail);
                return FakeReply::list({customer});
            },
            FakeServer::Access::Session);
    }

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
    stale.cid = customer.id + 100000;
    stale.name = QStringLiteral("旧客户");
    stale.phone = customer.phone;
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList({stale}));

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
        EXPECT_FALSE(reading.failure);
        EXPECT_EQ(reading.customerListed, c.listed);
        EXPECT_EQ(reading.found ? reading.found->dealId : 0, c.found);
        if (reading.found) {
            EXPECT_EQ(reading.found->traceId, c.found) << "its timeline entry";
        }
    }
}

TEST_F(DealRecordLookupTest, OnlyTheSalespersonsOwnDealsAreReadNewestFirstUntilOneCarriesTheCar) {
    const QString vin = QStringLiteral("LSVOWN00000000001");
    storeDeal(customer.id, customer.phone, QStringLiteral("LSVOLD00000000001"), 30);
    storeDeal(customer.id, customer.phone, QStringLiteral("LSVOLD00000000002"), 20);
    const qint64 own = storeDeal(customer.id, customer.phone, vin, 10);
    // A colleague's deal of the customer, newest of all, carrying the car as well.
    storeDeal(customer.id, customer.phone, vin, 1, kSid + 1);
    server.clearReceivedRequests();

    const DealRecordLookup::Reading reading = find({{customer.id, customer.phone}}, vin);
    ASSERT_TRUE(reading.found);
    EXPECT_EQ(reading.found->dealId, own) << "never a colleague's record";
    EXPECT_EQ(reading.requests, 2) << "the customer's deals, then the newest own record: the car's";
    EXPECT_EQ(server.receivedRequests(kCustomerPath).size() + server.receivedRequests(kRecordPath).size(), 2);
}

TEST_F(DealRecordLookupTest, TheCustomersDataTellsNoDealsFromNoCustomerAndFromAReplyThatSaysNothing) {
    const struct {
        const char* name;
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
        const DealRecordLookup::Reading reading = find({{customer.id, customer.phone}}, QStringLiteral("LSVANY00000000001"));
        EXPECT_EQ(reading.failure.has_value(), c.failure);
        EXPECT_EQ(reading.customerListed, c.listed);
        EXPECT_FALSE(reading.found);
    }
}

TEST_F(DealRecordLookupTest, AReadThatFailsIsAFailureWhateverCameBefore) {
    const QString vin = QStringLiteral("LSVFAIL0000000001");
    storeDeal(customer.id, customer.phone, vin, 5);
    const struct {
        const char* name;
        QString path;
        FakeFault fault;
    } cases[] = {
        {"the customer's data refused", kCustomerPath, FakeFault::refusal(1, QStringLiteral("查询失败"))},
        {"the customer's data an error page", kCustomerPath, FakeFault::notJson()},
        {"a record without its result", kRecordPath, FakeFault::missingResult()},
        {"a record's session refused", kRecordPath, FakeFault::sessionExpired()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setFault(c.path, c.fault.only(1));
        const DealRecordLookup::Reading reading = find({{customer.id, customer.phone}}, vin);
        EXPECT_TRUE(reading.failure);
        EXPECT_FALSE(reading.found);
        server.clearFaults();
        if (reading.failure && reading.failure->isSessionRefused()) {
            signInThroughServer();
        }
    }
}
