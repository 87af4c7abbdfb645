/*
 * Walks account creation and password recovery by pressing buttons and typing into fields found by
 * the text they show. The fixture launches the app and waits for its sign-in screen, and each test
 * starts from a button there. Between pages a test waits for a text of the next page before it
 * uses that page's fields. Both tests come back to the sign-in screen and sign in with the
 * password just set, so the result is proved by the account working and not by a message.
 */
#include "account/ForgetKeywordViewController.h"
#include "account/SmsCodeCountdown.h"
#include "app/AppDelegate.h"
#include "fakeserver/FakeData.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "support/AppSteps.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString kNewPhone = QStringLiteral("13900139000");
const QString kNewPassword = QStringLiteral("xin2024ab");
const QString kDealer = QStringLiteral("东岳汽车贸易有限公司");

// Registration and the forgotten password walked through the app's window from the sign-in
// screen's buttons, each page saved as a picture, each ending with a sign-in.
class AccountFlowWalk : public EndToEndFixture {
protected:
    void SetUp() override {
        EndToEndFixture::SetUp();
        // The code button's countdown moves only when the walk says.
        Clock::setTimersDriven(true);
        app = AppSteps::launch();
        // A fatal failure in SetUp keeps the test body from running, so no walk starts without the
        // sign-in screen.
        ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    }

    bool signInScreenShows() { return AppSteps::signInScreenShows(*app); }

    bool type(const QString& placeholder, const QString& text) {
        return Ui::typeInto(window(), placeholder, text);
    }

    void saved(const QString& name) {
        // QFileInfo gives size 0 for a missing file too, so this catches both a picture that was
        // not written and an empty one. It is an EXPECT, so the walk goes on.
        EXPECT_GT(QFileInfo(saveScreen(name)).size(), 0) << name.toStdString();
    }

    // The forgotten-password screen on top of the flow the sign-in stack shows.
    ForgetKeywordViewController* forgetScreen() {
        // Each step down the stacks passes null on, and value(0) of an empty list is null as well.
        // The answer is therefore null until the screen is really on top, which lets a test poll
        // this inside waitFor.
        auto* signIn = qobject_cast<NavigationController*>(app->allNav()->presentedViewController());
        auto* flow = qobject_cast<TabBarController*>(signIn ? signIn->topViewController() : nullptr);
        auto* flowStack =
            qobject_cast<NavigationController*>(flow ? flow->viewControllers().value(0) : nullptr);
        return qobject_cast<ForgetKeywordViewController*>(flowStack ? flowStack->topViewController()
                                                                    : nullptr);
    }

    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(AccountFlowWalk, ANewSalespersonRegistersInThreePagesAndSignsIn) {
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("注册新账号")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("1 选择4S店")));
    ASSERT_TRUE(type(QStringLiteral("输入店名搜索"), QStringLiteral("汽车")));
    // The search word is a part of kDealer's name, so the full name can appear only as a result
    // and not as the typed text.
    ASSERT_TRUE(waitUntilShows(kDealer));
    saved(QStringLiteral("register_1_dealer"));
    ASSERT_TRUE(Ui::press(window(), kDealer));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("下一步")));
    saved(QStringLiteral("register_2_empty"));

    ASSERT_TRUE(type(QStringLiteral("您的真实姓名"), QStringLiteral("李雷")));
    ASSERT_TRUE(type(QStringLiteral("11位手机号码"), kNewPhone));
    ASSERT_TRUE(type(QStringLiteral("6-16位字符"), kNewPassword));
    ASSERT_TRUE(type(QStringLiteral("再次输入密码"), kNewPassword));
    saved(QStringLiteral("register_2_details"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("下一步")));

    ASSERT_TRUE(waitUntilShows(QStringLiteral("完成")));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("获取验证码")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("验证码已发送至:(+86)") + kNewPhone));
    // The sent message is awaited first, so the countdown is already running when the one second
    // passes. That second brings the button to 59.
    Clock::advance(1);
    ASSERT_TRUE(type(QStringLiteral("6位数字"), FakeData::kVerificationCode));
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("重新获取(59)")));
    saved(QStringLiteral("register_3_code"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("完成")));

    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    // A failed ASSERT inside a helper leaves only that helper, so the macro is needed to end the
    // test here too.
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app, kNewPhone, kNewPassword));
}

TEST_F(AccountFlowWalk, AForgottenPasswordIsResetInTwoPagesAndTheNewOneSignsIn) {
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("忘记密码？")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("1 验证手机")));
    ASSERT_TRUE(type(QStringLiteral("注册时的手机号码"), FakeData::kDemoPhone));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("获取验证码")));
    // The countdown itself is awaited here. Advancing the clock before it counts would leave the
    // button without the 59 expected below.
    ASSERT_TRUE(waitFor([this] { return forgetScreen() && forgetScreen()->countdown()->isCounting(); }));
    Clock::advance(1);
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("重新获取(59)")));
    ASSERT_TRUE(type(QStringLiteral("6位数字"), FakeData::kVerificationCode));
    saved(QStringLiteral("forgot_1_code"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("下一步")));

    ASSERT_TRUE(waitUntilShows(QStringLiteral("完成")));
    ASSERT_TRUE(type(QStringLiteral("6-16位字符"), kNewPassword));
    ASSERT_TRUE(type(QStringLiteral("再次输入新密码"), kNewPassword));
    saved(QStringLiteral("forgot_2_password"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("完成")));

    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    // The phone is the one the reset was asked for and the password is the new one, so this passes
    // only if the server changed that account.
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app, FakeData::kDemoPhone, kNewPassword));
}
