#include "ReminderScreensFixture.h"

#include "calendar/EventDetailController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ReminderSample.h"
#include "support/ScreenShots.h"

namespace {

class RecordingDeletes : public CalendarDelegate {
public:
    void pressYFromMonthView(int, int, int, int) override {}
    void pressYFromLeftRightView(int, int, int) override {}
    void addEventNotify() override {}
    void deleteEventNotify() override { ++deletes; }

    int deletes = 0;
};

class ReadOnlyReminder : public ReminderScreensFixture {
protected:
    CalendarEventData stored(const char* event) {
        CalendarEventData data = reminderSample(5, "2015-07-03 10:00", "提前1小时");
        data.sellerID = kSeller;
        data.event = QString::fromUtf8(event);
        data.event_self_define = QStringLiteral("带上合同");
        data.ID = reminders()->addEventAndNotify(data);
        EXPECT_GT(data.ID, 0);
        return data;
    }

    EventDetailController* open(const CalendarEventData& data) {
        auto* view = new EventDetailController;
        view->setData(data);
        view->setCalendarDelegate(&calendar);
        return push(view);
    }

    RecordingDeletes calendar;
};

TEST_F(ReadOnlyReminder, ShowsTheReminderWithItsTypeMarked) {
    EventDetailController* view = open(stored("试驾"));
    EXPECT_EQ(view->name()->text(), "张三");
    EXPECT_TRUE(view->shijia()->isSelected());
    EXPECT_FALSE(view->daodian()->isSelected());
    EXPECT_EQ(view->timeChoose()->text(), "2015-07-03 10:00");
    EXPECT_EQ(view->notifyLabel()->text(), "提前1小时");
    EXPECT_TRUE(view->zidingyiTextView()->text().isEmpty());
    EXPECT_FALSE(view->zidingyiTextView()->isEditable());
}

TEST_F(ReadOnlyReminder, TheBackItemShowsItsChevronWhole) {
    EventDetailController* view = open(stored("试驾"));
    expectBackItemWhole(view);
}

TEST_F(ReadOnlyReminder, AnOwnTextReminderShowsItsText) {
    EventDetailController* view = open(stored("自定义"));
    EXPECT_TRUE(view->zidingyi()->isSelected());
    EXPECT_EQ(view->zidingyiTextView()->text(), "带上合同");
    ScreenShots::save(&window, QStringLiteral("calendar-read-only"));
}

TEST_F(ReadOnlyReminder, DeleteRemovesTheRowThenItsNotificationAndCloses) {
    EventDetailController* view = open(stored("到店"));
    ASSERT_EQ(scheduled().size(), 1);
    Finger::tap(view->deleteButton());
    ASSERT_TRUE(waitFor([&] { return top() != view; }));
    EXPECT_TRUE(reminders()->getAllEvent().isEmpty());
    EXPECT_TRUE(scheduled().isEmpty());
    EXPECT_EQ(calendar.deletes, 1);
}

TEST_F(ReadOnlyReminder, AFailedDeleteKeepsTheReminderWithItsNotification) {
    EventDetailController* view = open(stored("到店"));
    {
        SQLite::Database rks = rawConnection("rksDB.db");
        rks.exec("CREATE TRIGGER refuse BEFORE DELETE ON CalendarEventDB BEGIN SELECT RAISE(ABORT, "
                 "'refused'); END");
    }
    Finger::tap(view->deleteButton());
    ASSERT_TRUE(waitFor([&] { return promptText() == "提醒没能删除，请再试一次"; }));
    EXPECT_EQ(top(), view);
    EXPECT_EQ(reminders()->getAllEvent().size(), 1);
    EXPECT_EQ(scheduled().size(), 1);
    EXPECT_EQ(calendar.deletes, 0);
}

} // namespace
