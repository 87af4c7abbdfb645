#include "UserDatabasesFixture.h"

#include "data/CalendarQueueDB.h"
#include "platform/foundation/Clock.h"

#include <SQLiteCpp/Statement.h>

namespace {

struct Reminder {
    qint64 clientId;
    const char* time;
    const char* timefinal;
    const char* timeoffset;
};

struct ValidCase {
    const char* what;
    std::vector<Reminder> reminders;
    bool pending;
};

class CalendarQueueDBTest : public UserDatabasesFixture, public testing::WithParamInterface<ValidCase> {
protected:
    void SetUp() override {
        UserDatabasesFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    }

    static void store(const Reminder& reminder) {
        SQLite::Database rks = rawConnection("rksDB.db");
        SQLite::Statement insert(rks, "insert into CalendarEventDB (sellerId, clientId, name, event, "
                                      "event_self_define, time, timeoffset, timefinal, timeYMD) "
                                      "values (77, ?, '张三', '试驾', '试驾', ?, ?, ?, substr(?, 1, 10))");
        insert.bind(1, static_cast<int64_t>(reminder.clientId));
        insert.bind(2, reminder.time);
        insert.bind(3, reminder.timeoffset);
        insert.bind(4, reminder.timefinal);
        insert.bind(5, reminder.time);
        insert.exec();
    }

    std::shared_ptr<CalendarQueueDB> reminders() { return DBHelper::sharedInstance()->calendarQueueDB(); }
};

TEST_P(CalendarQueueDBTest, ACustomerHasAPendingReminderWhenItsLatestOneAlertsAfterThisMinute) {
    for (const Reminder& reminder : GetParam().reminders) {
        store(reminder);
    }
    const CalendarQueueDB::Event found = reminders()->getLastEventValidByCustomerID(1);
    EXPECT_EQ(found != nullptr, GetParam().pending);
    EXPECT_EQ(reminders()->getCustomerIDsWithValidEvent().contains(1), GetParam().pending);
}

INSTANTIATE_TEST_SUITE_P(
    Reminders, CalendarQueueDBTest,
    testing::Values(ValidCase{"none", {}, false},
                    ValidCase{"next minute", {{1, "2015-06-01 11:00", "2015-06-01 10:01", "提前1小时"}}, true},
                    ValidCase{"this minute", {{1, "2015-06-01 10:00", "2015-06-01 10:00", "准时"}}, false},
                    ValidCase{"past", {{1, "2015-05-01 10:00", "2015-05-01 10:00", "准时"}}, false},
                    ValidCase{"another customer's",
                              {{2, "2015-06-09 10:00", "2015-06-09 10:00", "准时"}},
                              false},
                    ValidCase{"latest by event time decides, not alert time",
                              {{1, "2015-06-09 10:00", "2015-06-09 10:00", "准时"},
                               {1, "2015-06-10 10:00", "2015-05-30 10:00", "提前1周"}},
                              false},
                    ValidCase{"an older past one does not hide the latest",
                              {{1, "2015-05-01 10:00", "2015-05-01 10:00", "准时"},
                               {1, "2015-06-09 10:00", "2015-06-08 10:00", "提前1天"}},
                              true}),
    [](const testing::TestParamInfo<ValidCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

using CalendarQueueDBReadTest = CalendarQueueDBTest;

TEST_F(CalendarQueueDBReadTest, TheAnsweredReminderCarriesEveryFieldAndNamesAnEmptyOffset) {
    store({9007199254740993, "2015-06-02 10:00", "2015-06-02 10:00", ""});
    const CalendarQueueDB::Event found = reminders()->getLastEventValidByCustomerID(9007199254740993);
    ASSERT_NE(found, nullptr);
    EXPECT_GT(found->ID, 0);
    EXPECT_EQ(found->sellerID, 77);
    EXPECT_EQ(found->clientID, 9007199254740993);
    EXPECT_EQ(found->name, "张三");
    EXPECT_EQ(found->event, "试驾");
    EXPECT_EQ(found->event_self_define, "试驾");
    EXPECT_EQ(found->time, "2015-06-02 10:00");
    EXPECT_EQ(found->timeoffset, "无");
    EXPECT_EQ(found->timefinal, "2015-06-02 10:00");
    EXPECT_EQ(found->timeYMD, "2015-06-02");
}

TEST_F(CalendarQueueDBReadTest, AfterCloseThereIsNoReminder) {
    store({1, "2015-06-02 10:00", "2015-06-02 10:00", "准时"});
    const std::shared_ptr<CalendarQueueDB> kept = reminders();
    closeAll();
    EXPECT_EQ(kept->getLastEventValidByCustomerID(1), nullptr);
    EXPECT_TRUE(kept->getCustomerIDsWithValidEvent().isEmpty());
}

} // namespace
