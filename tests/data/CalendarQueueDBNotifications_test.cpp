/*
 * Checks that reminders in the database and their scheduled local notifications stay in step.
 * Tests store a reminder through addEventAndNotify, and the row id it returns becomes the
 * "NotificationID" by which the notification is later found and cancelled. The clock is set before
 * each test, because a notification is scheduled only while its alert still lies ahead. Both the
 * table and the notification service are then read back, since one can change without the other.
 */
#include "UserDatabasesFixture.h"

#include "data/store/CalendarQueueDB.h"
#include "platform/foundation/Clock.h"
#include "platform/services/LocalNotificationService.h"
#include "support/ReminderSample.h"

#include <QSignalSpy>

namespace {

// The default offset puts the alert one hour before the event: a reminder for 10:00 alerts at
// 09:00.
CalendarEventData reminder(qint64 clientID, const char* time, const char* offset = "提前1小时") {
    return reminderSample(clientID, time, offset);
}

class CalendarQueueDBNotificationsTest : public UserDatabasesFixture {
protected:
    void SetUp() override {
        UserDatabasesFixture::SetUp();
        // The half minute matters: an alert due at 10:00 belongs to the current minute and already
        // counts as passed. The base set-up has to run first to provide the databases.
        Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    }

    static std::shared_ptr<CalendarQueueDB> reminders() {
        return DBHelper::sharedInstance()->calendarQueueDB();
    }
    static LocalNotificationService& service() { return LocalNotificationService::sharedInstance(); }

    // The "NotificationID" of each scheduled notification, in fire order.
    static QList<qint64> scheduledIds() {
        QList<qint64> ids;
        for (const LocalNotification& notification : service().scheduledLocalNotifications()) {
            ids.append(notification.userInfo.value("NotificationID").toInteger());
        }
        return ids;
    }

    // Stores the reminder and schedules its notification, as the editor does.
    static CalendarEventData saved(const CalendarEventData& event) {
        CalendarEventData stored = event;
        // The id exists only after the insertion, so it is filled into a copy. Tests pass that
        // copy on when they cancel or remove, and a failed insertion leaves -1 in it.
        stored.ID = reminders()->addEventAndNotify(event);
        return stored;
    }
};

TEST_F(CalendarQueueDBNotificationsTest, AddingAReminderSchedulesItsNotificationUnderItsRowId) {
    const CalendarEventData event = saved(reminder(5, "2015-06-03 10:00", "提前1天"));
    ASSERT_GT(event.ID, 0);
    const QList<LocalNotification> scheduled = service().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1);
    EXPECT_EQ(scheduled[0].userInfo.value("NotificationID").toInteger(), event.ID);
    EXPECT_EQ(scheduled[0].userInfo.value("cId").toInteger(), 5);
    EXPECT_EQ(scheduled[0].userInfo.value("sId").toInteger(), 77);
    // The wording is relative to the day of the alert. The alert fires on 2 June for an event on 3
    // June, hence "tomorrow", although the clock stands at 1 June.
    EXPECT_EQ(scheduled[0].alertBody, "张三试驾 明天10:00");
    EXPECT_EQ(scheduled[0].fireDate, NoticeOffset::dateOfMinuteText("2015-06-02 10:00"));
}

TEST_F(CalendarQueueDBNotificationsTest,
       RemindersWithoutOffsetOrWithAPassedAlertAreStoredWithoutNotification) {
    // Three ways to end up without a notification: no offset at all, an alert at 10:00 when it is
    // 10:00:30, and 10:30 less one hour, which is 09:30.
    const CalendarEventData none = saved(reminder(5, "2015-06-02 10:00", "无"));
    const CalendarEventData thisMinute = saved(reminder(5, "2015-06-01 10:00", "准时"));
    const CalendarEventData passed = saved(reminder(5, "2015-06-01 10:30", "提前1小时"));
    for (const CalendarEventData& event : {none, thisMinute, passed}) {
        EXPECT_GT(event.ID, 0);
        EXPECT_FALSE(CalendarQueueDB::needAddEventNotify(event)) << event.description().toStdString();
    }
    // The rows are stored all the same; only the scheduling is skipped.
    EXPECT_EQ(reminders()->getAllEvent().size(), 3);
    EXPECT_TRUE(service().scheduledLocalNotifications().isEmpty());
}

TEST_F(CalendarQueueDBNotificationsTest, AFailedInsertSchedulesNothingAndReportsIt) {
    SQLite::Database rks = rawConnection("rksDB.db");
    // Makes the database refuse rows of customer 5, so the failure arises in the insertion itself.
    failInsertsWhere(rks, "CalendarEventDB", "clientId", 5);
    EXPECT_EQ(reminders()->addEventAndNotify(reminder(5, "2015-06-02 10:00")), -1);
    closeAll();
    // Customer 6 is not covered by the refusal above, so this -1 comes from the closed databases.
    EXPECT_EQ(reminders()->addEventAndNotify(reminder(6, "2015-06-02 10:00")), -1);
    EXPECT_TRUE(service().scheduledLocalNotifications().isEmpty());
}

TEST_F(CalendarQueueDBNotificationsTest, UnregisteringCancelsOnlyTheFirstNotificationOfTheReminder) {
    const CalendarEventData event = saved(reminder(5, "2015-06-02 10:00"));
    // Scheduling does not look for an existing entry, so the reminder now has two notifications
    // with the same id.
    CalendarQueueDB::addCalendarEventNotify(event);
    const CalendarEventData other = saved(reminder(6, "2015-06-02 09:00"));
    // The order follows the alerts: 08:00 for the other reminder, then 09:00 twice.
    ASSERT_EQ(scheduledIds(), (QList<qint64>{other.ID, event.ID, event.ID}));

    EXPECT_TRUE(CalendarQueueDB::unregistEvent(event));
    EXPECT_EQ(scheduledIds(), (QList<qint64>{other.ID, event.ID}));
    EXPECT_TRUE(CalendarQueueDB::unregistEvent(event));
    // Each call takes away one entry, so the third finds none and answers false.
    EXPECT_FALSE(CalendarQueueDB::unregistEvent(event));
    EXPECT_EQ(scheduledIds(), QList<qint64>{other.ID});
}

TEST_F(CalendarQueueDBNotificationsTest, AFiredNotificationIsNoLongerThereToCancel) {
    const CalendarEventData event = saved(reminder(5, "2015-06-01 12:00"));
    // The spy has to be connected before checkDue(), or the signal would go uncounted.
    QSignalSpy received(&service(), &LocalNotificationService::localNotificationReceived);
    // Exactly the alert time: 12:00 less one hour. An alert is therefore due at its minute and not
    // only after it.
    Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(11, 0), Clock::timeZone()));
    service().checkDue();
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).value<LocalNotification>().alertBody, "张三试驾 今天12:00");
    // Delivery has already taken the notification off the schedule, while the reminder's row stays
    // in the table.
    EXPECT_FALSE(CalendarQueueDB::unregistEvent(event));
    EXPECT_EQ(reminders()->getAllEvent().size(), 1);
}

TEST_F(CalendarQueueDBNotificationsTest, RemovingACustomersRemindersTakesTheirNotificationsToo) {
    saved(reminder(5, "2015-06-02 10:00"));
    saved(reminder(5, "2015-06-03 10:00"));
    const CalendarEventData other = saved(reminder(6, "2015-06-02 10:00"));
    reminders()->unregistRemoveAllEventByClientID(5);
    EXPECT_EQ(valuesOf(reminders()->getAllEvent(), &CalendarEventData::ID), QList<qint64>{other.ID});
    EXPECT_EQ(scheduledIds(), QList<qint64>{other.ID});
}

TEST_F(CalendarQueueDBNotificationsTest, RemovingOneReminderTakesItsNotificationAndLeavesTheOthers) {
    const CalendarEventData first = saved(reminder(5, "2015-06-08 10:00", "提前1周"));
    const CalendarEventData second = saved(reminder(5, "2015-06-03 10:00"));
    // An event a week away is named by its date; the words for today and tomorrow are kept for
    // nearer days.
    EXPECT_EQ(CalendarQueueDB::getAlertBody(first), "张三试驾 6月8日10:00");
    // The day word comes from the two dates passed in, 1 and 2 June; the reminder itself is for 3
    // June.
    EXPECT_EQ(CalendarQueueDB::noticeTimeToString(Clock::now(), Clock::now().addDays(1), second), "明天10:00");

    EXPECT_TRUE(reminders()->removeCalendarEvent(first));
    EXPECT_EQ(valuesOf(reminders()->getAllEvent(), &CalendarEventData::ID), QList<qint64>{second.ID});
    EXPECT_EQ(scheduledIds(), QList<qint64>{second.ID});
    EXPECT_TRUE(reminders()->removeCalendarEvent(first)) << "an unknown reminder changes nothing";
    EXPECT_EQ(scheduledIds(), QList<qint64>{second.ID});
}

TEST_F(CalendarQueueDBNotificationsTest, RegisteringAgainSchedulesWhatIsMissingAndNothingTwice) {
    const CalendarEventData first = saved(reminder(5, "2015-06-02 10:00"));
    const CalendarEventData second = saved(reminder(6, "2015-06-03 10:00"));
    saved(reminder(7, "2015-06-04 10:00", "无"));
    saved(reminder(8, "2015-06-01 10:30"));
    // Only the notification goes, not the row, which leaves one reminder for the next call to
    // schedule again.
    CalendarQueueDB::unregistEvent(second);

    reminders()->regisAllEvent();
    // The first reminder is not scheduled a second time. Customers 7 and 8 stay out, one for
    // having no offset and the other because its alert was at 09:30.
    EXPECT_EQ(scheduledIds(), (QList<qint64>{first.ID, second.ID}));
    // Clears the schedule but keeps the rows, from which the next call can rebuild it.
    reminders()->unregisAllEvent();
    EXPECT_TRUE(scheduledIds().isEmpty());
    reminders()->regisAllEvent();
    EXPECT_EQ(scheduledIds(), (QList<qint64>{first.ID, second.ID}));
}

// Another salesperson's database holds the same row ids; their notifications stay untouched.
TEST_F(CalendarQueueDBNotificationsTest, ReminderNotificationsOfAnotherSalespersonAreNotTouched) {
    const CalendarEventData own = saved(reminder(5, "2015-06-02 10:00"));
    CalendarEventData foreign = own;
    // The copy keeps the row id, so the two notifications differ only in "sId". Cancelling by
    // "NotificationID" alone would take both.
    foreign.sellerID = 88;
    CalendarQueueDB::addCalendarEventNotify(foreign);
    reminders()->unregisAllEvent();
    const QList<LocalNotification> left = service().scheduledLocalNotifications();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].userInfo.value("sId").toInteger(), 88);
}

} // namespace
