#include "TimelineDescription.h"
#include "data/UserDatabasesFixture.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "detail/CustomerDetailTimeline.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

namespace {

TraceDetailEntity note(qint64 cid, qint64 time) {
    TraceDetailEntity made;
    made.salesID = 77;
    made.customerID = cid;
    made.name = QStringLiteral("销售甲");
    made.time = time;
    made.content = QStringLiteral("回访");
    return made;
}

ContactInfoData call(qint64 cid, qint64 time) {
    ContactInfoData made;
    made.sid = 77;
    made.cid = cid;
    made.time = time;
    made.contacttime = time;
    made.contacttype = 1;
    return made;
}

CustomerDetailEntity customerWithOneOrder(qint64 cid, qint64 time) {
    CustomerDetailEntity detail;
    detail.cid = cid;
    OrderDetailEntity order;
    order.ID = 1;
    order.time = time;
    detail.orderdetails = {order};
    return detail;
}

class CustomerDetailTimelineTest : public UserDatabasesFixture {
protected:
    std::optional<CustomerDetailEntity> merged(const CustomerDetailEntity& detail) {
        std::optional<CustomerDetailEntity> result;
        CustomerDetailTimeline::mergeDetails(detail, &context_,
                                             [&result](CustomerDetailEntity done) { result = done; });
        EXPECT_TRUE(waitFor([&result] { return result.has_value(); }));
        return result;
    }

    QObject context_;
};

TEST_F(CustomerDetailTimelineTest, OnlyThisCustomersQueuedRecordsJoinTheTimelineAndKeepTheirQueueRows) {
    auto traces = DBHelper::sharedInstance()->traceDB();
    auto contacts = DBHelper::sharedInstance()->contactQueueDB();
    const qint64 ownRow = traces->insertData(note(42, 1700000300));
    ASSERT_GT(ownRow, 0);
    ASSERT_GT(traces->insertData(note(43, 1700000100)), 0);
    ASSERT_GT(contacts->insertContactData(call(42, 1700000200)), 0);
    ASSERT_GT(contacts->insertContactData(call(43, 1700000050)), 0);

    const auto detail = merged(customerWithOneOrder(42, 1700000000));
    ASSERT_TRUE(detail);

    EXPECT_EQ(describe(detail->mergedDetails),
              (QStringList{"order 1", "queued contact @1700000200", "queued trace @1700000300"}));
    const auto queuedNote = detail->mergedDetails.last().as<TraceDetailEntity>();
    ASSERT_NE(queuedNote, nullptr);
    EXPECT_EQ(queuedNote->queueRowID, ownRow);
    EXPECT_TRUE(detail->mergedDetails.at(1).as<ContactInfoData>()->noUploaded);
    EXPECT_EQ(detail->mergedDetailsHadData.size(), 4) << "one day's date line, then the three records";
}

TEST_F(CustomerDetailTimelineTest, WithTheDatabaseClosedTheTimelineHoldsTheServersRecordsAlone) {
    ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(note(42, 1700000300)), 0);
    closeAll();

    const auto detail = merged(customerWithOneOrder(42, 1700000000));
    ASSERT_TRUE(detail);
    EXPECT_EQ(describe(detail->mergedDetails), (QStringList{"order 1"}));
}

TEST_F(CustomerDetailTimelineTest, NothingIsHandedBackOnceTheOwnerIsGone) {
    bool called = false;
    {
        QObject owner;
        CustomerDetailTimeline::mergeDetails(customerWithOneOrder(42, 1), &owner,
                                             [&called](CustomerDetailEntity) { called = true; });
    }
    bool drained = false;
    DBHelper::sharedInstance()->traceDB()->getAllData(&context_,
                                                      [&drained](TraceDB::Notes) { drained = true; });
    ASSERT_TRUE(waitFor([&drained] { return drained; }));
    EXPECT_FALSE(called);
}

} // namespace
