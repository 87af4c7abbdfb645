#pragma once

#include "data/UserDatabasesFixture.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "support/TestPage.h"
#include "support/WaitFor.h"

#include <QObject>

// Salesperson 77 signed in, Beijing time fixed at Tuesday 30 June 2015 15:37:20, and a
// window whose stack starts on a plain page, onto which a test pushes the screen it drives.
class ReminderScreensFixture : public UserDatabasesFixture {
protected:
    static constexpr qint64 kSeller = 77;

    void SetUp() override {
        UserDatabasesFixture::SetUp();
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        setNow(QDate(2015, 6, 30), QTime(15, 37, 20));
        MUserInfo user;
        user.userId = kSeller;
        user.userName = QStringLiteral("李销售");
        user.userPhone = QStringLiteral("13800000000");
        user.userToken = QStringLiteral("token-77");
        UserInfo::setUser(user);
        stack = new BaseNavigationController(new TestPage(QStringLiteral("我的")));
        // The bar of the app's main stack, which the calendar screens are pushed onto.
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        window.setRootViewController(stack);
        window.makeKeyAndVisible();
        NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("kNotification_CalendarAddNotify"),
            [this](const auto& note) { added.append(note.object); });
        NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("kNotification_CalendarDeleteNotify"),
            [this](const auto& note) { deleted.append(note.object); });
    }

    void TearDown() override {
        clearPrompts();
        UserInfo::setUser(std::nullopt);
        UserDatabasesFixture::TearDown();
    }

    static void setNow(const QDate& date, const QTime& time) {
        Clock::setNow(QDateTime(date, time, Clock::timeZone()));
    }

    template <typename Screen> Screen* push(Screen* screen) {
        stack->pushViewController(screen, false);
        window.layoutIfNeeded();
        return screen;
    }
    ViewController* top() const { return stack->topViewController(); }

    // The "返回" item of `screen` draws its chevron and title whole: both inside the button,
    // which clips what it draws, and the button inside the window.
    static void expectBackItemWhole(ViewController* screen) {
        BarButtonItem* item = screen->navigationItem()->leftBarButtonItem();
        ASSERT_NE(item, nullptr);
        auto* back = qobject_cast<Button*>(item->customView());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->currentTitle(), QStringLiteral("返回"));
        ASSERT_FALSE(back->currentImage().isNull()) << "the chevron";
        const QRectF bounds = back->bounds();
        EXPECT_TRUE(bounds.contains(back->imageView()->frame())) << "the chevron lies inside its button";
        EXPECT_TRUE(bounds.contains(back->titleLabel()->frame())) << "the title lies inside its button";
        EXPECT_LE(back->imageView()->frame().right(), back->titleLabel()->frame().left()) << "side by side";
        EXPECT_GE(back->convertPoint(QPointF(0, 0), nullptr).x(), 0) << "the button starts inside the window";
    }

    static std::shared_ptr<CalendarQueueDB> reminders() {
        return DBHelper::sharedInstance()->calendarQueueDB();
    }
    // The stored reminder of that id; an empty one when none is stored.
    static CalendarEventData rowWithId(qint64 id) {
        for (const CalendarEventData& row : reminders()->getAllEvent()) {
            if (row.ID == id) {
                return row;
            }
        }
        return {};
    }
    static QList<LocalNotification> scheduled() {
        return LocalNotificationService::sharedInstance().scheduledLocalNotifications();
    }
    static qint64 idOf(const LocalNotification& notification, const char* key) {
        return notification.userInfo.value(QString::fromLatin1(key)).toInteger();
    }

    // The text of the prompt showing, empty when none shows.
    static QString promptText() {
        ZRPrompt& prompt = ZRPrompt::shareInstance();
        return prompt.currentPromptInfo() ? prompt.hud()->labelText() : QString();
    }
    // The prompt queue lives for the process: nothing of one test shows in the next.
    static void clearPrompts() {
        ZRPrompt& prompt = ZRPrompt::shareInstance();
        for (ZRPromptType type = ZRPromptTypes::WaitingViewFull; type <= ZRPromptTypes::Info; ++type) {
            while (prompt.isPromptInfoInWaittingList(type)) {
                prompt.hidePromptWithType(type);
            }
            prompt.hidePromptWithType(type);
        }
    }

    Window window;
    BaseNavigationController* stack = nullptr;
    QObject observer;
    QVariantList added;
    QVariantList deleted;
};
