/*
 * Starts the app with a session already in place, sends it a push through a local hook, and checks
 * that the notice appears and is stored as read. Listening has to begin before the message is
 * sent.
 */
#include "account/AccountScreens.h"
#include "app/AppDelegate.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/SystemNoticeHistoryDB.h"
#include "platform/services/PushService.h"
#include "support/EndToEndFixture.h"

#include <QCoreApplication>

#include <memory>

namespace {

class PushWalk : public EndToEndFixture {
protected:
    // Listening stops first, so no push can reach an app being destroyed; the databases close only
    // after the app that uses them is gone.
    void TearDown() override {
        PushService::sharedInstance().stopListening();
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(PushWalk, ANoticeOpenedFromOutsideShowsOverTheTabsAndCountsAsRead) {
    signInThroughServer();
    AccountScreens::registerAll();
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    // The process id keeps test runs going on at the same time from sharing one hook.
    const QString hook = "zelvaro-push-walk-" + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(PushService::sharedInstance().listen(hook));

    // The payload is JSON text inside JSON, hence the escaped quotes; its nid of 8 is the id
    // looked up below.
    ASSERT_TRUE(
        PushService::send(hook, R"({"payload": "[{\"n\":\"t\",\"v\":208},{\"n\":\"nid\",\"v\":8}]"})", true));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("暑期限时优惠政策")));
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("系统公告")));
    EXPECT_TRUE(waitFor([] { return DBHelper::sharedInstance()->systemNoticeDB()->isHaveEvent(8); }));
    saveScreen(QStringLiteral("e2e_notice_from_push"));
}
