/*
 * Checks how reminder rows in rksDB.db become the hadEventLabel mark on customers of the book.
 * Rows go in through a raw connection before the model is asked to read them; the model answers
 * later, so the tests wait for its TableReloaded changes and for the marks. The clock stands still
 * during a test, so whether a reminder is ahead or past does not depend on when the suite runs.
 */
#include "UserDatabasesFixture.h"

#include "customers/CustomerBookListModel.h"
#include "data/store/CalendarQueueDB.h"
#include "platform/foundation/Clock.h"
#include "support/WaitFor.h"

#include <SQLiteCpp/Statement.h>

namespace {

class CustomerBookTimeEventTest : public UserDatabasesFixture {
protected:
    void SetUp() override {
        UserDatabasesFixture::SetUp();
        // At 10:00:30 an alert set for 10:01 is 30 seconds ahead and still counts.
        Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    }
    void TearDown() override {
        Clock::setNow(std::nullopt);
        UserDatabasesFixture::TearDown();
    }

    // The time is bound twice: whole, and again for timeYMD, where substr turns "2015-06-01 11:00"
    // into "2015-06-01". Ahead or past is judged by timefinal, the moment of the alert.
    static void remind(qint64 clientId, const char* time, const char* timefinal) {
        SQLite::Database rks = rawConnection("rksDB.db");
        SQLite::Statement insert(rks,
                                 "insert into CalendarEventDB (sellerId, clientId, name, event, "
                                 "event_self_define, time, timeoffset, timefinal, timeYMD) "
                                 "values (77, ?, '张三', '试驾', '试驾', ?, '准时', ?, substr(?, 1, 10))");
        insert.bind(1, static_cast<int64_t>(clientId));
        insert.bind(2, time);
        insert.bind(3, timefinal);
        insert.bind(4, time);
        insert.exec();
    }
};

TEST_F(CustomerBookTimeEventTest, TheMarksFromOneReadEqualTheRuleAskedPerCustomer) {
    // This is 4294967301; cut to 32 bits it would be 5, which is no customer here, and its mark
    // would be lost.
    const qint64 big = (qint64(1) << 32) + 5;
    remind(1, "2015-06-01 11:00", "2015-06-01 10:01"); // ahead
    remind(2, "2015-05-01 10:00", "2015-05-01 10:00"); // past
    remind(3, "2015-06-09 10:00", "2015-06-09 10:00"); // ahead, but a later event alerts in the past
    remind(3, "2015-06-10 10:00", "2015-05-30 10:00");
    remind(big, "2015-06-09 10:00", "2015-06-08 10:00"); // ahead
    QList<CustomerBookUIData::Entry> entries;
    for (const qint64 cid : {qint64(1), qint64(2), qint64(3), qint64(4), big}) {
        auto entry = std::make_shared<CustomerBookEntity>();
        entry->cid = cid;
        // Customer 2 starts marked and must lose the mark, while 1 and the big id start without
        // one and must gain it, so both directions are covered.
        entry->hadEventLabel = cid == 2 ? 1 : 0;
        entries.append(entry);
    }
    auto book = std::make_shared<CustomerBookUIData>();
    book->generateDatas(entries);
    book->generateRecentDatas();
    book->generateGroups();
    CustomerBookListModel model(book);
    int reloads = 0;
    QObject::connect(&model, &CustomerBookListModel::changed, [&reloads](const CustomerBookChange& change) {
        reloads += change.kind == CustomerBookChange::Kind::TableReloaded ? 1 : 0;
    });

    model.generateTimeEvent();
    ASSERT_TRUE(waitFor([&] { return reloads == 3; }));

    const auto reminders = DBHelper::sharedInstance()->calendarQueueDB();
    for (const CustomerBookUIData::Entry& entry : book->datas) {
        // Asks the store for one customer at a time as a check on the single read. The fixed
        // values after the loop keep both ways from agreeing on a wrong answer.
        const int perCustomer = reminders->getLastEventValidByCustomerID(entry->cid) != nullptr ? 1 : 0;
        EXPECT_EQ(entry->hadEventLabel, perCustomer) << entry->cid;
    }
    EXPECT_EQ(book->levelFindObject(1)->hadEventLabel, 1);
    EXPECT_EQ(book->levelFindObject(2)->hadEventLabel, 0);
    EXPECT_EQ(book->levelFindObject(3)->hadEventLabel, 0);
    EXPECT_EQ(book->levelFindObject(big)->hadEventLabel, 1);
}

// Inserted customers get their marks from the reminder store; replaced ones keep theirs while it
// is read, and the tables reload only when a mark changed.
TEST_F(CustomerBookTimeEventTest, InsertedCustomersTakeTheirMarksFromTheReminderStore) {
    remind(1, "2015-06-01 11:00", "2015-06-01 10:01"); // ahead
    remind(2, "2015-05-01 10:00", "2015-05-01 10:00"); // past
    auto listed = std::make_shared<CustomerBookEntity>();
    listed->cid = 1;
    listed->hadEventLabel = 1;
    listed->contacttime = 10;
    auto book = std::make_shared<CustomerBookUIData>();
    book->generateDatas({listed});
    book->generateRecentDatas();
    book->generateGroups();
    CustomerBookListModel model(book);
    int reloads = 0;
    QObject::connect(&model, &CustomerBookListModel::changed, [&reloads](const CustomerBookChange& change) {
        reloads += change.kind == CustomerBookChange::Kind::TableReloaded ? 1 : 0;
    });

    // markAtOnce is compared right after modifyData, markAfterRead once the store has answered.
    // reloads counts what that answer causes, without the three reloads of the generateTimeEvent
    // call that follows.
    struct Case {
        qint64 cid;
        int sentMark;
        int markAtOnce;
        int markAfterRead;
        int reloads;
    };
    const Case cases[] = {
        {1, 0, 1, 1, 0}, // listed with a reminder ahead: keeps its mark, nothing to reload
        {2, 1, 1, 0, 3}, // new, only a past reminder: the sent mark goes after the read
        {3, 0, 0, 0, 0}, // new, no reminder
    };
    for (const Case& c : cases) {
        reloads = 0;
        CustomerBookEntity customer;
        customer.cid = c.cid;
        customer.contacttime = 20 + c.cid;
        customer.hadEventLabel = c.sentMark;
        customer.updateType = 1;
        model.modifyData({customer});
        EXPECT_EQ(book->levelFindObject(c.cid)->hadEventLabel, c.markAtOnce) << c.cid;
        ASSERT_TRUE(waitFor([&] { return book->levelFindObject(c.cid)->hadEventLabel == c.markAfterRead; }))
            << c.cid;
        // A read that changes nothing is followed by one that does, so its reloads would show.
        model.generateTimeEvent();
        // Waiting for at least the expected number and then comparing exactly catches surplus
        // reloads: customer 2 needs 3 + 3 = 6, customers 1 and 3 need 0 + 3 = 3.
        ASSERT_TRUE(waitFor([&] { return reloads >= c.reloads + 3; })) << c.cid;
        EXPECT_EQ(reloads, c.reloads + 3) << c.cid;
    }
}

} // namespace
