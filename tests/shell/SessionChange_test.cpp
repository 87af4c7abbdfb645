/*
 * Checks that one user's new-notice mark does not outlive the session, whether the server's answer
 * comes before the sign-out or after it. Sign-out starts with a posted notification and counts as
 * finished once there is no current user. Sign-in goes through the server first and then tells the
 * app delegate. The mark is looked for in the delegate's red dot, in SetupManager's flags and in
 * the stored defaults.
 */
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/SetupManager.h"
#include "support/FakeServerFixture.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QSemaphore>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// One salesperson signs out and another (or the same one) signs in, through the app delegate
// and the fake server, as the sign-in screen and the sign-out button do it.
class SessionChange : public FakeServerFixture {
protected:
    void TearDown() override {
        // The delegate goes first, while both shared databases are still open, so its destruction
        // cannot meet a closed one.
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    void signInThroughServer(const QString& phone) {
        bool done = false;
        // A failure also ends the wait, so a refused sign-in shows up at once in the isLogin check
        // and not as a time-out.
        RKSHttpRequestLogin::loginWithPhone(
            phone, FakeData::kDemoPassword, [&](const MUserInfo&) { done = true; },
            [&](const QString&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(UserInfo::isLogin());
    }

    // Launch with `phone` already signed in.
    void launchSignedIn(const QString& phone) {
        // The user has to be signed in before the delegate exists, so that the launch runs with a
        // current user.
        signInThroughServer(phone);
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
    }

    void signOut() {
        NotificationCenter::defaultCenter().post(kLogoutNotification);
        ASSERT_TRUE(waitFor([] { return !UserInfo::User(); }));
    }

    void signIn(const QString& phone) {
        signInThroughServer(phone);
        app->loginSuccess();
        // The customer book database has to be open once loginSuccess returns; there is no wait
        // here.
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->database());
    }

    // Every request of the app's API client answered and its callbacks run.
    static bool apiQuiet() { return RKSHttpRequestClient::APPClient()->client()->operationCount() == 0; }

    FakeUser colleague() {
        return server.withData([](FakeData& data) { return data.colleaguesOf(data.users.first().id).first(); });
    }

    void addNotice() {
        server.withData([](FakeData& data) {
            data.notices.append({7, QStringLiteral("新公告"), 0, QStringLiteral("<p>新公告</p>")});
        });
    }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(SessionChange, TheNewNoticeRedDotLeavesWithItsUser) {
    // Added before the launch, so that the launch's own check finds it.
    addNotice();
    launchSignedIn(FakeData::kDemoPhone);
    ASSERT_TRUE(waitFor([&] { return app->redDot() != nullptr; })) << "the launch's notice check lights it";

    signOut();
    EXPECT_EQ(app->redDot(), nullptr);
    EXPECT_FALSE(SetupManager::shareInstance().isHadSystemNoticeUpdate);
    // The stored key has to go along with the in-memory flag.
    EXPECT_FALSE(UserDefaults::standard().contains(SetupManager::kNoticeUpdateKey));

    signIn(colleague().phone);
    // The dot's absence means something only once no request is outstanding; checked earlier, it
    // would pass before a late answer could light the dot.
    ASSERT_TRUE(waitFor(apiQuiet)) << "the sign-in's version check answered";
    EXPECT_EQ(app->redDot(), nullptr);
    EXPECT_FALSE(SetupManager::shareInstance().isHadHongDianOfTabBar());
}

TEST_F(SessionChange, ANoticeAnswerThatComesAfterTheSignOutLightsNothing) {
    addNotice();
    QSemaphore answer;
    std::atomic<bool> asked = false;
    // The handler holds its answer until the semaphore is released. It has to run off the test's
    // thread, which is still polling while the handler blocks, hence the atomic flag.
    server.addEndpoint("getnoticelastidisnew", [&answer, &asked](const FakeRequest&, FakeData&) {
        asked = true;
        answer.acquire();
        return FakeReply::ok(QJsonValue::Null, SetupManager::kNoticeUpdatedMessage);
    });
    launchSignedIn(FakeData::kDemoPhone);
    // The request must have reached the server before the sign-out, or there would be no late
    // answer to test.
    ASSERT_TRUE(waitFor([&] { return asked.load(); }));

    NotificationCenter::defaultCenter().post(kLogoutNotification);
    // Released only after the logout is posted; until then the handler stays blocked and the
    // client cannot become quiet.
    answer.release();
    ASSERT_TRUE(waitFor([] { return apiQuiet() && !UserInfo::User(); }));
    EXPECT_FALSE(SetupManager::shareInstance().isHadSystemNoticeUpdate);
    EXPECT_EQ(app->redDot(), nullptr);
}

} // namespace
