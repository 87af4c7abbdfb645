/*
 * Walks one user through a whole session: first launch on a clean home, sign-in, a restart, and a
 * session ended by the server. The steps form a single test because each relies on the state the
 * last one left, above all the stored sign-in that the second launch picks up.
 */
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/UserInfo.h"
#include "platform/ui/TextField.h"
#include "app/AppDelegate.h"
#include "support/AppSteps.h"
#include "support/EndToEndFixture.h"

#include <QFileInfo>

#include <memory>

namespace {

// Typed at sign-in and looked for again at the end, in the phone field of the sign-in screen that
// comes back.
const QString kPhone = QStringLiteral("13800138000");
const QString kPassword = QStringLiteral("demo1234");

class SignInWalk : public EndToEndFixture {
protected:
    bool signInScreenShows() { return AppSteps::signInScreenShows(*app); }

    // Owned here so the test can destroy the app and launch another against the same home and fake
    // server.
    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(SignInWalk, FromACleanHomeSignInLandsOnTheTabsAndStaysSignedInUntilTheSessionEnds) {
    app = AppSteps::launch();
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); })) << "a clean home opens on the sign-in screen";
    EXPECT_FALSE(QFileInfo(saveScreen(QStringLiteral("e2e_sign_in"))).size() == 0);

    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app, kPhone, kPassword));
    ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("我的客户")));
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("我的")));
    EXPECT_FALSE(QFileInfo(saveScreen(QStringLiteral("e2e_tabs"))).size() == 0);

    // A restart keeps the user signed in.
    app.reset();
    app = AppSteps::launch();
    EXPECT_TRUE(UserInfo::isLogin());
    EXPECT_EQ(app->allNav()->presentedViewController(), nullptr);
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("我的客户")));

    // The server ends the session: its alert, once pressed, brings the sign-in screen back.
    server.setFault("getnoticelistforpage", FakeFault::sessionExpired().only(1));
    // Any request would do; its callbacks are empty because the alert is expected from the
    // client's common handling of an expired session.
    RKSHttpRequestClient::APPClient()->getPath(
        "getnoticelistforpage", {}, [](const MResponseObj&) {}, [](RKSHttpRequestErrorType, qint64, const QString&) {});
    ASSERT_TRUE(waitUntilShows(QStringLiteral("确定")));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    auto* phoneField = qobject_cast<TextField*>(Ui::findByText(window(), kPhone));
    ASSERT_NE(phoneField, nullptr) << "the sign-in screen comes back with the phone filled in";
    EXPECT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
}
