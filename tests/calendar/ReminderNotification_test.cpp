#include "calendar/CalendarEventData.h"
#include "calendar/ReminderNotification.h"
#include "platform/foundation/Clock.h"
#include "platform/services/LocalNotificationService.h"
#include "support/ReminderSample.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

CalendarEventData reminder(qint64 id, qint64 sellerID, qint64 clientID, const char* offset = "提前1天") {
    CalendarEventData event = reminderSample(clientID, "2015-06-02 10:00", offset);
    event.ID = id;
    event.sellerID = sellerID;
    return event;
}

class ReminderNotificationTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        Clock::setNow(QDateTime(QDate(2015, 5, 30), QTime(8, 0), Clock::timeZone()));
    }

    static LocalNotificationService& service() { return LocalNotificationService::sharedInstance(); }

    // "NotificationID" and "sId" of what is scheduled, in fire order.
    static QList<std::pair<qint64, qint64>> scheduledIds() {
        QList<std::pair<qint64, qint64>> ids;
        for (const LocalNotification& notification : service().scheduledLocalNotifications()) {
            ids.append({notification.userInfo.value("NotificationID").toInteger(-1),
                        notification.userInfo.value("sId").toInteger(-1)});
        }
        return ids;
    }
};

TEST_F(ReminderNotificationTest, CarriesTheReminderFieldsAndFiresAtItsAlertTime) {
    const LocalNotification made = ReminderNotification::make(reminder(9007199254740993, 77, 4294967301));
    EXPECT_EQ(made.fireDate, QDateTime(QDate(2015, 6, 1), QTime(10, 0), Clock::timeZone()));
    EXPECT_EQ(made.alertBody, "张三试驾 明天10:00");
    EXPECT_EQ(made.alertAction, "打开");
    EXPECT_TRUE(made.hasAction);
    EXPECT_TRUE(made.playsDefaultSound);
    EXPECT_EQ(made.userInfo.value("NotificationID").toInteger(), 9007199254740993);
    EXPECT_EQ(made.userInfo.value("cId").toInteger(), 4294967301);
    EXPECT_EQ(made.userInfo.value("sId").toInteger(), 77);
}

TEST_F(ReminderNotificationTest, SchedulesOnlyWithAnOffsetAndAnAlertTimeAhead) {
    EXPECT_FALSE(ReminderNotification::schedule(reminder(1, 77, 5, "无")));
    EXPECT_FALSE(ReminderNotification::schedule(reminder(2, 77, 5, "")));
    EXPECT_FALSE(ReminderNotification::schedule(reminder(3, 77, 5, "提前1周")));
    EXPECT_TRUE(ReminderNotification::schedule(reminder(4, 77, 5)));
    EXPECT_EQ(scheduledIds(), (QList<std::pair<qint64, qint64>>{{4, 77}}));
}

// Row ids repeat across users' databases: a cancel reaches only the salesperson's own.
TEST_F(ReminderNotificationTest, CancelTakesTheFirstMatchOfTheSameSalespersonOnly) {
    ReminderNotification::schedule(reminder(1, 88, 5));
    ReminderNotification::schedule(reminder(1, 77, 5));
    ReminderNotification::schedule(reminder(1, 77, 6));
    EXPECT_TRUE(ReminderNotification::cancel(reminder(1, 77, 5)));
    EXPECT_EQ(scheduledIds(), (QList<std::pair<qint64, qint64>>{{1, 88}, {1, 77}}));
    EXPECT_EQ(service().scheduledLocalNotifications().last().userInfo.value("cId").toInteger(), 6);
    EXPECT_TRUE(ReminderNotification::cancel(reminder(1, 77, 5)));
    EXPECT_FALSE(ReminderNotification::cancel(reminder(1, 77, 5)));
    EXPECT_FALSE(ReminderNotification::cancel(reminder(2, 88, 5)));
    EXPECT_EQ(scheduledIds(), (QList<std::pair<qint64, qint64>>{{1, 88}}));
}

TEST_F(ReminderNotificationTest, SigningOutCancelsThatSalespersonsPendingReminders) {
    ReminderNotification::schedule(reminder(1, 77, 5));
    ReminderNotification::schedule(reminder(2, 88, 5));
    ReminderNotification::schedule(reminder(3, 77, 6));
    LocalNotification other;
    other.fireDate = Clock::now().addDays(1);
    other.userInfo = QJsonObject{{"sId", 77}};
    service().scheduleLocalNotification(other);

    EXPECT_EQ(ReminderNotification::cancelAllForUser(77), 2);
    EXPECT_EQ(scheduledIds(), (QList<std::pair<qint64, qint64>>{{-1, 77}, {2, 88}}));
    EXPECT_EQ(ReminderNotification::cancelAllForUser(77), 0);
}

TEST_F(ReminderNotificationTest, AnOpenedReminderLeadsToItsCustomerOnlyForItsOwnSalesperson) {
    const LocalNotification made = ReminderNotification::make(reminder(1, 77, 4294967301));
    LocalNotification foreign;
    foreign.userInfo = QJsonObject{{"cId", 5}, {"sId", 77}};
    LocalNotification textIds = made;
    textIds.userInfo.insert("sId", "77");
    struct Case {
        const char* what;
        const LocalNotification& notification;
        std::optional<qint64> signedIn;
        std::optional<qint64> customer;
    };
    const Case cases[] = {
        {"its salesperson", made, 77, 4294967301},
        {"nobody signed in", made, std::nullopt, std::nullopt},
        {"another salesperson", made, 88, std::nullopt},
        {"not a reminder's", foreign, 77, std::nullopt},
        {"an id that is no number", textIds, 77, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReminderNotification::customerToOpen(c.notification, c.signedIn), c.customer) << c.what;
    }
}

} // namespace
