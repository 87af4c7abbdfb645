/*
 * Checks how mergeDetails joins the server's records of a customer with the notes and calls that
 * still wait in the local queues. Queue rows are inserted first, then the server's side is built
 * as a CustomerDetailEntity and passed to merged, which waits for the callback. The describe
 * function turns the merged list into short texts, so one comparison covers both which records are
 * there and their order in time.
 */
#include "TimelineDescription.h"
#include "data/UserDatabasesFixture.h"
#include "data/net/ServerClock.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "detail/CustomerDetailTimeline.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

namespace {

// Serves both sides: as it stands it is a note for the queue, and with an ID set it plays the
// server's copy. Times are in seconds.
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

// The order gives each timeline one server record that no queued note or call could stand for, so
// it must survive every merge.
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
    // Turns the asynchronous merge into a plain call. Since it returns a value it can't use
    // ASSERT, so after a timeout the caller gets nullopt and has to check before reading the
    // result.
    std::optional<CustomerDetailEntity> merged(const CustomerDetailEntity& detail) {
        std::optional<CustomerDetailEntity> result;
        CustomerDetailTimeline::mergeDetails(detail, &context_,
                                             [&result](CustomerDetailEntity done) { result = done; });
        EXPECT_TRUE(waitFor([&result] { return result.has_value(); }));
        return result;
    }

    // Owner of the callbacks. It lives as long as the fixture, so results are still delivered
    // while a test waits.
    QObject context_;
};

TEST_F(CustomerDetailTimelineTest, OnlyThisCustomersQueuedRecordsJoinTheTimelineAndKeepTheirQueueRows) {
    auto traces = DBHelper::sharedInstance()->traceDB();
    auto contacts = DBHelper::sharedInstance()->contactQueueDB();
    // The note is inserted before the call although it is 100 seconds later. The expected order,
    // with the call first, therefore comes from the times and not from the order of insertion.
    const qint64 ownRow = traces->insertData(note(42, 1700000300));
    ASSERT_GT(ownRow, 0);
    // Customer 43's rows fall within the same few minutes and would stand among the others if the
    // merge didn't go by customer.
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

// A queued record marked as sent without an answer may already be on the server: it hides the
// server's record of its kind nearest to where its copy would lie. Any other queued record (never
// sent, or sent and not stored) and any record of another kind hide nothing.
TEST_F(CustomerDetailTimelineTest, OnlyAQueuedRecordSentWithoutAnAnswerHidesTheServersCopyOfItsKind) {
    enum class Queued { Call, Sms, Note };
    enum class Copy { Call, NoteOfItsWords, NoteOfOtherWords };
    const struct {
        const char* name;
        Queued queued;
        bool marked;
        Copy copy;
        bool hidden;
    } cases[] = {
        {"a marked call, the server's call", Queued::Call, true, Copy::Call, true},
        {"an unmarked call, the server's call", Queued::Call, false, Copy::Call, false},
        {"a marked SMS, the server's call", Queued::Sms, true, Copy::Call, false},
        {"a marked note, the server's note of its words", Queued::Note, true, Copy::NoteOfItsWords, true},
        {"an unmarked note, the server's note of its words", Queued::Note, false, Copy::NoteOfItsWords, false},
        {"a marked note, the server's note of other words", Queued::Note, true, Copy::NoteOfOtherWords, false},
    };
    // Where the copy would lie is not narrowed by a server clock another test left known.
    ServerClock::reset();
    constexpr qint64 made = 1700000200;
    constexpr qint64 copyId = 501;
    qint64 cid = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a customer of its own, because queue rows of earlier cases stay in the
        // database.
        ++cid;
        CustomerDetailEntity detail = customerWithOneOrder(cid, made - 100);
        if (c.copy == Copy::Call) {
            ContactDetailEntity copy;
            copy.ID = copyId;
            // Five seconds after the queued record: close enough to be taken for its copy, and
            // late enough to sort behind it when both are shown.
            copy.time = made + 5;
            copy.type = 1;
            copy.srcSalesID = 77;
            detail.contactdetails = {copy};
        } else {
            TraceDetailEntity copy = note(cid, made + 5);
            copy.ID = copyId;
            // Author, customer and time stay the same, so the words alone keep this note from
            // being hidden.
            if (c.copy == Copy::NoteOfOtherWords)
                copy.content = QStringLiteral("另一条回访");
            detail.clienttracedetails = {copy};
        }
        if (c.queued == Queued::Note) {
            TraceDetailEntity queued = note(cid, made);
            queued.sentUnanswered = c.marked;
            ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(queued), 0);
        } else {
            ContactInfoData queued = call(cid, made);
            queued.contacttype = c.queued == Queued::Sms ? 2 : 1;
            queued.sentUnanswered = c.marked;
            ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(queued), 0);
        }

        // The local variable has the method's name and hides it, hence this->.
        const auto merged = this->merged(detail);
        ASSERT_TRUE(merged);
        QStringList expected{"order 1",
                             c.queued == Queued::Note ? QStringLiteral("queued trace @%1").arg(made)
                                                      : QStringLiteral("queued contact @%1").arg(made)};
        // For a marked call the result is "order 1 | queued contact @1700000200". Unmarked,
        // "contact 501" follows, since the server's record then counts as a separate one.
        if (!c.hidden)
            expected.append(c.copy == Copy::Call ? QStringLiteral("contact %1").arg(copyId)
                                                 : QStringLiteral("trace %1").arg(copyId));
        EXPECT_EQ(describe(merged->mergedDetails).join(" | "), expected.join(" | "));
    }
}

TEST_F(CustomerDetailTimelineTest, WithTheDatabaseClosedTheTimelineHoldsTheServersRecordsAlone) {
    // The row is stored before closing, so its absence below shows that the queue was not read.
    // The callback must come even so, or merged would time out.
    ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(note(42, 1700000300)), 0);
    closeAll();

    const auto detail = merged(customerWithOneOrder(42, 1700000000));
    ASSERT_TRUE(detail);
    EXPECT_EQ(describe(detail->mergedDetails), (QStringList{"order 1"}));
}

TEST_F(CustomerDetailTimelineTest, NothingIsHandedBackOnceTheOwnerIsGone) {
    bool called = false;
    {
        // Destroyed right after the merge is started, before the test waits for anything.
        QObject owner;
        CustomerDetailTimeline::mergeDetails(customerWithOneOrder(42, 1), &owner,
                                             [&called](CustomerDetailEntity) { called = true; });
    }
    bool drained = false;
    // A later read of the same database serves as a marker: once its answer has arrived, the merge
    // has had its turn. Checking called straight away might merely be too early.
    DBHelper::sharedInstance()->traceDB()->getAllData(&context_,
                                                      [&drained](TraceDB::Notes) { drained = true; });
    ASSERT_TRUE(waitFor([&drained] { return drained; }));
    EXPECT_FALSE(called);
}

} // namespace
