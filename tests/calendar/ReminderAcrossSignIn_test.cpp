#include "app/AppDelegate.h"
#include "calendar/AddCalendarController.h"
#include "data/net/NetNotifications.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/ui/Window.h"
#include "support/FakeServerFixture.h"
#include "support/QtPrinters.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The demo salesperson sets a reminder in the editor, signs out and signs in again.
class ReminderAcrossSignIn : public FakeServerFixture {
protected:
    void TearDown() override {
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(ReminderAcrossSignIn, AReminderSetInTheEditorIsScheduledAgainAfterSigningBackInAndFires) {
    Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    signInThroughServer(FakeData::kDemoPhone);
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    const qint64 seller = *UserInfo::User()->userId;

    auto* editor = new AddCalendarController;
    DatePack tomorrow;
    tomorrow.y = 2015;
    tomorrow.m = 6;
    tomorrow.d = 2;
    editor->setForInitDatePack(tomorrow);
    editor->selectedCustomer(5, QStringLiteral("张三"), QString(), 1);
    app->allNav()->pushViewController(editor, false);
    app->window()->layoutIfNeeded();
    ASSERT_TRUE(Ui::press(app->window(), QStringLiteral("确定")));
    ASSERT_EQ(DBHelper::sharedInstance()->calendarQueueDB()->getAllEvent().size(), 1);
    EXPECT_EQ(DBHelper::sharedInstance()->calendarQueueDB()->getAllEvent().first().sellerID, seller);

    LocalNotificationService& notifications = LocalNotificationService::sharedInstance();
    ASSERT_EQ(notifications.scheduledLocalNotifications().size(), 1);
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    ASSERT_TRUE(waitFor([] { return !UserInfo::User(); }));
    EXPECT_TRUE(notifications.scheduledLocalNotifications().isEmpty());

    signInThroughServer(FakeData::kDemoPhone);
    app->loginSuccess();
    ASSERT_EQ(notifications.scheduledLocalNotifications().size(), 1);
    QSignalSpy fired(&notifications, &LocalNotificationService::localNotificationReceived);
    Clock::setNow(QDateTime(QDate(2015, 6, 2), QTime(10, 0, 30), Clock::timeZone()));
    notifications.checkDue();
    ASSERT_EQ(fired.count(), 1);
    EXPECT_EQ(fired.at(0).at(0).value<LocalNotification>().alertBody, "张三联系 今天10:00");
}

} // namespace
