/*
 * Checks the service that keeps reminders in a JSON file, fires them when the app's clock reaches
 * their time, and shows them as a banner in the host window and, in the background, as a desktop
 * notice. Tests set Clock and then call checkDue, or leave the delivery to the service's own
 * timer. A restart is played by building a second service, which reads the file the first one
 * wrote. A due reminder moves from the scheduled list to the delivered one, and answering it by
 * banner or notice emits localNotificationOpened.
 */
#include "platform/services/LocalNotificationService.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "support/BlockingFiles.h"
#include "support/NotificationPeer.h"
#include "support/ScreenShots.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime shanghai(int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2015, 6, day), QTime(hour, minute, second), QTimeZone("Asia/Shanghai"));
}

// The cId is 2^53 + 1, which a double cannot hold: it would come back as 9007199254740992. Any
// step that passes the number through a double therefore shows up in the tests that read it.
LocalNotification notification(const QDateTime& fireDate, const QString& body) {
    LocalNotification made;
    made.fireDate = fireDate;
    made.alertBody = body;
    made.alertAction = QStringLiteral("打开");
    made.hasAction = true;
    made.userInfo = QJsonObject{{"NotificationID", 7}, {"cId", qint64(9007199254740993)}};
    return made;
}

QStringList bodies(const QList<LocalNotification>& notifications) {
    QStringList texts;
    for (const LocalNotification& n : notifications) {
        texts.append(n.alertBody);
    }
    return texts;
}

// The clock stands at 1 June 08:00 in Shanghai when a test begins, so times later that day are
// still to come. The service is a member and so is built before SetUp sets the clock.
class LocalNotificationServiceTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        Clock::setNow(shanghai(1, 8, 0));
    }

    LocalNotificationService service;
};

TEST_F(LocalNotificationServiceTest, ListsInFireOrderWithDistinctIdentifiers) {
    const qint64 late = service.scheduleLocalNotification(notification(shanghai(3, 9, 0), "late"));
    const qint64 early = service.scheduleLocalNotification(notification(shanghai(2, 9, 0), "early"));
    const qint64 sameAsEarly =
        service.scheduleLocalNotification(notification(shanghai(2, 9, 0), "same time"));
    // Given in UTC, kept as the Shanghai wall-clock time 2 June 08:30:15, the milliseconds dropped.
    service.scheduleLocalNotification(
        notification(QDateTime(QDate(2015, 6, 2), QTime(0, 30, 15, 900), QTimeZone::utc()), "from utc"));

    // A set drops duplicates, so a size of 3 means no two identifiers are equal, not even for the
    // two reminders with the same time.
    EXPECT_EQ(QSet<qint64>({late, early, sameAsEarly}).size(), 3);
    const QList<LocalNotification> scheduled = service.scheduledLocalNotifications();
    // 08:30:15 comes before both at 09:00, which keep the order they were scheduled in, and 3 June
    // comes last.
    EXPECT_EQ(bodies(scheduled), (QStringList{"from utc", "early", "same time", "late"}));
    EXPECT_EQ(scheduled.first().fireDate, shanghai(2, 8, 30, 15));
    EXPECT_EQ(scheduled.first().userInfo.value("cId").toInteger(), 9007199254740993);
}

TEST_F(LocalNotificationServiceTest, WhatIsScheduledSurvivesARestartAndIdentifiersAreNeverReused) {
    const qint64 first = service.scheduleLocalNotification(notification(shanghai(2, 9, 0), "first"));
    const qint64 second = service.scheduleLocalNotification(notification(shanghai(2, 10, 0), "second"));
    // Cancelling the newest leaves its identifier out of the stored list. The next run can only
    // stay above it if the file also keeps the next identifier, which the last scheduling below
    // relies on.
    ASSERT_TRUE(service.cancelLocalNotification(second));

    // The first service is still alive, so what is found here was written when it was scheduled,
    // not when the service ended.
    LocalNotificationService nextRun;
    const QList<LocalNotification> restored = nextRun.scheduledLocalNotifications();
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored.first().identifier, first);
    EXPECT_EQ(restored.first().fireDate, shanghai(2, 9, 0));
    EXPECT_EQ(restored.first().alertBody, "first");
    EXPECT_EQ(restored.first().alertAction, "打开");
    EXPECT_TRUE(restored.first().hasAction);
    EXPECT_EQ(restored.first().userInfo, notification(shanghai(2, 9, 0), "").userInfo);
    EXPECT_GT(nextRun.scheduleLocalNotification(notification(shanghai(2, 11, 0), "third")), second);

    const QFile stored(Paths::preferencesDirectory() + "/LocalNotifications.json");
    // Neither the group nor others may read the file: the mask keeps just those two bits, and both
    // must be clear.
    EXPECT_EQ(stored.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(LocalNotificationServiceTest, AnUnreadableEntryIsSkippedAndAnUnreadableFileStartsEmpty) {
    QFile file(Paths::preferencesDirectory() + "/LocalNotifications.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Entry 3 has a number where the fire date should be a string and is skipped. Entry 4 lacks
    // most fields and is still kept, so an identifier, a date and a text are enough.
    file.write(R"({"nextIdentifier": 9, "scheduled": [{"identifier": 3, "fireDate": 5},
        {"identifier": 4, "fireDate": "2015-06-02 09:00:00", "alertBody": "kept"}]})");
    file.close();
    EXPECT_EQ(bodies(LocalNotificationService().scheduledLocalNotifications()), QStringList{"kept"});

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // JSON cut off in the middle, so no next identifier can be read either; numbering must still
    // begin above 0.
    file.write("{\"scheduled\": [");
    file.close();
    LocalNotificationService nextRun;
    EXPECT_TRUE(nextRun.scheduledLocalNotifications().isEmpty());
    EXPECT_GT(nextRun.scheduleLocalNotification(notification(shanghai(2, 9, 0), "new")), 0);
}

TEST_F(LocalNotificationServiceTest, AStoreThatIsNoRegularFileStartsEmptyWithoutBlocking) {
    const QString path = Paths::preferencesDirectory() + "/LocalNotifications.json";
    const QString fifo = Paths::preferencesDirectory() + "/fifo";
    ASSERT_TRUE(BlockingFiles::makeFifo(fifo));
    // Opening a fifo to read normally waits until someone opens it to write, and /dev/zero never
    // comes to an end, so a plain read of either would hang the start of the app.
    for (const QString& target : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(target.toStdString());
        // Takes away the link of the round before, as a new one cannot be made under a name in
        // use.
        QFile::remove(path);
        ASSERT_TRUE(BlockingFiles::makeLink(target, path));
        std::unique_ptr<LocalNotificationService> nextRun;
        // Only the constructor runs under the guard, since that is where the file is read; the
        // pointer lets the result be checked afterwards.
        ASSERT_TRUE(BlockingFiles::returnsUnaided(
            [&] { nextRun = std::make_unique<LocalNotificationService>(); }, {fifo}));
        EXPECT_TRUE(nextRun->scheduledLocalNotifications().isEmpty());
    }
}

// A schedule an earlier run stored, byte for byte as the service writes it.
TEST_F(LocalNotificationServiceTest, AStoredScheduleReadsBackAndIsWrittenAgainUnchanged) {
    // The keys are in alphabetical order with no spaces, the way Qt writes a compact JSON object.
    // The final check compares bytes, so a change to a key, the order or the date format fails
    // here.
    const QByteArray entry =
        R"({"alertAction":"打开","alertBody":"王先生 试驾 明天","fireDate":"2015-06-02 09:30:00","hasAction":true,)"
        R"("identifier":9007199254740993,"playsDefaultSound":true,"userInfo":{"NotificationID":7,"cId":12}})";
    QFile file(Paths::preferencesDirectory() + "/LocalNotifications.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"nextIdentifier":9007199254740994,"scheduled":[)" + entry + "]}");
    file.close();

    LocalNotificationService nextRun;
    const QList<LocalNotification> restored = nextRun.scheduledLocalNotifications();
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored.first().identifier, 9007199254740993);
    EXPECT_EQ(restored.first().fireDate, shanghai(2, 9, 30));
    EXPECT_EQ(restored.first().alertBody, "王先生 试驾 明天");
    EXPECT_EQ(restored.first().alertAction, "打开");
    EXPECT_TRUE(restored.first().hasAction);
    EXPECT_TRUE(restored.first().playsDefaultSound);
    EXPECT_EQ(restored.first().userInfo, (QJsonObject{{"NotificationID", 7}, {"cId", 12}}));

    // Scheduling and cancelling another one writes the file again.
    ASSERT_TRUE(nextRun.cancelLocalNotification(
        nextRun.scheduleLocalNotification(notification(shanghai(3, 9, 0), "x"))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"({"nextIdentifier":9007199254740995,"scheduled":[)" + entry + "]}");
}

TEST_F(LocalNotificationServiceTest, FiresWhenTheClockReachesItsTimeEarliestFirst) {
    QSignalSpy received(&service, &LocalNotificationService::localNotificationReceived);
    service.scheduleLocalNotification(notification(shanghai(1, 9, 30), "second"));
    service.scheduleLocalNotification(notification(shanghai(1, 9, 0), "first"));
    service.scheduleLocalNotification(notification(shanghai(1, 10, 0), "later"));

    // One second before the earliest reminder, so nothing may fire yet.
    Clock::setNow(shanghai(1, 8, 59, 59));
    service.checkDue();
    EXPECT_EQ(received.count(), 0);

    Clock::setNow(shanghai(1, 9, 30));
    // One check delivers what is overdue as well as what is due now: 09:00 is half an hour past
    // and 09:30 exactly reached. They come in fire order although they were scheduled the other
    // way round.
    service.checkDue();
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(0).at(0).value<LocalNotification>().alertBody, "first");
    EXPECT_EQ(received.at(1).at(0).value<LocalNotification>().alertBody, "second");
    EXPECT_EQ(bodies(service.scheduledLocalNotifications()), QStringList{"later"});
    EXPECT_EQ(bodies(service.deliveredLocalNotifications()), (QStringList{"first", "second"}));
    // A fresh service reads the file, which shows that the fired reminders left the store too and
    // would not fire again after a restart.
    EXPECT_EQ(bodies(LocalNotificationService().scheduledLocalNotifications()), QStringList{"later"});
}

TEST_F(LocalNotificationServiceTest, ItsTimerFiresOnceTheTimeHasCome) {
    QSignalSpy received(&service, &LocalNotificationService::localNotificationReceived);
    service.scheduleLocalNotification(notification(shanghai(1, 9, 0), "due"));
    Clock::setNow(shanghai(1, 9, 0));
    // Setting the clock does not wait out the timer armed for 09:00. Scheduling once more arms it
    // again from the new time, and as the test never calls checkDue, the delivery has to come from
    // that timer.
    service.scheduleLocalNotification(notification(shanghai(1, 11, 0), "rearms the timer"));
    EXPECT_TRUE(waitFor([&] { return received.count() == 1; }));
    EXPECT_EQ(bodies(service.scheduledLocalNotifications()), QStringList{"rearms the timer"});
}

TEST_F(LocalNotificationServiceTest, ItsTimerFiresWhenTheClockReachesTheTimeNotBefore) {
    // Timers now follow Clock, so advance makes them fire without any real waiting.
    Clock::setTimersDriven(true);
    QSignalSpy received(&service, &LocalNotificationService::localNotificationReceived);
    Clock::setNow(shanghai(1, 8, 30));
    service.scheduleLocalNotification(notification(shanghai(1, 9, 0), "half an hour on"));
    // 1,799 seconds bring the clock from 08:30:00 to 08:59:59; the one second after that reaches
    // 09:00.
    Clock::advance(30 * 60 - 1);
    EXPECT_EQ(received.count(), 0);
    Clock::advance(1);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).value<LocalNotification>().alertBody, "half an hour on");
}

// The fire date is a wall-clock time: it stays 09:00 when the device moves to another zone.
TEST_F(LocalNotificationServiceTest, FollowsTheWallClockWhenTheZoneChanges) {
    QSignalSpy received(&service, &LocalNotificationService::localNotificationReceived);
    service.scheduleLocalNotification(notification(shanghai(2, 9, 0), "nine o'clock"));
    Clock::setTimeZone(QTimeZone("Europe/London"));
    const QDateTime london(QDate(2015, 6, 2), QTime(9, 0), QTimeZone("Europe/London"));
    // In June 09:00 in London is 08:00 UTC, while 09:00 in Shanghai was 01:00 UTC. A service that
    // kept the instant would be almost seven hours late by now and would fire in the check below.
    Clock::setNow(london.addSecs(-1));
    service.checkDue();
    EXPECT_EQ(received.count(), 0);
    // The moment is worked out from the stored wall-clock time in the zone now set, so it equals
    // the London time without scheduling again.
    EXPECT_EQ(service.scheduledLocalNotifications().first().fireMoment(), london);
    Clock::setNow(london);
    service.checkDue();
    EXPECT_EQ(received.count(), 1);
}

TEST_F(LocalNotificationServiceTest, CancelledNotificationsNeverFire) {
    QSignalSpy received(&service, &LocalNotificationService::localNotificationReceived);
    const qint64 cancelled = service.scheduleLocalNotification(notification(shanghai(1, 9, 0), "cancelled"));
    // Same time as the cancelled one, so the cancel must go by identifier and leave this reminder
    // alone.
    service.scheduleLocalNotification(notification(shanghai(1, 9, 0), "kept"));
    EXPECT_TRUE(service.cancelLocalNotification(cancelled));
    // A second cancel finds nothing and says so.
    EXPECT_FALSE(service.cancelLocalNotification(cancelled));
    // The form that takes a condition answers with how many it removed, here none.
    EXPECT_EQ(
        service.cancelLocalNotifications([](const LocalNotification& n) { return n.alertBody == "none"; }),
        0);
    Clock::setNow(shanghai(1, 9, 0));
    service.checkDue();
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).value<LocalNotification>().alertBody, "kept");
}

TEST_F(LocalNotificationServiceTest, WithoutAHostWindowADeliveryIsOnlyRecorded) {
    service.scheduleLocalNotification(
        notification(shanghai(1, 9, 0), "王小明送保养卡并介绍新款车型的金融方案和置换补贴 今天09:00"));
    Clock::setNow(shanghai(1, 9, 0));
    service.checkDue();
    // With no host window there is nowhere to put a banner, yet the delivery must still be on
    // record.
    EXPECT_EQ(service.banner(), nullptr);
    EXPECT_EQ(bodies(service.deliveredLocalNotifications()),
              QStringList{"王小明送保养卡并介绍新款车型的金融方案和置换补贴 今天09:00"});
}

TEST_F(LocalNotificationServiceTest, TheBannerShowsTheTextAndPressingItOpensTheNotification) {
    QWidget window;
    window.resize(320, 568);
    window.setStyleSheet("background: rgb(242, 242, 242);");
    window.show();
    // The host has to be set before the reminder falls due, because the banner is made during the
    // delivery.
    service.setHostWindow(&window);
    QSignalSpy opened(&service, &LocalNotificationService::localNotificationOpened);
    service.scheduleLocalNotification(
        notification(shanghai(1, 9, 0), "王小明送保养卡并介绍新款车型的金融方案和置换补贴 今天09:00"));
    Clock::setNow(shanghai(1, 9, 0));
    service.checkDue();

    LocalNotificationBanner* banner = service.banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->parentWidget(), &window);
    EXPECT_EQ(banner->body(), "王小明送保养卡并介绍新款车型的金融方案和置换补贴 今天09:00");
    EXPECT_EQ(banner->action(), "打开");
    EXPECT_EQ(banner->geometry().top(), 8);
    // 320 less a margin of 8 on either side gives 304, the same 8 as at the top.
    EXPECT_EQ(banner->width(), 304);

    ASSERT_FALSE(ScreenShots::saveImage(window.grab().toImage(), QStringLiteral("local_notification_banner")).isEmpty());

    // A real click on the middle of the banner, so the way from the mouse to the signal is tested
    // too.
    QTest::mouseClick(banner, Qt::LeftButton, {}, banner->rect().center());
    ASSERT_EQ(opened.count(), 1);
    const LocalNotification openedNotification = opened.at(0).at(0).value<LocalNotification>();
    // The notification handed over carries its userInfo with the large number intact, as the
    // receiver needs it to find what to open.
    EXPECT_EQ(openedNotification.userInfo.value("cId").toInteger(), 9007199254740993);
    // Opening takes the banner away at once.
    EXPECT_EQ(service.banner(), nullptr);
}

TEST_F(LocalNotificationServiceTest, ALaterDeliveryReplacesTheBanner) {
    QWidget window;
    window.resize(320, 568);
    service.setHostWindow(&window);
    service.scheduleLocalNotification(notification(shanghai(1, 9, 0), "first"));
    service.scheduleLocalNotification(notification(shanghai(1, 9, 1), "second"));
    Clock::setNow(shanghai(1, 9, 1));
    // Both reminders are due, so this one call delivers them in turn and the second banner takes
    // the place of the first.
    service.checkDue();
    // findChildren also finds hidden widgets, so the first banner must really have left the
    // window, not just be out of sight.
    EXPECT_EQ(window.findChildren<LocalNotificationBanner*>().size(), 1);
    EXPECT_EQ(service.banner()->body(), "second");
}

// A reminder due while the window is in the background also goes to the desktop, where it
// waits for the salesperson (no expiry), and activating it there brings the window back and
// opens the notification as the banner does.
TEST_F(LocalNotificationServiceTest, InTheBackgroundADeliveryAlsoGoesToTheDesktopAndActivatingItOpensIt) {
    // Plays the desktop's notification service and records what it is sent. It has to be ready
    // before the first delivery.
    NotificationPeer desktop;
    ASSERT_TRUE(desktop.isReady());
    QWidget window;
    window.resize(320, 568);
    window.show();
    // Without an active window the first delivery would count as one in the background and put a
    // notice on the desktop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    service.setHostWindow(&window);
    QSignalSpy opened(&service, &LocalNotificationService::localNotificationOpened);

    service.scheduleLocalNotification(notification(shanghai(1, 9, 0), "in front"));
    Clock::setNow(shanghai(1, 9, 0));
    // Delivered with the window in front. That no notice came of it is checked further down, once
    // the second one has arrived: a count of 1 there leaves no room for an earlier one.
    service.checkDue();

    window.showMinimized();
    service.scheduleLocalNotification(notification(shanghai(1, 9, 5), "王小明 今天09:05"));
    Clock::setNow(shanghai(1, 9, 5));
    service.checkDue();
    ASSERT_TRUE(waitFor([&] { return !desktop.notices().isEmpty(); }));
    ASSERT_EQ(desktop.notices().size(), 1) << "the window in front shows its banner only";
    const NotificationPeer::Notice notice = desktop.notices().at(0);
    EXPECT_EQ(notice.appName, QCoreApplication::applicationName());
    EXPECT_EQ(notice.summary, QCoreApplication::applicationName());
    EXPECT_EQ(notice.body, "王小明 今天09:05");
    // Desktop notifications list actions as pairs of key and label: "default" is the key for
    // activating the notice itself, and the label is the reminder's alertAction.
    EXPECT_EQ(notice.actions, (QStringList{"default", "打开"}));
    EXPECT_EQ(notice.expireTimeout, 0) << "the desktop keeps the notice until it is taken away";
    ASSERT_NE(service.banner(), nullptr) << "the banner waits in the window as well";
    EXPECT_EQ(opened.count(), 0);

    ASSERT_TRUE(desktop.activate(notice.id));
    // Activating the notice restores the minimised window, so the user sees what was opened.
    EXPECT_FALSE(window.isMinimized());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<LocalNotification>().userInfo.value("cId").toInteger(),
              9007199254740993);
    // The banner showed the same reminder, so answering on the desktop takes it away as well.
    EXPECT_EQ(service.banner(), nullptr);
}

// A delivery in the background can be opened by its banner or by its notice on the desktop,
// and the app may answer it its own way first: whichever comes first, it opens once, and an
// answer in the app takes the notice off the desktop.
TEST_F(LocalNotificationServiceTest, ABackgroundDeliveryOpensOnceWhicheverWayItIsAnswered) {
    enum class Way { Banner, Desktop, App };
    // Each road gives the answers in order, how often the notification should open in total, and
    // whether the app has to close the notice itself. After an activation on the desktop it does
    // not, as the desktop removes that notice.
    const struct {
        const char* name;
        QList<Way> ways;
        int opens;
        bool closedByTheApp;
    } roads[] = {
        {"banner, then desktop", {Way::Banner, Way::Desktop}, 1, true},
        {"desktop twice", {Way::Desktop, Way::Desktop}, 1, false},
        {"the app, then desktop", {Way::App, Way::Desktop}, 0, true},
    };
    NotificationPeer desktop;
    ASSERT_TRUE(desktop.isReady());
    QWidget window;
    window.resize(320, 568);
    service.setHostWindow(&window);
    // Counts the deliveries so far and serves twice: as the minute past nine for the next
    // reminder, and as the number of notices the desktop should then have received, closed ones
    // included.
    int minute = 0;
    // Answers once the desktop holds the notice of a delivery due now, and what it gave it.
    const auto deliverNow = [&] {
        // Minimised anew for each delivery, since opening a notification brings the window back.
        window.showMinimized();
        Clock::setNow(shanghai(1, 9, ++minute));
        const qint64 identifier = service.scheduleLocalNotification(notification(Clock::now(), "提醒"));
        service.checkDue();
        const bool shown = waitFor([&] { return desktop.notices().size() == minute; });
        // An id of 0 means the notice never came. The callers assert on it, because a fatal gtest
        // assertion cannot stand in a function that returns a value.
        return std::pair(identifier, shown ? desktop.notices().last().id : 0u);
    };
    QList<uint> closedByTheApp;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        // A new spy for every road, so its count starts at zero and covers that road alone.
        QSignalSpy opened(&service, &LocalNotificationService::localNotificationOpened);
        const auto [identifier, shown] = deliverNow();
        ASSERT_NE(shown, 0u);
        for (const Way way : road.ways) {
            if (way == Way::Banner) {
                ASSERT_NE(service.banner(), nullptr);
                QTest::mouseClick(service.banner(), Qt::LeftButton, {}, service.banner()->rect().center());
            } else if (way == Way::Desktop) {
                // This must succeed even when the notice has already been answered. The late
                // activation does reach the service, which has to ignore it.
                ASSERT_TRUE(desktop.activate(shown));
            } else {
                // The app has dealt with the reminder itself, so nothing is opened, neither now
                // nor by the desktop activation that follows.
                service.answered(identifier);
            }
        }
        EXPECT_EQ(opened.count(), road.opens);
        if (road.closedByTheApp) {
            closedByTheApp.append(shown);
        }
    }
    // The desktop hears the app's calls in order: once it holds one more notice, it has heard
    // every close sent before.
    ASSERT_NE(deliverNow().second, 0u);
    // Two ids in order, from the first and the third road. The whole list is compared, so a
    // needless close for the second road would fail as well.
    EXPECT_EQ(desktop.closed(), closedByTheApp)
        << "answered in the app, a notice leaves the desktop; one activated there the desktop takes away";
}

} // namespace
