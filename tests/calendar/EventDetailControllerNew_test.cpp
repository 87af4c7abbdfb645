#include "EditorTimeSteps.h"
#include "ReminderScreensFixture.h"

#include "support/QtPrinters.h"

#include "calendar/EventDetailControllerNew.h"
#include "customers/CustomerBookEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/ReminderSample.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

namespace {

class ReminderDetail : public ReminderScreensFixture {
protected:
    // A reminder of customer 5 stored and scheduled as the editor leaves it.
    CalendarEventData stored(const char* time = "2015-07-03 10:00", const char* offset = "提前1小时",
                             const char* event = "试驾") {
        CalendarEventData event_ = reminderSample(5, time, offset);
        event_.sellerID = kSeller;
        event_.event = QString::fromUtf8(event);
        event_.event_self_define = QString::fromUtf8(event);
        event_.ID = reminders()->addEventAndNotify(event_);
        EXPECT_GT(event_.ID, 0);
        return event_;
    }

    EventDetailControllerNew* open(const CalendarEventData& data) {
        auto* detail = new EventDetailControllerNew;
        detail->setTitle(QStringLiteral("事件详情"));
        detail->setCalendarData(data);
        return push(detail);
    }

    void pressDelete(EventDetailControllerNew* detail) {
        detail->scrollview()->scrollRectToVisible(detail->deleteButton()->frame(), false);
        Finger::tap(detail->deleteButton());
    }
};

TEST_F(ReminderDetail, OpensWithTheStoredTypeOffsetAndTime) {
    EventDetailControllerNew* detail = open(stored());
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("查看提醒")));
    EXPECT_EQ(detail->name()->text(), "张三");
    EXPECT_EQ(detail->event(), "试驾");
    EXPECT_TRUE(detail->CustomerScheduleBtns()[2]->isSelected());
    EXPECT_FALSE(detail->CustomerScheduleBtns()[0]->isSelected());
    EXPECT_EQ(detail->noticeTimeString(), "提前1小时");
    EXPECT_TRUE(detail->NoticeBtns()[3]->isSelected());
    EXPECT_EQ(detail->datePickerLabel()->text(), "2015-07-03 10:00");
    EXPECT_EQ(detail->chooseTimeLabelNew()->text(), "2015年07月03日 10:00");
    EXPECT_EQ(detail->datePicker()->date(), QDateTime(QDate(2015, 7, 3), QTime(10, 0), Clock::timeZone()));
    ScreenShots::save(&window, QStringLiteral("calendar-detail"));
}

TEST_F(ReminderDetail, TheBackItemShowsItsChevronWhole) {
    expectBackItemWhole(open(stored()));
}

TEST_F(ReminderDetail, AnOwnTextReminderOpensOnItsTextAndKeepsIt) {
    EventDetailControllerNew* detail = open(stored("2015-07-03 10:00", "准时", "自定义"));
    EXPECT_TRUE(detail->qita()->isSelected());
    EXPECT_EQ(detail->textView()->text(), "自定义");
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return top() != detail; }));
    EXPECT_EQ(reminders()->getAllEvent().first().event, "自定义");
    EXPECT_EQ(reminders()->getAllEvent().first().event_self_define, "自定义");
}

TEST_F(ReminderDetail, ConfirmingUnchangedRewritesTheRowAndReplacesTheNotificationUnderItsId) {
    const CalendarEventData before = stored();
    EventDetailControllerNew* detail = open(before);
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return top() != detail; }));

    const QList<CalendarEventData> rows = reminders()->getAllEvent();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().description(), before.description());
    ASSERT_EQ(scheduled().size(), 1) << "the old notification gave way to the new one";
    EXPECT_EQ(idOf(scheduled().first(), "NotificationID"), before.ID);
    EXPECT_EQ(scheduled().first().fireDate, QDateTime(QDate(2015, 7, 3), QTime(9, 0), Clock::timeZone()));
}

TEST_F(ReminderDetail, OpensOnTheStoredTimeWithNoQuickTimeChosenAndSavesAQuickTimeTapped) {
    using enum TimeStep;
    struct Case {
        const char* name;
        QDate today; // the clock reads 08:00 of it
        const char* stored;
        QList<TimeStep> steps;
        QDateTime shown;
        std::optional<int> chosen;
    };
    const QDate wed(2015, 7, 1);
    const QDate sun(2015, 7, 5);
    const char* const friday = "2015-07-03 10:00";
    const QList<Case> cases{
        {"untouched", wed, friday, {}, minuteAt(2015, 7, 3, 10), std::nullopt},
        {"stored at a quick time", wed, "2015-07-04 09:00", {}, minuteAt(2015, 7, 4, 9), std::nullopt},
        {"a quick time tapped", wed, friday, {SundayAfternoon}, minuteAt(2015, 7, 5, 13), 3},
        {"on a Sunday, the day before", sun, friday, {SaturdayAfternoon}, minuteAt(2015, 7, 4, 13), 1},
        {"on a Sunday, that day", sun, friday, {SundayMorning}, minuteAt(2015, 7, 5, 9), 2},
        {"wheel after", wed, friday, {SaturdayMorning, HourWheel}, minuteAt(2015, 7, 4, 10), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setNow(c.today, QTime(8, 0));
        const CalendarEventData before = stored(c.stored);
        EventDetailControllerNew* detail = open(before);
        take(detail, c.steps);
        expectShows(detail, c.shown, c.chosen);
        ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
        ASSERT_TRUE(waitFor([&] { return top() != detail; }));

        const CalendarEventData row = rowWithId(before.ID);
        EXPECT_EQ(row.time, AddCalendarController::minuteText(c.shown));
        EXPECT_EQ(row.timeYMD, c.shown.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(row.timefinal, AddCalendarController::minuteText(c.shown.addSecs(-3600)));
        QStringList alerts;
        for (const LocalNotification& notification : scheduled()) {
            if (idOf(notification, "NotificationID") == before.ID) {
                alerts.append(AddCalendarController::minuteText(notification.fireDate));
            }
        }
        // The old alert gave way to one at the new alert time, when that is still ahead.
        const bool ahead = c.shown.addSecs(-3600) > Clock::now();
        EXPECT_EQ(alerts, ahead ? QStringList{row.timefinal} : QStringList{});
    }
}

TEST_F(ReminderDetail, AnUnknownOffsetSavesAsOnTime) {
    CalendarEventData odd = stored("2015-07-03 10:00", "提前2小时");
    EventDetailControllerNew* detail = open(odd);
    EXPECT_TRUE(detail->NoticeBtns()[0]->isSelected());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return top() != detail; }));
    EXPECT_EQ(reminders()->getAllEvent().first().timeoffset, "准时");
    EXPECT_EQ(reminders()->getAllEvent().first().timefinal, "2015-07-03 10:00");
}

TEST_F(ReminderDetail, PickingAnotherCustomerStoresThatCustomer) {
    EventDetailControllerNew* detail = open(stored());
    CustomerBookEntity other;
    other.cid = 3'000'000'000;
    other.name = QStringLiteral("孙七");
    other.sex = 2;
    detail->selectedCustomer(other);
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return top() != detail; }));
    const CalendarEventData row = reminders()->getAllEvent().first();
    EXPECT_EQ(row.clientID, 3'000'000'000);
    EXPECT_EQ(row.name, "孙七");
    ASSERT_EQ(scheduled().size(), 1);
    EXPECT_EQ(idOf(scheduled().first(), "cId"), 3'000'000'000);
    EXPECT_TRUE(scheduled().first().alertBody.startsWith("孙七试驾"));
}

TEST_F(ReminderDetail, DeleteRemovesTheReminderAtTheFirstTapAndTellsTheCustomerLists) {
    const CalendarEventData event = stored();
    EventDetailControllerNew* detail = open(event);
    detail->scrollview()->scrollRectToVisible(detail->deleteButton()->frame(), false);
    ScreenShots::save(&window, QStringLiteral("calendar-detail-delete"));
    pressDelete(detail);
    ASSERT_TRUE(waitFor([&] { return top() != detail; }));
    EXPECT_TRUE(reminders()->getAllEvent().isEmpty());
    EXPECT_TRUE(scheduled().isEmpty());
    EXPECT_EQ(deleted, QVariantList{QVariant::fromValue(qint64(5))});
}

TEST_F(ReminderDetail, AFailedChangeOrDeleteKeepsTheReminderWithItsNotification) {
    const CalendarEventData event = stored();
    EventDetailControllerNew* detail = open(event);
    detail->scrollview()->scrollRectToVisible(detail->NoticeBtns().last()->frame(), false);
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("提前1天")));
    ASSERT_EQ(detail->noticeTimeString(), "提前1天");
    {
        SQLite::Database rks = rawConnection("rksDB.db");
        rks.exec("CREATE TRIGGER refuse BEFORE UPDATE ON CalendarEventDB BEGIN SELECT RAISE(ABORT, "
                 "'refused'); END");
        rks.exec("CREATE TRIGGER refuseDelete BEFORE DELETE ON CalendarEventDB "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return promptText() == "提醒没能修改，请再试一次"; }));
    EXPECT_EQ(top(), detail);
    clearPrompts();

    pressDelete(detail);
    ASSERT_TRUE(waitFor([&] { return promptText() == "提醒没能删除，请再试一次"; }));
    EXPECT_EQ(top(), detail);

    const QList<CalendarEventData> rows = reminders()->getAllEvent();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().timeoffset, "提前1小时");
    ASSERT_EQ(scheduled().size(), 1);
    EXPECT_EQ(idOf(scheduled().first(), "NotificationID"), event.ID);
    EXPECT_EQ(scheduled().first().fireDate, QDateTime(QDate(2015, 7, 3), QTime(9, 0), Clock::timeZone()));
}

} // namespace
