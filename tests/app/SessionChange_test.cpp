/*
 * Checks that one user's session does not reach into the next: running downloads, reminders,
 * queued uploads, the notice dot and late answers. A test launches with a user, signs out through
 * the logout notification, which the delegate handles, and mostly signs in again through
 * loginSuccess(). Faults and blocking endpoints on the fake server hold or refuse answers, so that
 * a sign-out falls at a chosen moment. The managers, databases and notification service are
 * singletons that live through both sessions, which is what makes leftovers possible.
 */
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/ContactQueueDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/CustomerDownloadManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationService.h"
#include "app/AppDelegate.h"
#include "session/SetupManager.h"
#include "support/FakeServerFixture.h"
#include "support/QtPrinters.h"
#include "support/ReminderSample.h"
#include "support/WaitFor.h"
#include "sync/RecordingDownloadDelegate.h"

#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// One salesperson signs out and another (or the same one) signs in, through the app delegate
// and the fake server, as the sign-in screen and the sign-out button do it.
class SessionChange : public FakeServerFixture {
protected:
    // Closes the shared databases after the delegate is gone, so the next test starts without the
    // ones opened here.
    void TearDown() override {
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // Launch with `phone` already signed in.
    void launchSignedIn(const QString& phone) {
        signInThroughServer(phone);
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
    }

    // Returns once the stored user is gone, which happens later than the post. A failed ASSERT in
    // here ends this helper, not the test that called it.
    void signOut() {
        NotificationCenter::defaultCenter().post(kLogoutNotification);
        ASSERT_TRUE(waitFor([] { return !UserInfo::User(); }));
    }

    // The user has to be stored before loginSuccess() runs, because that call opens the databases
    // for whoever is signed in.
    void signIn(const QString& phone) {
        signInThroughServer(phone);
        app->loginSuccess();
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->database());
    }

    // Every request of the app's API client answered and its callbacks run.
    static bool apiQuiet() { return RKSHttpRequestClient::APPClient()->client()->operationCount() == 0; }

    qint64 demoUserId() {
        return server.withData([](FakeData& data) { return data.userByPhone(FakeData::kDemoPhone)->id; });
    }

    // Supplies a second person to sign in as, picked from the fake server's own data.
    FakeUser colleague() {
        return server.withData([](FakeData& data) { return data.colleaguesOf(data.users.first().id).first(); });
    }

    // Adds the notice to the server's data. The tests call it before the launch, whose notice
    // check is meant to find it.
    void addNotice() {
        server.withData([](FakeData& data) {
            data.notices.append({7, QStringLiteral("新公告"), 0, QStringLiteral("<p>新公告</p>")});
        });
    }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(SessionChange, SignOutEndsTheDownloadUnderWaySoTheNextUsersOwnDownloadRuns) {
    const FakeUser next = colleague();
    const qint64 nextUsersCustomer = server.withData([&](FakeData& data) {
        // Hands the last customer to the colleague, whose download should then bring exactly this
        // one record.
        data.customers.last().salesId = next.id;
        return data.customers.last().id;
    });
    launchSignedIn(FakeData::kDemoPhone);
    // The first user's pages are still on their way when that user signs out.
    server.setFault("getclientsbyincrementalupdate",
                    FakeFault::hold().whenParam("sid", QString::number(demoUserId())));
    CustomerDownloadManager* downloads = CustomerDownloadManager::shareInstance();
    RecordingDownloadDelegate reports;
    downloads->addTarget(&reports);
    downloads->downloadCustomerBook(false);
    // The hold matches only requests that carry the demo user's sid, so the next user's download
    // is answered as usual. Waiting for a held request makes sure the sign-out meets a download
    // that is really under way.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("getclientsbyincrementalupdate") > 0; }));

    signOut();
    // The sign-out itself must report the failure to the target, although the held answer never
    // came.
    EXPECT_EQ(reports.events, (QStringList{"start", "failed failed"}));
    EXPECT_FALSE(downloads->isDownloading());

    signIn(next.phone);
    // Drops the first user's events, so the list compared below belongs to the second download
    // alone.
    reports.events.clear();
    downloads->downloadCustomerBook(false);
    ASSERT_TRUE(waitFor([&] { return reports.ended(); })) << reports.events.join(", ").toStdString();
    EXPECT_EQ(reports.events, (QStringList{"start", "progress 1", "finish"}));
    const QList<CustomerBookEntity> book =
        DBHelperCustomerBook::sharedInstance()->customerBookDB()->getAllCustomersByTimeDesc();
    ASSERT_EQ(book.size(), 1) << "the first user's customers stay out of the next user's book";
    EXPECT_EQ(book.first().cid, nextUsersCustomer);
}

TEST_F(SessionChange, AReminderSetBeforeASignOutFiresAfterTheNextSignIn) {
    // Fixes the time at 10:00:30 on 1 June, a day before the event, so the reminder still lies
    // ahead when it is added.
    Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    launchSignedIn(FakeData::kDemoPhone);
    LocalNotificationService& notifications = LocalNotificationService::sharedInstance();
    // The event is at 10:00 on 2 June with a notice of one hour, "提前1小时", so the reminder is due
    // at 09:00 that day.
    CalendarEventData reminder = reminderSample(5, "2015-06-02 10:00", "提前1小时");
    // The reminder has to belong to the demo user, since it is that user's sign-in that should
    // schedule it again.
    reminder.sellerID = demoUserId();
    ASSERT_GT(DBHelper::sharedInstance()->calendarQueueDB()->addEventAndNotify(reminder), 0);

    signOut();
    EXPECT_TRUE(notifications.scheduledLocalNotifications().isEmpty()) << "nobody to remind while signed out";

    signIn(FakeData::kDemoPhone);
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 1);
    // Attached after the sign-in, so only what the check below fires is counted.
    QSignalSpy fired(&notifications, &LocalNotificationService::localNotificationReceived);
    // 09:00:30 is half a minute past the due time. checkDue() is then called directly, so the test
    // need not wait for real time to pass.
    Clock::setNow(QDateTime(QDate(2015, 6, 2), QTime(9, 0, 30), Clock::timeZone()));
    notifications.checkDue();
    ASSERT_EQ(fired.count(), 1);
    EXPECT_EQ(fired.at(0).at(0).value<LocalNotification>().alertBody, "张三试驾 今天10:00");
}

// A pass that found nobody signed in stopped the upload timer: the next sign-in sends what its
// salesperson left waiting at once, without a tap or a change of network.
TEST_F(SessionChange, RecordsLeftWaitingGoOutAtTheNextSignIn) {
    launchSignedIn(FakeData::kDemoPhone);
    const qint64 salesperson = demoUserId();
    const qint64 customer = server.withData([&](FakeData& data) {
        return std::find_if(data.customers.begin(), data.customers.end(), [&](const FakeCustomer& each) {
                   return each.salesId == salesperson;
               })->id;
    });
    // Any pass before the sign-out leaves it waiting, and nothing to look up.
    server.setFault("handleorder", FakeFault::refusal(5, "服务器忙"));
    ContactInfoData waiting;
    waiting.sid = salesperson;
    waiting.cid = customer;
    waiting.contacttype = 1;
    // The clock counts milliseconds and the record is filled in seconds.
    waiting.time = Clock::currentMSecs() / 1000;
    waiting.contacttime = waiting.time;
    ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting), 0);
    signOut();
    AsynQueueManagerStrategyA* worker = AsynQueueManagerStrategyA::shareInstance();
    // Lets a running pass finish and then stops the timer, so that no leftover pass can send the
    // record in place of the sign-in.
    ASSERT_TRUE(waitFor([&] { return !worker->isUploading(); }));
    worker->stopUploadTimer();
    // Lifts the refusal and forgets the requests seen so far; any "handleorder" from here on was
    // sent after this point.
    server.clearFaults();
    server.clearReceivedRequests();

    signIn(FakeData::kDemoPhone);
    ASSERT_TRUE(waitFor([&] { return !server.receivedRequests("handleorder").isEmpty(); }))
        << "the call goes out after the sign-in";
    // The server sees the request before the app has handled the answer, so the emptying of the
    // queue needs a wait of its own.
    ASSERT_TRUE(waitFor([&] { return !DBHelper::sharedInstance()->contactQueueDB()->isHaveData(); }));
}

TEST_F(SessionChange, TheNewNoticeRedDotLeavesWithItsUser) {
    addNotice();
    launchSignedIn(FakeData::kDemoPhone);
    ASSERT_TRUE(waitFor([&] { return app->redDot() != nullptr; })) << "the launch's notice check lights it";

    signOut();
    // The dot, the flag in memory and the stored key must all go, as each could carry the notice
    // into the next session.
    EXPECT_EQ(app->redDot(), nullptr);
    EXPECT_FALSE(SetupManager::shareInstance().isHadSystemNoticeUpdate);
    EXPECT_FALSE(UserDefaults::standard().contains(SetupManager::kNoticeUpdateKey));

    signIn(colleague().phone);
    // That no dot appears can be judged only after every open request is answered; checked
    // earlier, this would pass too soon.
    ASSERT_TRUE(waitFor(apiQuiet)) << "the sign-in's version check answered";
    EXPECT_EQ(app->redDot(), nullptr);
    EXPECT_FALSE(SetupManager::shareInstance().isHadHongDianOfTabBar());
}

TEST_F(SessionChange, ANoticeAnswerThatComesAfterTheSignOutLightsNothing) {
    addNotice();
    QSemaphore answer;
    std::atomic<bool> asked = false;
    // Holds the notice answer until the user has signed out. The message it then returns is the
    // one that announces a new notice.
    server.addEndpoint("getnoticelastidisnew", [&answer, &asked](const FakeRequest&, FakeData&) {
        asked = true;
        answer.acquire();
        return FakeReply::ok(QJsonValue::Null, SetupManager::kNoticeUpdatedMessage);
    });
    launchSignedIn(FakeData::kDemoPhone);
    ASSERT_TRUE(waitFor([&] { return asked.load(); }));

    // Posts directly instead of calling signOut(), which would wait for the user to go before the
    // held answer could be released.
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    answer.release();
    // Both conditions are needed: the quiet client shows that the late notice callback has run,
    // and the missing user that the sign-out is complete.
    ASSERT_TRUE(waitFor([] { return apiQuiet() && !UserInfo::User(); }));
    EXPECT_FALSE(SetupManager::shareInstance().isHadSystemNoticeUpdate);
    EXPECT_EQ(app->redDot(), nullptr);
}

} // namespace
