#include "account/AccountNotifications.h"
#include "account/AccountScreens.h"
#include "account/LoginViewController.h"
#include "data/net/RKSHttpRequestBase.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "fakeserver/FakeData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "kit/widgets/ZRPrompt.h"
#include "support/FakeServerFixture.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace {

struct RecordingLoginDelegate : loginDelegate {
    void loginSuccess() override { ++successes; }
    int successes = 0;
};

// Literals here: the fake server's constants are not made yet while this file's statics are.
const QString kPhone = QStringLiteral("13800138000");
const QString kPassword = QStringLiteral("demo1234");

// The shared queue's full waiting prompt shows, over the whole of `window`.
bool waitingPromptCovers(const Window& window) {
    const ZRPrompt& prompt = ZRPrompt::shareInstance();
    const std::optional<ZRPromptEntity> current = prompt.currentPromptInfo();
    return current && current->type == ZRPromptTypes::WaitingViewFull && prompt.maskView() &&
           prompt.maskView()->window() == &window && !prompt.maskView()->isHidden() &&
           prompt.maskView()->frame() == window.bounds();
}

bool noPromptShows() { return !ZRPrompt::shareInstance().currentPromptInfo(); }

// Everything written under the test's home, as one text.
QString everythingStoredAtHome() {
    QString all;
    QDirIterator files(Paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            all += QString::fromUtf8(file.readAll());
        }
    }
    return all;
}

class SignInScreen : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        AccountScreens::registerAll();
    }

    // Opens the sign-in screen as the app does: the only page of its own stack.
    void open() {
        login = static_cast<LoginViewController*>(
            ScreenFactory::instantiateViewController(QStringLiteral("Login"), QStringLiteral("LoginViewController")));
        ASSERT_NE(login, nullptr);
        login->setDelegate(&delegate);
        stack = new NavigationController(login);
        window.setRootViewController(stack);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    void signInWith(const QString& phone, const QString& password) {
        Ui::typeInto(login->phoneNumTextField(), phone);
        Ui::typeInto(login->keyNumTextField(), password);
        Finger::tap(login->loginBtn());
    }

    bool answered() {
        return waitFor([this] { return delegate.successes > 0 || !login->noticeLabel()->text().isEmpty(); });
    }

    bool buttonEnabled() const { return login->loginBtn()->isEnabled(); }

    Window window;
    RecordingLoginDelegate delegate;
    LoginViewController* login = nullptr;
    NavigationController* stack = nullptr;
};

void storeLastPhone(const QString& phone) {
    MUserInfo user;
    user.userId = 7;
    user.userPhone = phone;
    user.userToken = QStringLiteral("t");
    UserDefaultOperation::saveUserInfo(user);
    UserDefaultOperation::saveUserInfo(std::nullopt);
}

} // namespace

TEST_F(SignInScreen, AFreshDeviceOpensEmptyWithTheButtonDisabledAndMarksTheFirstLoad) {
    open();
    EXPECT_TRUE(login->phoneNumTextField()->text().isEmpty());
    EXPECT_TRUE(login->keyNumTextField()->text().isEmpty());
    EXPECT_FALSE(buttonEnabled());
    EXPECT_EQ(login->loginBtn()->backgroundColor(), LoginViewController::kDisabledButtonColor);
    EXPECT_TRUE(login->errorImgView()->isHidden());
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_TRUE(UserDefaultOperation::isFirstLoad());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("login")).isEmpty());
}

TEST_F(SignInScreen, ADeviceUsedBeforeOpensWithTheLastPhone) {
    storeLastPhone(kPhone);
    open();
    EXPECT_EQ(login->phoneNumTextField()->text(), kPhone);
    EXPECT_FALSE(buttonEnabled());
    EXPECT_FALSE(UserDefaultOperation::isFirstLoad());

    Ui::typeInto(login->keyNumTextField(), QStringLiteral("12345"));
    EXPECT_FALSE(buttonEnabled());
    Ui::typeInto(login->keyNumTextField(), QStringLiteral("6"));
    EXPECT_TRUE(buttonEnabled());
    EXPECT_EQ(login->loginBtn()->backgroundColor(), LoginViewController::kEnabledButtonColor);
}

TEST_F(SignInScreen, TheButtonFollowsBothFieldsAsTheyChange) {
    open();
    struct Step {
        const char* what;
        std::function<void(LoginViewController*)> edit;
        bool enabled;
    };
    auto type = [](TextField* (LoginViewController::*field)() const, const char* text) {
        return [field, text](LoginViewController* screen) { Ui::typeInto((screen->*field)(), QString::fromUtf8(text)); };
    };
    auto backspace = [](TextField* (LoginViewController::*field)() const) {
        return [field](LoginViewController* screen) {
            QTest::keyClick((screen->*field)()->editor(), Qt::Key_Backspace);
        };
    };
    const auto phone = &LoginViewController::phoneNumTextField;
    const auto password = &LoginViewController::keyNumTextField;
    const QList<Step> steps = {
        {"ten digits", type(phone, "1380013800"), false},
        {"eleventh digit, no password", type(phone, "0"), false},
        {"five-character password", type(password, "abcde"), false},
        {"sixth character", type(password, "f"), true},
        {"phone loses a digit", backspace(phone), false},
        {"digit back", type(phone, "0"), true},
        {"password down to five", backspace(password), false},
        {"password back to six", type(password, "f"), true},
    };
    for (const Step& step : steps) {
        step.edit(login);
        EXPECT_EQ(buttonEnabled(), step.enabled) << step.what;
        EXPECT_EQ(login->loginBtn()->backgroundColor(), step.enabled ? LoginViewController::kEnabledButtonColor
                                                                     : LoginViewController::kDisabledButtonColor)
            << step.what;
    }

    Ui::clear(login->phoneNumTextField());
    Ui::typeInto(login->phoneNumTextField(), QStringLiteral("23800138000"));
    EXPECT_FALSE(buttonEnabled()) << "eleven digits not beginning with 1";
}

TEST_F(SignInScreen, TypingStopsAtTheLimitAndAPasteGoesInWholeWhileTheFieldIsNotFull) {
    open();
    TextField* phoneField = login->phoneNumTextField();
    Ui::typeInto(phoneField, QStringLiteral("138001380001"));
    EXPECT_EQ(phoneField->text(), QStringLiteral("13800138000")) << "the twelfth digit is refused";
    QTest::keyClick(phoneField->editor(), Qt::Key_Backspace);
    EXPECT_EQ(phoneField->text(), QStringLiteral("1380013800")) << "deleting is always possible";

    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QTest::keySequence(phoneField->editor(), QKeySequence::Paste);
    EXPECT_EQ(phoneField->text(), QStringLiteral("138001380099")) << "a paste goes in whole, for the check";
    QTest::keySequence(phoneField->editor(), QKeySequence::Paste);
    EXPECT_EQ(phoneField->text(), QStringLiteral("138001380099")) << "a paste into a full field is refused";

    TextField* passwordField = login->keyNumTextField();
    Ui::typeInto(passwordField, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(passwordField->text(), QStringLiteral("abcdefghijklmnop"));
}

TEST_F(SignInScreen, APasswordPastedBeyondSixteenIsSentWhole) {
    storeLastPhone(kPhone);
    open();
    Ui::typeInto(login->keyNumTextField(), QStringLiteral("abcdefghijklmno"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pqrs"));
    QTest::keySequence(login->keyNumTextField()->editor(), QKeySequence::Paste);
    ASSERT_EQ(login->keyNumTextField()->text(), QStringLiteral("abcdefghijklmnopqrs"));
    EXPECT_TRUE(buttonEnabled());

    Finger::tap(login->loginBtn());
    ASSERT_TRUE(answered());
    EXPECT_EQ(login->noticeLabel()->text(), QStringLiteral("手机号或密码错误"));
    ASSERT_TRUE(server.lastRequest("login"));
    EXPECT_EQ(server.lastRequest("login")->param("password"),
              RKSHttpRequestBase::passwordDigest(QStringLiteral("abcdefghijklmnopqrs")));
}

TEST_F(SignInScreen, APressWithBadInputShowsTheCheckMessageAndSendsNothing) {
    open();
    struct Case {
        QString phone;
        QString password;
        QString message;
    };
    const QList<Case> cases = {
        {"", "", "手机号码不能为空"},
        {"", "demo1234", "手机号码不能为空"},
        {"1380013800", "demo1234", "请输入有效的手机号码"},
        {"23800138000", "", "请输入有效的手机号码"},
        {kPhone, "", "密码不能为空"},
        {kPhone, "12345", "密码长度为6-16位"},
    };
    for (const Case& c : cases) {
        login->phoneNumTextField()->setText(c.phone);
        login->keyNumTextField()->setText(c.password);
        login->loginBtnClicked();
        EXPECT_EQ(login->noticeLabel()->text(), c.message) << c.phone.toStdString() << " / " << c.password.toStdString();
        EXPECT_FALSE(login->errorImgView()->isHidden());
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.lastRequest("login"));
    EXPECT_TRUE(noPromptShows()) << "no waiting prompt";
    EXPECT_TRUE(Ui::shownOverlays(&window).isEmpty());
}

TEST_F(SignInScreen, ADroppedConnectionShowsTheNetworkMessageAndKeepsTheFields) {
    server.setFault("login", FakeFault::dropConnection());
    open();
    signInWith(kPhone, kPassword);
    EXPECT_TRUE(waitingPromptCovers(window));

    ASSERT_TRUE(answered());
    EXPECT_EQ(login->noticeLabel()->text(), QStringLiteral("网络不给力，请稍后再试"));
    EXPECT_FALSE(login->errorImgView()->isHidden());
    EXPECT_EQ(delegate.successes, 0);
    EXPECT_EQ(login->phoneNumTextField()->text(), kPhone);
    EXPECT_EQ(login->keyNumTextField()->text(), kPassword);
    EXPECT_TRUE(waitFor([this] { return noPromptShows() && Ui::shownOverlays(&window).isEmpty(); }))
        << "the waiting prompt goes";
    EXPECT_FALSE(UserInfo::isLogin());
}

TEST_F(SignInScreen, ARefusalShowsTheServersMessageAndStoresNothing) {
    open();
    signInWith(kPhone, QStringLiteral("wrong-password"));
    ASSERT_TRUE(answered());
    EXPECT_EQ(login->noticeLabel()->text(), QStringLiteral("手机号或密码错误"));
    EXPECT_FALSE(login->errorImgView()->isHidden());
    EXPECT_EQ(delegate.successes, 0);
    EXPECT_FALSE(UserInfo::isLogin());
    EXPECT_TRUE(UserDefaultOperation::userPhone().isEmpty());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("login_refused")).isEmpty());
}

TEST_F(SignInScreen, AReplyThatSignsInNobodyIsASystemError) {
    server.addEndpoint("login", [](const FakeRequest&, FakeData&) { return FakeReply::list({}, "登录成功"); });
    open();
    signInWith(kPhone, kPassword);
    ASSERT_TRUE(answered());
    EXPECT_EQ(login->noticeLabel()->text(), QStringLiteral("系统错误，请稍后再试"));
    EXPECT_EQ(delegate.successes, 0);
    EXPECT_FALSE(UserInfo::isLogin());
}

TEST_F(SignInScreen, TheFirstSignInTellsTheDelegateAndShowsTheGuideUntilTapped) {
    int logins = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, kLoginNotification,
                                                    [&logins](const Notification&) { ++logins; });
    open();
    signInWith(kPhone, kPassword);
    ASSERT_TRUE(answered());

    EXPECT_EQ(delegate.successes, 1);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(UserInfo::isLogin());
    EXPECT_EQ(UserDefaultOperation::userPhone(), kPhone);
    EXPECT_EQ(server.lastRequest("login")->param("mobile"), kPhone);
    EXPECT_EQ(server.lastRequest("login")->param("password"), RKSHttpRequestBase::passwordDigest(kPassword));

    QPointer<Button> guide = login->guidePageBtn();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->frame(), window.bounds());
    EXPECT_TRUE(waitFor([&] { return Ui::shownOverlays(&window) == QList<View*>{guide.data()}; }))
        << "only the guide is left";
    EXPECT_TRUE(noPromptShows());
    Finger::tap(&window);
    EXPECT_TRUE(Ui::shownOverlays(&window).isEmpty()) << "a tap anywhere removes the guide";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guide);

    const QString stored = everythingStoredAtHome();
    EXPECT_FALSE(stored.contains(kPassword)) << "the password is never stored or logged";
    EXPECT_FALSE(stored.contains(RKSHttpRequestBase::passwordDigest(kPassword)));
}

TEST_F(SignInScreen, ALaterSignInShowsNoGuide) {
    storeLastPhone(kPhone);
    open();
    Ui::typeInto(login->keyNumTextField(), kPassword);
    Finger::tap(login->loginBtn());
    ASSERT_TRUE(answered());
    EXPECT_EQ(delegate.successes, 1);
    EXPECT_FALSE(login->guidePageBtn());
}

TEST_F(SignInScreen, RegistrationAndForgottenPasswordOpenAFreshFlowEachTimeAndComeBack) {
    open();
    const QList<QPair<QString, TabBarController* (LoginViewController::*)() const>> flows = {
        {QStringLiteral("注册新账号"), &LoginViewController::registTabBar},
        {QStringLiteral("忘记密码？"), &LoginViewController::forgetKeywordTabBar},
    };
    for (const auto& [button, flowOf] : flows) {
        QPointer<TabBarController> earlier;
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Ui::press(&window, button));
            TabBarController* flow = (login->*flowOf)();
            ASSERT_NE(flow, nullptr);
            EXPECT_NE(flow, earlier.data());
            EXPECT_EQ(stack->topViewController(), flow);
            EXPECT_TRUE(flow->isTabBarHidden());
            ASSERT_TRUE(waitFor([&] { return !stack->isTransitioning(); }));
            window.layoutIfNeeded();
            // The flow's own back item, the "Back" picture at the bar's left.
            auto* flowStack = qobject_cast<NavigationController*>(flow->viewControllers().value(0));
            ASSERT_NE(flowStack, nullptr);
            BarButtonItem* back = flowStack->topViewController()->navigationItem()->leftBarButtonItem();
            ASSERT_NE(back, nullptr);
            Finger::tap(back->customView());
            ASSERT_TRUE(waitFor([&] { return stack->topViewController() == login && !stack->isTransitioning(); }));
            EXPECT_TRUE(stack->isNavigationBarHidden());
            earlier = flow;
        }
    }
}

// The salesperson taps the phone field, then the password where it was drawn before the first
// tap, and types at once: the text lands in the password, and no field has moved.
TEST_F(SignInScreen, EditingDimsTheBackgroundAndTheFieldsStayWhereTheyAreDrawn) {
    open();
    window.activateWindow();
    ASSERT_TRUE(waitFor([this] { return window.isActiveWindow(); }));
    const auto shownFrames = [this] {
        QList<QRectF> frames;
        const QList<View*> shown = {login->phoneNumTextField(), login->keyNumTextField(), login->loginBtn()};
        for (View* view : shown) {
            frames << QRectF(view->convertPoint(QPointF(0, 0), nullptr), view->frame().size());
        }
        return frames;
    };
    const QList<QRectF> drawn = shownFrames();
    const QPointF password = drawn.at(1).center();

    Finger::tap(&window, drawn.at(0).center());
    ASSERT_TRUE(login->phoneNumTextField()->isFirstResponder());
    EXPECT_DOUBLE_EQ(login->backGroundImgView()->alpha(), 0.7);
    EXPECT_EQ(shownFrames(), drawn) << "the first tap moved the form";

    Finger::tap(&window, password);
    ASSERT_TRUE(login->keyNumTextField()->isFirstResponder());
    QTest::keyClicks(QApplication::focusWidget(), kPassword);
    EXPECT_EQ(login->keyNumTextField()->text(), kPassword);
    EXPECT_TRUE(login->phoneNumTextField()->text().isEmpty());
    EXPECT_EQ(shownFrames(), drawn);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("login_editing")).isEmpty());

    Finger::tap(&window, QPointF(160, 30));
    EXPECT_FALSE(login->keyNumTextField()->isFirstResponder());
    EXPECT_DOUBLE_EQ(login->backGroundImgView()->alpha(), 1.0);
    EXPECT_EQ(shownFrames(), drawn);
}
