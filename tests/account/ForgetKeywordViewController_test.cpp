#include "account/AccountFlowFixture.h"
#include "account/ForgetKeywordView.h"
#include "account/ForgetKeywordViewController.h"
#include "account/SmsCodeCountdown.h"
#include "account/StepIndicator.h"
#include "data/net/RKSHttpRequestBase.h"
#include "fakeserver/FakeData.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "support/FieldEdits.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QString kNewPassword = QStringLiteral("xin2024ab");
const QString kOtherPhone = QStringLiteral("13900139000");

class ForgottenPassword : public AccountFlowFixture {
protected:
    void SetUp() override {
        AccountFlowFixture::SetUp();
        screen = open<ForgetKeywordViewController>(QStringLiteral("忘记密码？"));
        ASSERT_NE(screen, nullptr);
        view = screen->forgetView();
    }

    QString rightTitle() const {
        return static_cast<Button*>(screen->rightButton()->customView())->currentTitle();
    }

    void requestCode(const QString& phone) {
        retype(view->phoneNumTxf(), phone);
        Finger::tap(view->getVerifyCodeBtn());
        ASSERT_TRUE(waitFor([this] { return screen->countdown()->isCounting(); }));
    }

    void reachPasswordPage() {
        requestCode(FakeData::kDemoPhone);
        retype(view->verifyCodeTxf(), FakeData::kVerificationCode);
        tap(screen->rightButton());
        ASSERT_TRUE(waitFor([this] { return screen->pageIndex() == 2; }));
        ASSERT_TRUE(waitingPromptGoes());
    }

    qsizetype verifications() const { return server.receivedRequests("VerifyForgetPasswordCode").size(); }

    ForgetKeywordViewController* screen = nullptr;
    ForgetKeywordView* view = nullptr;
};

} // namespace

TEST_F(ForgottenPassword, NextWithAnEmptyCodePromptsForTwoSecondsWhateverThePhone) {
    EXPECT_EQ(screen->title(), QStringLiteral("忘记密码"));
    EXPECT_EQ(rightTitle(), QStringLiteral("下一步"));
    EXPECT_TRUE(screen->rightButton()->isEnabled());
    for (const QString& phone : {QString(), QStringLiteral("12"), FakeData::kDemoPhone}) {
        retype(view->phoneNumTxf(), phone);
        tap(screen->rightButton());
        const ShownPrompt shown = takePrompt();
        EXPECT_EQ(shown.text, QStringLiteral("请输入验证码")) << phone.toStdString();
        EXPECT_EQ(shown.seconds, ForgetKeywordViewController::kEmptyCodeSeconds);
    }
    EXPECT_EQ(verifications(), 0);
    EXPECT_EQ(screen->pageIndex(), 1);
}

TEST_F(ForgottenPassword, TheCodeButtonChecksThePhoneAndPromptsTheServersRefusal) {
    struct Case {
        QString phone;
        QString message;
        bool sent;
    };
    const QList<Case> cases = {
        {QString(), QStringLiteral("手机号码不能为空"), false},
        {QStringLiteral("2380013800"), QStringLiteral("手机号码错误"), false},
        {kOtherPhone, QStringLiteral("该手机号未注册"), true},
    };
    for (const Case& c : cases) {
        const qsizetype before = server.receivedRequests("getforgetpwdseccode").size();
        retype(view->phoneNumTxf(), c.phone);
        Finger::tap(view->getVerifyCodeBtn());
        EXPECT_EQ(takePrompt().text, c.message);
        EXPECT_TRUE(view->getVerifyCodeBtn()->isEnabled()) << "enabled again for another try";
        EXPECT_EQ(server.receivedRequests("getforgetpwdseccode").size(), before + (c.sent ? 1 : 0));
    }
    EXPECT_FALSE(screen->countdown()->isCounting());
}

TEST_F(ForgottenPassword, TheVerificationUsesThePhoneFieldAtThePressAndGoingBackNeedsANewOne) {
    Clock::setTimersDriven(true);
    requestCode(FakeData::kDemoPhone);
    EXPECT_FALSE(view->getVerifyCodeBtn()->isEnabled());
    Clock::advance(1);
    EXPECT_EQ(view->getVerifyCodeBtn()->currentTitle(), QStringLiteral("重新获取(59)"));

    retype(view->phoneNumTxf(), kOtherPhone);
    Ui::typeInto(view->verifyCodeTxf(), FakeData::kVerificationCode);
    tap(screen->rightButton());
    EXPECT_EQ(takePrompt().text, QStringLiteral("验证码错误"));
    ASSERT_TRUE(server.lastRequest("VerifyForgetPasswordCode"));
    EXPECT_EQ(server.lastRequest("VerifyForgetPasswordCode")->param("phone"), kOtherPhone);
    EXPECT_EQ(screen->phoneNumber(), kOtherPhone);
    EXPECT_EQ(screen->pageIndex(), 1);

    retype(view->phoneNumTxf(), FakeData::kDemoPhone);
    tap(screen->rightButton());
    ASSERT_TRUE(waitFor([this] { return screen->pageIndex() == 2; }));
    ASSERT_TRUE(waitingPromptGoes());
    EXPECT_EQ(rightTitle(), QStringLiteral("完成"));
    EXPECT_EQ(view->scrollView()->contentOffset().x(), view->bounds().width());
    EXPECT_EQ(view->steps()->labels().at(0)->textColor(), KQFlatSettings::flowStepOther());
    EXPECT_EQ(view->steps()->labels().at(1)->textColor(), KQFlatSettings::flowStepCurrent());
    EXPECT_TRUE(view->steps()->arrows().at(0)->image() == Image::named(StepIndicator::kShadowArrow));

    tap(screen->leftButton());
    EXPECT_EQ(screen->pageIndex(), 1);
    EXPECT_EQ(rightTitle(), QStringLiteral("下一步"));
    EXPECT_EQ(view->scrollView()->contentOffset().x(), 0);
    EXPECT_TRUE(view->steps()->arrows().at(0)->image() == Image::named(StepIndicator::kOrangeArrow));
    EXPECT_EQ(view->verifyCodeTxf()->text(), FakeData::kVerificationCode) << "the fields keep their texts";
    EXPECT_TRUE(screen->countdown()->isCounting()) << "changing pages leaves the countdown running";

    const qsizetype before = verifications();
    retype(view->verifyCodeTxf(), QStringLiteral("000000"));
    tap(screen->rightButton());
    EXPECT_EQ(takePrompt().text, QStringLiteral("验证码错误"));
    EXPECT_EQ(verifications(), before + 1) << "forward again asks the server again";
    EXPECT_EQ(screen->pageIndex(), 1);
}

TEST_F(ForgottenPassword, TheNewPasswordIsCheckedForEqualityFirstThenForLength) {
    reachPasswordPage();
    struct Case {
        const char* password;
        const char* repeat;
        const char* message;
    };
    const QList<Case> cases = {
        {"abc", "abd", "两次输入不一致"},
        {"abcde", "abcdef", "两次输入不一致"},
        {"abcde", "abcde", "密码长度为6-16位"},
        {"", "", "密码不能为空"},
    };
    for (const Case& c : cases) {
        retype(view->passwordTxf(), QString::fromUtf8(c.password));
        retype(view->checkPasswordTxf(), QString::fromUtf8(c.repeat));
        tap(screen->rightButton());
        const ShownPrompt shown = takePrompt();
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message)) << c.password << " / " << c.repeat;
        EXPECT_EQ(shown.seconds, 3);
    }
    EXPECT_TRUE(server.receivedRequests("ForgetPassword").isEmpty());

    Ui::clear(view->verifyCodeTxf());
    tap(screen->rightButton());
    EXPECT_EQ(takePrompt().text, QStringLiteral("请输入验证码")) << "the code is checked on page 2 too";
}

TEST_F(ForgottenPassword, ARefusedResetPromptsItsOwnTextAndStays) {
    reachPasswordPage();
    server.setFault("ForgetPassword", FakeFault::refusal(5, QStringLiteral("服务器忙")));
    retype(view->passwordTxf(), kNewPassword);
    retype(view->checkPasswordTxf(), kNewPassword);
    tap(screen->rightButton());
    EXPECT_EQ(takePrompt().text, QStringLiteral("修改密码失败"));
    EXPECT_EQ(screen->pageIndex(), 2);
    EXPECT_NE(stack->topViewController(), login);
    EXPECT_TRUE(waitingPromptGoes());
}

// A new password is one that typing can give again at sign-in, where typing stops at 16: a
// paste that would carry the password or its repeat past 16 characters does not land, so the
// check finds the fields empty and nothing is sent; one of 16 lands, is set and signs in typed.
TEST_F(ForgottenPassword, ANewPasswordPastedPastSixteenIsRefusedWholeAndNothingIsSent) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    reachPasswordPage();
    for (const int length : {17, 19}) {
        for (TextField* field : {view->passwordTxf(), view->checkPasswordTxf()}) {
            Ui::clear(field);
            FieldEdits::paste(field, letters.left(length));
            ASSERT_EQ(field->text(), QString()) << length << " characters: refused whole";
            EXPECT_EQ(takePrompt().text, QStringLiteral("密码最多16位")) << length;
        }
        tap(screen->rightButton());
        EXPECT_EQ(takePrompt().text, QStringLiteral("密码不能为空")) << length;
    }
    EXPECT_TRUE(server.receivedRequests("ForgetPassword").isEmpty());

    const QString sixteen = letters.left(16);
    for (TextField* field : {view->passwordTxf(), view->checkPasswordTxf()}) {
        FieldEdits::paste(field, sixteen);
        EXPECT_EQ(field->text(), sixteen);
    }
    tap(screen->rightButton());
    ASSERT_TRUE(backOnSignIn());
    EXPECT_TRUE(waitingPromptGoes());
    const auto sent = server.lastRequest("ForgetPassword");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("password"), RKSHttpRequestBase::passwordDigest(sixteen));
    EXPECT_TRUE(signInOnScreen(FakeData::kDemoPhone, sixteen));
}

TEST_F(ForgottenPassword, FieldsRefuseEditsPastTheirLimits) {
    struct Case {
        TextField* field;
        QString typed;
        QString kept;
    };
    const QList<Case> cases = {
        {view->phoneNumTxf(), QStringLiteral("138001380001"), QStringLiteral("13800138000")},
        {view->verifyCodeTxf(), QStringLiteral("1234567"), QStringLiteral("123456")},
        {view->passwordTxf(), QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmnop")},
        {view->checkPasswordTxf(), QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmnop")},
    };
    for (const Case& c : cases) {
        QTest::keyClicks(c.field->editor(), c.typed);
        EXPECT_EQ(c.field->text(), c.kept) << c.typed.toStdString();
        QTest::keyClick(c.field->editor(), Qt::Key_Backspace);
        EXPECT_EQ(c.field->text(), c.kept.chopped(1)) << "deleting is always possible";
    }
}

TEST_F(ForgottenPassword, BackDuringACountdownLeavesAndTheNextFlowStartsWithAnEnabledButton) {
    Clock::setTimersDriven(true);
    requestCode(FakeData::kDemoPhone);
    Clock::advance(5);
    QPointer<SmsCodeCountdown> countdown = screen->countdown();
    QPointer<Button> code = view->getVerifyCodeBtn();
    tap(screen->leftButton());
    ASSERT_TRUE(backOnSignIn());
    EXPECT_FALSE(countdown && countdown->isCounting()) << "stopped as the flow goes";
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return countdown.isNull() && code.isNull();
    }));
    Clock::advance(SmsCodeCountdown::kSeconds);

    auto* again = open<ForgetKeywordViewController>(QStringLiteral("忘记密码？"));
    ASSERT_NE(again, nullptr);
    Button* fresh = again->forgetView()->getVerifyCodeBtn();
    EXPECT_TRUE(fresh->isEnabled());
    EXPECT_EQ(fresh->currentTitle(), SmsCodeCountdown::kIdleTitle);
    EXPECT_TRUE(again->forgetView()->phoneNumTxf()->text().isEmpty());
}

TEST_F(ForgottenPassword, ASuccessReturnsToSignInWhereTheNewPasswordSignsIn) {
    reachPasswordPage();
    retype(view->passwordTxf(), kNewPassword);
    retype(view->checkPasswordTxf(), kNewPassword);
    tap(screen->rightButton());
    ASSERT_TRUE(backOnSignIn());
    EXPECT_TRUE(waitingPromptGoes());
    ASSERT_TRUE(server.lastRequest("ForgetPassword"));
    EXPECT_EQ(server.lastRequest("ForgetPassword")->param("password"),
              RKSHttpRequestBase::passwordDigest(kNewPassword));

    EXPECT_FALSE(signInOnScreen(FakeData::kDemoPhone, FakeData::kDemoPassword))
        << "the old password no longer works";
    EXPECT_TRUE(signInOnScreen(FakeData::kDemoPhone, kNewPassword));
    EXPECT_FALSE(everythingStoredAtHome().contains(kNewPassword)) << "the password is never stored or logged";
}
