/*
 * Walks the account tab by touch and typed text against a fake server, with a freshly launched app
 * for each test. The helpers lean on one stack: a screen opened from the tab is pushed on the main
 * navigation stack, and going back must leave only the root there. The tests sign in first, open
 * the tab, and then follow its entries, change the password or sign out. Tests that change the
 * password take over the timers before they submit the form, since its check waits on one.
 */
#include "account/ChangePwdViewController.h"
#include "account/TableHeaderView.h"
#include "account/UserCenter.h"
#include "account/UserCenterCell.h"
#include "detail/AddOrEditTemplateViewController.h"
#include "fakeserver/FakeData.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "app/AppDelegate.h"
#include "data/net/UserInfo.h"
#include "support/AppSteps.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <QFileInfo>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

#include <memory>

namespace {

// Nine characters, within the 6 to 16 the form asks for. It has to differ from the demo password,
// or the refused sign-in in the session test would prove nothing.
const QString kNewPassword = QStringLiteral("xin2024ab");

// The "我的" tab walked through the app's window: its header and menu, each screen behind
// it, a password change that ends in a sign-in with the new password, and a sign-out after
// which another salesperson signs in on the same device.
class UserCenterWalk : public EndToEndFixture {
protected:
    void SetUp() override {
        EndToEndFixture::SetUp();
        app = AppSteps::launch();
        // Tests start from a sign-in screen that already shows, so their first step can type into
        // it at once.
        ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    }

    bool signInScreenShows() { return AppSteps::signInScreenShows(*app); }

    // An empty stack gives a null pointer through value(0), and the cast passes null on, so a
    // missing screen can be asserted on by the caller.
    UserCenter* center() const { return qobject_cast<UserCenter*>(app->n3()->viewControllers().value(0)); }

    void openMyTab() {
        Finger::tap(app->myBtn());
        ASSERT_TRUE(waitUntilShows(QStringLiteral("退出登录")));
        // Layout runs here so that the touches that follow find the tab's views at their final
        // places.
        window()->layoutIfNeeded();
    }

    // Waits pair this with a check of the stack's size, so that a screen counts as opened or
    // closed only once its transition is over as well.
    bool settled() const { return !app->allNav()->isTransitioning(); }

    // Presses what shows `text` in the tab and waits for the screen it pushes on the main stack.
    ViewController* openFromTab(const QString& text) {
        // The depth is read before the press, so the wait looks for growth by exactly one, such as
        // from 1 to 2. A text that cannot be pressed, or a push that never comes, yields null,
        // which callers assert on.
        const qsizetype depth = app->allNav()->viewControllers().size();
        if (!Ui::press(window(), text) ||
            !waitFor([&] { return settled() && app->allNav()->viewControllers().size() == depth + 1; })) {
            return nullptr;
        }
        window()->layoutIfNeeded();
        return app->allNav()->topViewController();
    }

    // Presses the top screen's back item.
    void goBack() {
        BarButtonItem* back = app->allNav()->topViewController()->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        Finger::tap(back->customView());
        // Waits for the root alone, so this works only from a screen directly above it. From two
        // levels up, one tap would leave two screens and the wait would fail.
        ASSERT_TRUE(waitFor([this] { return settled() && app->allNav()->viewControllers().size() == 1; }));
    }

    void saved(const QString& name) {
        // A file that does not exist has size 0 in QFileInfo, so this catches a picture that was
        // not written as well as an empty one. EXPECT lets the walk go on without it.
        EXPECT_GT(QFileInfo(saveScreen(name)).size(), 0) << name.toStdString();
    }

    QStringList rowTitles() const {
        QStringList titles;
        // The row count comes from the table and the titles from the data behind it, so a row the
        // table adds or drops changes the result too.
        TableView* table = center()->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            titles << center()->dataForCell().value(row);
        }
        return titles;
    }

    // Owned by the derived fixture, so it is destroyed before the members of the base fixture.
    std::unique_ptr<AppDelegate> app;
};

TEST_F(UserCenterWalk, EveryEntryOpensItsScreenAndAPasswordChangeEndsInASignInWithTheNewOne) {
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
    // The first sign-in on a device lays the guide over the tabs; a tap anywhere takes it away.
    ASSERT_TRUE(waitFor([this] { return !Ui::shownOverlays(window()).isEmpty(); }));
    Finger::tap(window());
    ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));

    openMyTab();
    ASSERT_NE(center(), nullptr);
    EXPECT_EQ(center()->headerView()->lbName()->text(), "王晓明");
    // The launch's notice check found the demo notices: the entry and the tab wear the mark.
    ASSERT_TRUE(waitFor([this] { return center()->isHadSystemUpdate(); }));
    window()->layoutIfNeeded();
    EXPECT_NE(app->redDot(), nullptr);
    saved(QStringLiteral("e2e_user_center"));

    // The row is the text pressed in the menu and the title is what the opened screen must carry.
    // They are kept apart because they can differ: "短信模板设置" opens a screen titled "短信模板". The last
    // field ends the picture's name.
    struct Entry {
        QString row;
        QString title;
        QString shot;
    };
    for (const Entry& entry : {Entry{"购车计算器", "购车计算器", "calculator"}, Entry{"日历", "日历", "calendar"},
                               Entry{"短信模板设置", "短信模板", "templates"}}) {
        ViewController* screen = openFromTab(entry.row);
        ASSERT_NE(screen, nullptr) << entry.row.toStdString();
        EXPECT_EQ(screen->title(), entry.title);
        saved(QStringLiteral("e2e_user_center_") + entry.shot);
        goBack();
    }
    ViewController* notices = openFromTab(QStringLiteral("系统公告"));
    ASSERT_NE(notices, nullptr);
    saved(QStringLiteral("e2e_user_center_notices"));
    goBack();
    // The mark was asserted present before the notices were opened, so its absence here shows that
    // the visit cleared it.
    EXPECT_EQ(app->redDot(), nullptr) << "the notice list was opened, and no newer version waits";

    ASSERT_NE(openFromTab(QStringLiteral("关于我们")), nullptr);
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("上传操作日志")));
    saved(QStringLiteral("e2e_about"));
    goBack();

    ASSERT_NE(openFromTab(QStringLiteral("星河汽车销售服务有限公司")), nullptr) << "a tap on the header";
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("修改个人资料")));
    saved(QStringLiteral("e2e_profile"));
    goBack();

    ASSERT_NE(openFromTab(QStringLiteral("修改密码")), nullptr);
    // The check's second passes when the walk says.
    Clock::setTimersDriven(true);
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("当前使用的密码"), FakeData::kDemoPassword));
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("6-16位字符"), kNewPassword));
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("再次输入新密码"), kNewPassword));
    saved(QStringLiteral("e2e_change_password"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    Clock::advance(1.0);
    ASSERT_TRUE(waitUntilShows(QStringLiteral("密码修改成功")));
    // The same text is pressed twice: the first press submits the form, this one answers the
    // success message, and only then is the sign-in screen awaited.
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    // Signing in again with the new password shows that the server took the change, beyond the
    // message on the screen.
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app, FakeData::kDemoPhone, kNewPassword));
}

// A change the server answers with the end of the session (-200) changed nothing. The expiry
// alert signs the salesperson out; once it is answered, the sign-in screen tells them to sign in
// with the password they had, which is the one that still works.
TEST_F(UserCenterWalk, APasswordChangeMetByTheEndOfTheSessionSaysThePasswordStands) {
    const QString notChanged = QStringLiteral("登录已失效，密码未修改，请用原密码登录");
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
    ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
    openMyTab();
    ASSERT_NE(openFromTab(QStringLiteral("修改密码")), nullptr);
    Clock::setTimersDriven(true);
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("当前使用的密码"), FakeData::kDemoPassword));
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("6-16位字符"), kNewPassword));
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("再次输入新密码"), kNewPassword));
    // Only one request meets the expired session, so the sign-ins further down are answered
    // normally.
    server.setFault("changepasswordext", FakeFault::sessionExpired().only(1));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    Clock::advance(ChangePwdViewController::kCheckDelay);
    ASSERT_TRUE(waitUntilShows(QStringLiteral("登录已过期，请重新登录")));
    // Checked while the alert is still up; the same text must appear only after the alert is
    // answered, so the order of these steps is part of the test.
    EXPECT_FALSE(Ui::shows(window(), notChanged)) << "nothing is said behind the alert";
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    ASSERT_TRUE(waitUntilShows(notChanged));
    saved(QStringLiteral("e2e_change_password_session_ended"));
    // One request in all means the change was not sent again after the session ended.
    EXPECT_EQ(server.receivedRequests("changepasswordext").size(), 1);

    ASSERT_TRUE(Ui::shows(window(), FakeData::kDemoPhone)) << "the sign-in screen remembers the phone";
    // The phone is already filled in, so only the password is typed. The pointer is kept because
    // the same field is cleared after the refused attempt.
    auto* password = qobject_cast<TextField*>(Ui::findByText(window(), QStringLiteral("密码（6-16位）")));
    ASSERT_NE(password, nullptr);
    Ui::typeInto(password, kNewPassword);
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("登 录")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("手机号或密码错误"))) << "the new password was never set";
    EXPECT_FALSE(UserInfo::isLogin());
    // The refused password is removed first, so the sign-in helper starts with an empty field.
    Ui::clear(password);
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app, FakeData::kDemoPhone, FakeData::kDemoPassword));
}

TEST_F(UserCenterWalk, AfterASignOutAnotherSalespersonSeesTheirOwnHeaderAndTheSameMenu) {
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
    ASSERT_TRUE(waitFor([this] { return !Ui::shownOverlays(window()).isEmpty(); }));
    Finger::tap(window());
    ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    openMyTab();
    // Kept only to compare addresses after the second sign-in: the same pointer means the tab's
    // screen was reused, so its header has to be refreshed for the new account.
    UserCenter* before = center();
    const QStringList order = rowTitles();

    // The sign-out button lies below the tab bar until the menu is pushed up.
    TableView* menu = center()->tableView();
    Finger::drag(window(), QPointF(160, 450), QPointF(160, 250));
    // The list must come to rest first, or the button could still be moving when it is pressed.
    ASSERT_TRUE(waitFor([menu] { return !menu->isDecelerating() && !menu->isDragging(); }));
    EXPECT_EQ(menu->contentOffset(), menu->maximumContentOffset());
    window()->layoutIfNeeded();
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("退出登录")));
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    // The second account's phone and name are copied out of the server's data, so they stay usable
    // after the callback returns.
    const auto [phone, name] =
        server.withData([](FakeData& data) { return std::pair(data.users[1].phone, data.users[1].name); });
    // No password is passed, so the helper's default has to fit this account as well. The guide is
    // not tapped away this time, as it belongs to the first sign-in on a device.
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app, phone));
    openMyTab();
    EXPECT_EQ(center(), before) << "the tab's screen lives on";
    EXPECT_EQ(center()->headerView()->lbName()->text(), name);
    EXPECT_EQ(center()->headerView()->lbPhoneNumber()->text(), phone);
    EXPECT_EQ(rowTitles(), order);
}

// A text template the salesperson adds is kept by the server: after signing out and in again,
// which hands over the server's templates, it is still in the list.
TEST_F(UserCenterWalk, ATemplateAddedIsStillThereAfterSigningOutAndIn) {
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
    ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
    openMyTab();
    const QString added = QStringLiteral("您好，北辰新款已到店，周六上午欢迎来店试驾。");
    ASSERT_NE(openFromTab(QStringLiteral("短信模板设置")), nullptr);
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("添加")));
    // Waiting for the editor's type as well as for the transition means the cast below cannot give
    // null once this has passed.
    ASSERT_TRUE(waitFor([this] {
        return settled() &&
               qobject_cast<AddOrEditTemplateViewController*>(app->allNav()->topViewController());
    }));
    auto* editor = qobject_cast<AddOrEditTemplateViewController*>(app->allNav()->topViewController());
    window()->layoutIfNeeded();
    Finger::tap(editor->TxfContent());
    // The text goes in as an input method would commit it, in one piece and without key presses,
    // which suits Chinese characters. sendEvent delivers it before returning, so an event on the
    // stack is enough.
    QInputMethodEvent commit;
    commit.setCommitString(added);
    QCoreApplication::sendEvent(editor->TxfContent()->editor(), &commit);
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("保存")));
    // The stack was root, template list, editor; saving closes the editor, so two screens are
    // left. Going back from the list then meets goBack's demand for the root alone.
    ASSERT_TRUE(waitFor([this] { return settled() && app->allNav()->viewControllers().size() == 2; }));
    ASSERT_TRUE(waitUntilShows(added));
    goBack();

    TableView* menu = center()->tableView();
    Finger::drag(window(), QPointF(160, 450), QPointF(160, 250));
    ASSERT_TRUE(waitFor([menu] { return !menu->isDecelerating() && !menu->isDragging(); }));
    window()->layoutIfNeeded();
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("退出登录")));
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
    openMyTab();
    ASSERT_NE(openFromTab(QStringLiteral("短信模板设置")), nullptr);
    // Waited for rather than checked at once, since the list may fill after its screen has opened.
    EXPECT_TRUE(waitUntilShows(added)) << "the server handed the added template back at the sign-in";
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("您好，我是王晓明，本周末店内有试驾活动，欢迎到店。")))
        << "beside the one the account started with";
    saved(QStringLiteral("e2e_templates_after_sign_in"));
}

} // namespace
