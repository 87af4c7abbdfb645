/*
 * Checks the reminder table with the clock held at 10:00:30 on 1 June 2015. Tests of pending
 * reminders write rows with plain SQL, which lets them choose event time and alert time
 * independently; the others mostly use the store's own calls. Queries by day, month and customer
 * are compared with what was stored, as are the JSON export and import and the forms that answer
 * through a callback. A store still held after the databases are closed must report failure or
 * find nothing.
 */
#include "UserDatabasesFixture.h"

#include "data/store/CalendarQueueDB.h"
#include "platform/foundation/Clock.h"
#include "support/ReminderSample.h"
#include "support/WaitFor.h"

#include <SQLiteCpp/Statement.h>

#include <optional>

namespace {

// The time is that of the event and timefinal that of its alert. Neither is worked out from the
// other or from the offset text, so a case has to state both.
struct Reminder {
    qint64 clientId;
    const char* time;
    const char* timefinal;
    const char* timeoffset;
};

// The expected result is about customer 1 only; rows of other customers are there to be ignored.
struct ValidCase {
    const char* what;
    std::vector<Reminder> reminders;
    bool pending;
};

// googletest finds this function through the namespace of ValidCase. Without it, a failing case
// would be printed as raw bytes.
void PrintTo(const ValidCase& value, std::ostream* out) { *out << value.what; }

// Besides the parameterized test, plain TEST_F tests use this fixture through aliases, which give
// them suite names of their own. They run once without a parameter, so GetParam() must stay out of
// SetUp and the helpers.
class CalendarQueueDBTest : public UserDatabasesFixture, public testing::WithParamInterface<ValidCase> {
protected:
    void SetUp() override {
        UserDatabasesFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    }

    static void store(const Reminder& reminder) {
        // A separate connection to the same file. The insertion commits by itself on exec(), so
        // the store sees the row in its next read.
        SQLite::Database rks = rawConnection("rksDB.db");
        SQLite::Statement insert(rks, "insert into CalendarEventDB (sellerId, clientId, name, event, "
                                      "event_self_define, time, timeoffset, timefinal, timeYMD) "
                                      "values (77, ?, '张三', '试驾', '试驾', ?, ?, ?, substr(?, 1, 10))");
        // The cast picks the 64-bit overload: where int64_t is long, a qint64 is another type and
        // the call would be ambiguous.
        insert.bind(1, static_cast<int64_t>(reminder.clientId));
        insert.bind(2, reminder.time);
        insert.bind(3, reminder.timeoffset);
        insert.bind(4, reminder.timefinal);
        // The event time is bound a second time for timeYMD, which keeps its first ten characters:
        // "2015-06-09 10:00" gives "2015-06-09".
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
    // The set for all customers and the lookup for one must agree, since both answer the same
    // question.
    EXPECT_EQ(reminders()->getCustomerIDsWithValidEvent().contains(1), GetParam().pending);

    QObject context;
    // An optional tells "not answered yet" from an empty set, which is the right answer in several
    // cases.
    std::optional<QSet<qint64>> delivered;
    // The callback writes to a local variable by reference, so the test has to wait for it before
    // returning.
    reminders()->getCustomerIDsWithValidEvent(&context, [&](QSet<qint64> cids) { delivered = std::move(cids); });
    ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
    EXPECT_EQ(delivered->contains(1), GetParam().pending);
}

// The comparison is by minute: an alert at 10:01 is pending and one at 10:00 is not. The reminder
// with the latest event time is picked first and only then is its alert examined. An event on 10
// June whose alert was on 30 May thus hides one on 9 June that is still to alert.
INSTANTIATE_TEST_SUITE_P(
    Reminders, CalendarQueueDBTest,
    testing::Values(
        ValidCase{"none", {}, false},
        ValidCase{"next minute", {{1, "2015-06-01 11:00", "2015-06-01 10:01", "提前1小时"}}, true},
        ValidCase{"this minute", {{1, "2015-06-01 10:00", "2015-06-01 10:00", "准时"}}, false},
        ValidCase{"past", {{1, "2015-05-01 10:00", "2015-05-01 10:00", "准时"}}, false},
        ValidCase{"another customer's", {{2, "2015-06-09 10:00", "2015-06-09 10:00", "准时"}}, false},
        ValidCase{"latest by event time decides, not alert time",
                  {{1, "2015-06-09 10:00", "2015-06-09 10:00", "准时"},
                   {1, "2015-06-10 10:00", "2015-05-30 10:00", "提前1周"}},
                  false},
        ValidCase{"an older past one does not hide the latest",
                  {{1, "2015-05-01 10:00", "2015-05-01 10:00", "准时"},
                   {1, "2015-06-09 10:00", "2015-06-08 10:00", "提前1天"}},
                  true}),
    [](const testing::TestParamInfo<ValidCase>& info) {
        // googletest accepts only letters, digits and underscores in these names, so "next minute"
        // becomes "next_minute". Two descriptions that differ only in other characters would
        // collide.
        std::string name = info.param.what;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char can hold, hence the
            // cast.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

using CalendarQueueDBReadTest = CalendarQueueDBTest;

TEST_F(CalendarQueueDBReadTest, TheAnsweredReminderCarriesEveryFieldAndNamesAnEmptyOffset) {
    // The empty offset is stored as it is and gets its name only on reading. The customer number
    // is 2^53 + 1, which would change if it passed through a double.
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
    // The shared pointer keeps the store object alive past closeAll(), so the calls below reach a
    // store whose database is closed.
    const std::shared_ptr<CalendarQueueDB> kept = reminders();
    closeAll();
    EXPECT_EQ(kept->getLastEventValidByCustomerID(1), nullptr);
    EXPECT_TRUE(kept->getCustomerIDsWithValidEvent().isEmpty());
}

// Unlike the sample it builds on, it lets a test choose the customer's name, which the update test
// uses to tell old values from new.
CalendarEventData reminder(qint64 clientID, const char* time, const char* offset = "准时",
                           const char* name = "张三") {
    CalendarEventData event = reminderSample(clientID, time, offset);
    event.name = QString::fromUtf8(name);
    return event;
}

using CalendarQueueDBStoreTest = CalendarQueueDBTest;

TEST_F(CalendarQueueDBStoreTest, AddUpdateAndRemove) {
    CalendarEventData first = reminder(1, "2015-06-02 10:00", "提前1天");
    first.ID = 999; // neither used nor set
    first.ID = reminders()->addEvent(first);
    CalendarEventData second = reminder(2, "2015-06-02 09:00");
    second.ID = reminders()->addEvent(second);
    EXPECT_GT(first.ID, 0);
    // Ids grow in the order of insertion, which the tie-break between equal times further down
    // builds on.
    EXPECT_GT(second.ID, first.ID);

    const CalendarQueueDB::Events day = reminders()->getEventDatasBy("2015-06-02");
    ASSERT_EQ(day.size(), 2);
    // The second reminder comes first because the day is sorted by time, 09:00 before 10:00, and
    // not by id.
    EXPECT_EQ(day[0].description(), second.description());
    EXPECT_EQ(day[1].description(), first.description());

    CalendarEventData moved = reminder(1, "2015-06-03 08:00", "提前1周", "李四");
    // The id alone selects the row to update; the other fields are the new values.
    moved.ID = first.ID;
    EXPECT_TRUE(reminders()->updateEvent(moved));
    // The move must reach the stored day as well, or the reminder would still be listed under 2
    // June.
    EXPECT_EQ(valuesOf(reminders()->getEventDatasBy("2015-06-02"), &CalendarEventData::ID),
              QList<qint64>{second.ID});
    EXPECT_EQ(reminders()->getEventDatasBy("2015-06-03").value(0).description(), moved.description());

    CalendarEventData missing = moved;
    missing.ID = 12345;
    missing.name = QStringLiteral("王五");
    // True means that the statement ran, not that a row was found. Nothing is inserted for the
    // unknown id, and the existing row keeps its name.
    EXPECT_TRUE(reminders()->updateEvent(missing));
    EXPECT_EQ(reminders()->getAllEvent().size(), 2);
    EXPECT_EQ(reminders()->getEventDatasBy("2015-06-03").value(0).name, "李四");

    EXPECT_TRUE(reminders()->removeEvent(second));
    EXPECT_EQ(valuesOf(reminders()->getAllEvent(), &CalendarEventData::ID), QList<qint64>{first.ID});
    EXPECT_TRUE(reminders()->clearEvent());
    EXPECT_TRUE(reminders()->getAllEvent().isEmpty());
}

TEST_F(CalendarQueueDBStoreTest, DayQueriesListTheDayInTimeOrder) {
    for (const char* time :
         {"2015-03-05 18:00", "2015-03-05 08:30", "2015-03-06 08:00", "2015-03-05 08:30"}) {
        reminders()->addEvent(reminder(1, time));
    }
    const QStringList times{"2015-03-05 08:30", "2015-03-05 08:30", "2015-03-05 18:00"};
    EXPECT_EQ(valuesOf(reminders()->getEventDatasBy("2015-03-05"), &CalendarEventData::time), times);
    EXPECT_EQ(valuesOf(reminders()->getEventDatasY(2015, 3, 5), &CalendarEventData::time), times);
    const CalendarQueueDB::Events sameTime = reminders()->getEventDatasY(2015, 3, 5);
    // Two reminders at 08:30 are listed in the order of their ids, so the result does not vary
    // between reads.
    EXPECT_LT(sameTime[0].ID, sameTime[1].ID);
    EXPECT_TRUE(reminders()->getEventDatasBy("2015-03-07").isEmpty());
    // The percent sign is taken literally. As a pattern, it would match the reminders on 5 and 6
    // March.
    EXPECT_TRUE(reminders()->getEventDatasBy("2015-03-0%").isEmpty());
}

TEST_F(CalendarQueueDBStoreTest, TheMonthListsADayOncePerReminderAndOnlyThatMonth) {
    // The days are out of order and include the neighbouring months and the same day a year later,
    // so a query that ignored the year or the sorting would fail.
    for (const char* time : {"2015-03-31 09:00", "2015-03-02 09:00", "2015-02-28 09:00", "2015-04-01 09:00",
                             "2016-03-02 09:00", "2015-03-02 08:00", "2015-10-03 09:00"}) {
        reminders()->addEvent(reminder(1, time));
    }
    // 2 March appears twice because it has two reminders; a caller that needs distinct days has to
    // remove the repeats.
    EXPECT_EQ(reminders()->getWhichDayHadEventsArrayY(2015, 3),
              (QStringList{"2015-03-02", "2015-03-02", "2015-03-31"}));
    EXPECT_EQ(reminders()->getWhichDayHadEventsArrayY(2015, 10), QStringList{"2015-10-03"});
    // January stays empty although October has a reminder: month 1 must not match the beginning of
    // month 10.
    EXPECT_EQ(reminders()->getWhichDayHadEventsArrayY(2015, 1), QStringList());
}

TEST_F(CalendarQueueDBStoreTest, ACustomersRemindersAndTheLatestOfThem) {
    reminders()->addEvent(reminder(1, "2015-06-09 10:00"));
    reminders()->addEvent(reminder(2, "2015-06-20 10:00"));
    reminders()->addEvent(reminder(1, "2015-05-01 10:00"));
    EXPECT_EQ(valuesOf(reminders()->getEventDatasByClientID(1), &CalendarEventData::time),
              (QStringList{"2015-05-01 10:00", "2015-06-09 10:00"}));
    ASSERT_NE(reminders()->getLastEventByCustomerID(1), nullptr);
    // The latest is judged by event time and not by insertion, since the reminder of 1 May was
    // added last. Customer 2's reminder on 20 June does not count.
    EXPECT_EQ(reminders()->getLastEventByCustomerID(1)->time, "2015-06-09 10:00");
    EXPECT_EQ(reminders()->getLastEventByCustomerID(3), nullptr);
}

TEST_F(CalendarQueueDBStoreTest, TheJsonExportKeepsTheStoredTextsAndTheImportIgnoresIds) {
    reminders()->addEvent(reminder(1, "2015-06-09 10:00", ""));
    reminders()->addEvent(reminder(9007199254740993, "2015-06-08 10:00", "提前1天"));
    const QJsonArray exported = reminders()->getAllEventDatas();
    ASSERT_EQ(exported.size(), 2);
    // The export is in time order, so the reminder added second, for 8 June, comes first.
    EXPECT_EQ(exported[0].toObject().value("clientID").toInteger(), 9007199254740993);
    // The export keeps the empty offset as stored, while reading the same row as a reminder
    // replaces it with the word for "none".
    EXPECT_EQ(exported[1].toObject().value("timeoffset").toString(), "");
    EXPECT_EQ(reminders()->getAllEvent().value(1).timeoffset, "无");

    ASSERT_TRUE(reminders()->clearEvent());
    ASSERT_TRUE(reminders()->insertAllEventDatas(exported));
    QJsonArray reimported = reminders()->getAllEventDatas();
    for (qsizetype i = 0; i < reimported.size(); ++i) {
        QJsonObject withOldId = reimported[i].toObject();
        // Imported rows get new ids, and these are higher than the old ones even though the table
        // was emptied in between.
        EXPECT_GT(withOldId.value("ID").toInteger(), exported[i].toObject().value("ID").toInteger());
        // Puts the old id back so that the two arrays can be compared as a whole. toObject()
        // returns a copy, which is why the result is assigned to the array afterwards.
        withOldId.insert("ID", exported[i].toObject().value("ID"));
        reimported[i] = withOldId;
    }
    EXPECT_EQ(reimported, exported);

    QJsonObject broken = exported[0].toObject();
    broken.insert("clientID", QJsonObject());
    // The second entry has an object where a number belongs. The good entry before it is not
    // stored either, as the count below shows: two earlier rows plus the single insertion make
    // three.
    EXPECT_FALSE(reminders()->insertAllEventDatas(QJsonArray{exported[1], broken}));
    EXPECT_TRUE(reminders()->insertOneEventDatasDictionary(exported[1].toObject()));
    EXPECT_EQ(reminders()->getAllEvent().size(), 3);
}

TEST_F(CalendarQueueDBStoreTest, AFailingImportStoresNothing) {
    SQLite::Database rks = rawConnection("rksDB.db");
    // Here the JSON is valid and the database itself refuses the second row, after the first has
    // already gone in. The import must then undo the first one too.
    failInsertsWhere(rks, "CalendarEventDB", "clientId", 2);
    QJsonArray events{reminder(1, "2015-06-09 10:00").toJson(), reminder(2, "2015-06-09 11:00").toJson()};
    EXPECT_FALSE(reminders()->insertAllEventDatas(events));
    EXPECT_TRUE(reminders()->getAllEvent().isEmpty());
}

TEST_F(CalendarQueueDBStoreTest, AfterSignOutWritesFailAndReadsFindNothing) {
    const CalendarEventData event = reminder(1, "2015-06-09 10:00");
    reminders()->addEvent(event);
    // Taken before the databases are closed, because the calls below have to go through this very
    // store.
    const std::shared_ptr<CalendarQueueDB> kept = reminders();
    closeAll();
    // An insertion reports failure as -1, where the other writes answer false.
    EXPECT_EQ(kept->addEvent(event), -1);
    EXPECT_FALSE(kept->updateEvent(event));
    EXPECT_FALSE(kept->removeEvent(event));
    EXPECT_FALSE(kept->clearEvent());
    EXPECT_TRUE(kept->getEventDatasBy("2015-06-09").isEmpty());
    EXPECT_TRUE(kept->getWhichDayHadEventsArrayY(2015, 6).isEmpty());
    EXPECT_TRUE(kept->getAllEventDatas().isEmpty());
    EXPECT_EQ(kept->getLastEventByCustomerID(1), nullptr);
}

TEST_F(CalendarQueueDBStoreTest, AsynchronousFormsAnswerOnTheMainThread) {
    QObject context;
    // Zero means no answer yet. A failed insertion would deliver -1, which ends the wait and then
    // fails the check that follows.
    qint64 added = 0;
    reminders()->addEvent(reminder(1, "2015-06-09 10:00"), &context, [&](qint64 id) { added = id; });
    ASSERT_TRUE(waitFor([&] { return added != 0; }));
    EXPECT_GT(added, 0);
    CalendarQueueDB::Events day;
    QStringList days;
    bool removed = false;
    reminders()->getEventDatasBy("2015-06-09", &context,
                                 [&](CalendarQueueDB::Events events) { day = events; });
    reminders()->getWhichDayHadEventsArrayY(2015, 6, &context, [&](QStringList keys) { days = keys; });
    CalendarEventData stored = reminder(1, "2015-06-09 10:00");
    stored.ID = added;
    // Asked for last, and the only answer waited for. The two reads are expected to have answered
    // by then and to have seen the reminder before its removal, so these three requests must keep
    // their order.
    reminders()->removeEvent(stored, &context, [&](bool done) { removed = done; });
    ASSERT_TRUE(waitFor([&] { return removed; }));
    EXPECT_EQ(valuesOf(day, &CalendarEventData::ID), QList<qint64>{added});
    EXPECT_EQ(days, QStringList{"2015-06-09"});
    EXPECT_TRUE(reminders()->getAllEvent().isEmpty());
}

} // namespace
