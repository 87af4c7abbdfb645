/*
 * Runs a real AppDelegate against the fake server and checks the state and widgets it leaves after
 * launches, sign-outs, network changes and taps. Most tests go through launch(), and those that
 * need a user call signInThroughServer() first, because the launch decides between the sign-in
 * screen and the tabs. Work that a notification or tap does directly is checked on the next line,
 * while work that hangs on a server answer is awaited with waitFor. The user, the databases, the
 * badge number and the notification center are shared by the whole process, so the order of steps
 * inside a test matters.
 */
#include "data/net/AppInfo.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ApplicationIconBadge.h"
#include "platform/services/PushService.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "app/AppDelegate.h"
#include "session/DayUpdateInfo.h"
#include "app/LoginStandInScreen.h"
#include "session/SetupManager.h"
#include "app/TitledScreen.h"
#include "support/FakeServerFixture.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/WaitFor.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSemaphore>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Console lines the app writes, for waiting on answers that change nothing visible.
QStringList consoleLines;
// Has the signature qInstallMessageHandler expects of a plain function, which cannot capture
// anything; the list it fills is therefore a global. While it is installed it replaces Qt's own
// output, so lines are collected and not printed.
void keepConsoleLine(QtMsgType, const QMessageLogContext&, const QString& line) { consoleLines.append(line); }

// Holds the delegate by pointer so that a test can destroy it and launch again within one process.
class AppShell : public FakeServerFixture {
protected:
    // The delegate goes first, while the databases it opened are still there. Both helpers are
    // singletons, and one left open would still be open when the next test checks databasesOpen().
    void TearDown() override {
        delegate.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // The assignment builds the new delegate before it destroys an old one, so a test that
    // launches twice resets the pointer in between.
    void launch() {
        delegate = std::make_unique<AppDelegate>();
        delegate->didFinishLaunching();
    }

    // True only while both are open; the negated form holds as soon as either one is closed.
    static bool databasesOpen() {
        return DBHelper::sharedInstance()->database() && DBHelperCustomerBook::sharedInstance()->database();
    }

    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppShell, ALaunchWithoutAUserShowsTheSignInPlaceOverTheTabsAndOpensNoDatabase) {
    launch();
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(delegate->loginNav(), nullptr);
    EXPECT_EQ(delegate->allNav()->presentedViewController(), delegate->loginNav());
    EXPECT_NE(qobject_cast<LoginStandInScreen*>(delegate->loginNav()->topViewController()), nullptr);
    EXPECT_FALSE(databasesOpen());
    EXPECT_EQ(delegate->allTabBar()->selectedIndex(), 0);
}

TEST_F(AppShell, ALaunchWithAStoredUserOpensBothDatabasesChecksTheVersionOnceADayAndRegistersForPush) {
    signInThroughServer();
    launch();
    EXPECT_EQ(delegate->allNav()->presentedViewController(), nullptr);
    EXPECT_TRUE(databasesOpen());
    EXPECT_TRUE(QFileInfo(UserInfo::UserDirectory()).isDir());
    // The launch sends this request without waiting for it, so the test polls until the server has
    // seen it.
    ASSERT_TRUE(waitFor([&] { return server.receivedRequests("getappparam").size() == 1; }));
    ASSERT_TRUE(waitFor([] { return AppInfo::DeviceToken() == PushService::deviceToken(); }));
    // The token has to stay the same from call to call, or the comparison with the stored one
    // above would mean nothing.
    EXPECT_EQ(PushService::deviceToken(), PushService::deviceToken());

    ApplicationIconBadge::setApplicationIconBadgeNumber(5);
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(ApplicationIconBadge::applicationIconBadgeNumber(), 0);
    // The mark for today has to be stored before the relaunch below, which is meant to find it.
    ASSERT_TRUE(waitFor([] { return DayUpdateInfo::hadUpdateTodayByKey(DayUpdateInfo::kSetupInfoUpateTime); }));
    ApplicationIconBadge::setApplicationIconBadgeNumber(2);
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(ApplicationIconBadge::applicationIconBadgeNumber(), 0) << "cleared at every activation";
    // Destroys the first delegate before launch() builds the second, so the two never exist side
    // by side.
    delegate.reset();
    launch();
    // Gives queued work one turn of the event loop before the counts are read. Both stay at 1, so
    // the second launch on the same day has added no request by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.receivedRequests("start").size(), 1);
    EXPECT_EQ(server.receivedRequests("getappparam").size(), 1);
    EXPECT_TRUE(databasesOpen());
}

TEST_F(AppShell, BadgesShowTheLeadCountUpTo99AndTheRedDotOnce) {
    launch();
    struct Case {
        qint64 count;
        QString text;
        double width;
    };
    // The width follows the length of the text: one character 14, two characters 18, and "99+" 23.
    // The pairs 9/10 and 99/100 sit on either side of each step, and 1000 shows that the text
    // grows no further.
    for (const Case& c : {Case{9, "9", 14}, Case{10, "10", 18}, Case{99, "99", 18}, Case{100, "99+", 23},
                          Case{1000, "99+", 23}}) {
        delegate->addRedDotForPendingMessageWithNum(c.count);
        ASSERT_NE(delegate->redLabel(), nullptr);
        EXPECT_EQ(delegate->redLabel()->text(), c.text) << c.count;
        EXPECT_EQ(delegate->redLabel()->frame().width(), c.width) << c.count;
    }
    // Looks at direct children only, so labels nested deeper, such as those inside the tab
    // buttons, are not counted. After five badge calls just one label may be left.
    const auto labels = [&] { return delegate->allTabBar()->tabBar()->findChildren<Label*>(Qt::FindDirectChildrenOnly); };
    EXPECT_EQ(labels().size(), 1);
    // A count of zero takes the label away instead of showing "0". The text function below still
    // returns "0" for it, so the removal is decided outside that function.
    SetupManager::shareInstance().updatePendingMessageHongDianWithNumbert(0);
    EXPECT_EQ(delegate->redLabel(), nullptr);
    EXPECT_TRUE(labels().isEmpty());
    EXPECT_EQ(AppDelegate::redLabelTextWithNum(0), "0");

    delegate->addRedDotForUserCenter();
    // The second call must not stack another image on the first, and the second cancel below must
    // cope with a dot that is already gone.
    delegate->addRedDotForUserCenter();
    EXPECT_EQ(delegate->allTabBar()->tabBar()->findChildren<ImageView*>(Qt::FindDirectChildrenOnly).size(), 1);
    delegate->cancelRedDotForUserCenter();
    delegate->cancelRedDotForUserCenter();
    EXPECT_EQ(delegate->redDot(), nullptr);
}

TEST_F(AppShell, TheNoNetworkBannerFadesInForNoNetworkAndOutForMobileDataOrWiFi) {
    launch();
    Label* banner = delegate->noNetworkLabel();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), "网络已断开，建议切换至wifi环境");
    EXPECT_EQ(banner->frame().top(), delegate->allNav()->navigationBar()->frame().bottom());
    auto& center = NotificationCenter::defaultCenter();
    // Status 0 brings the banner up and both 1 and 2 take it down. The second round also proves
    // that a removed banner can come back.
    for (int status : {1, 2}) {
        center.post(kNetStatusNotification, 0);
        EXPECT_EQ(banner->superview(), delegate->allNav()->navigationBar()->superview());
        EXPECT_EQ(banner->alpha(), 1.0);
        // A repeated 0 must leave the visible banner as it is, without starting from transparent
        // again.
        center.post(kNetStatusNotification, 0);
        EXPECT_EQ(banner->alpha(), 1.0);
        // The value -1 is neither a loss nor a return of the network, so the banner stays where it
        // is.
        center.post(kNetStatusNotification, -1);
        EXPECT_NE(banner->superview(), nullptr);
        center.post(kNetStatusNotification, status);
        EXPECT_EQ(banner->superview(), nullptr) << status;
    }
}

TEST_F(AppShell, TheTabButtonsSelectTheirTabsAndPutTheirTitlesIntoTheMainBar) {
    launch();
    // Without a user the sign-in screen lies over the tabs, so it is dismissed before the buttons
    // are tapped.
    delegate->allNav()->dismissViewControllerAnimated(false);
    Finger::tap(delegate->myBtn());
    EXPECT_EQ(delegate->allTabBar()->selectedIndex(), 2);
    auto title = [&] {
        View* view = delegate->allTabBar()->navigationItem()->titleView();
        // A tab may have no title view; an empty string then makes the comparison fail instead of
        // dereferencing null.
        return view ? view->findChild<Label*>()->text() : QString();
    };
    EXPECT_EQ(title(), "我的Zelvaro");
    Finger::tap(delegate->kuaisujiluBtn());
    EXPECT_EQ(delegate->allTabBar()->selectedIndex(), 3);
    Finger::tap(delegate->penddingBtn());
    EXPECT_EQ(title(), "待联系");
    // Turns on the badge, the dot and the banner together so that one picture shows them all.
    delegate->addRedDotForPendingMessageWithNum(12);
    delegate->addRedDotForUserCenter();
    NotificationCenter::defaultCenter().post(kNetStatusNotification, 0);
    const QString path = ScreenShots::save(delegate->window(), "app_shell_tabs");
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(AppShell, TheOlderWindowPutsThreePlainTabsAtTheRootAndItsBarSelectsThem) {
    // Does not use launch(), because initUIXX() builds a different root: the tab controller itself
    // is the window's root here.
    delegate = std::make_unique<AppDelegate>();
    delegate->initUIXX();
    auto* tabs = qobject_cast<TabBarController*>(delegate->window()->rootViewController());
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (ViewController* stack : tabs->viewControllers()) {
        titles << stack->tabBarItem()->title();
    }
    EXPECT_EQ(titles, (QStringList{"待联系", "通讯录", "我"}));
    EXPECT_EQ(tabs->tabBar()->delegate(), delegate.get());
    tabs->tabBar()->layoutIfNeeded();
    Finger::tap(tabs->tabBar()->buttons().at(2));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    ScreenShots::save(delegate->window(), "app_shell_older_window");
}

TEST_F(AppShell, SignOutShowsTheSignInPlaceSelectsTheFirstTabAndClosesTheDatabasesWhenAnswered) {
    signInThroughServer();
    launch();
    delegate->pressB3();
    // Kept for comparison only and never dereferenced, since the sign-out replaces this screen and
    // may destroy it.
    ViewController* oldCustomerBook = delegate->n2()->topViewController();
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    // The screens change during the post itself. The user and the databases go later, once the
    // server has answered, which is why only those are awaited.
    EXPECT_EQ(delegate->allNav()->presentedViewController(), delegate->loginNav());
    EXPECT_EQ(delegate->allTabBar()->selectedIndex(), 0);
    EXPECT_NE(delegate->n2()->topViewController(), oldCustomerBook);
    ASSERT_TRUE(waitFor([] { return !UserInfo::User() && !databasesOpen(); }));
    EXPECT_EQ(server.receivedRequests("Logout").size(), 1);
}

TEST_F(AppShell, ALogoutAnswerArrivingAfterTheNextSignInLeavesTheNewSessionAlone) {
    signInThroughServer();
    launch();
    QSemaphore answer;
    std::atomic<bool> asked = false;
    // Sets the flag and then blocks until the test releases the semaphore, so the logout answer is
    // held back for exactly as long as the test needs. The flag is atomic because the handler runs
    // while the test thread goes on.
    server.addEndpoint("Logout", [&answer, &asked](const FakeRequest&, FakeData&) {
        asked = true;
        answer.acquire();
        return FakeReply::ok();
    });
    // The list outlives a single test, so lines from earlier ones are dropped first.
    consoleLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    // A copy, taken while the user still exists; only the token is changed later, so both sessions
    // belong to the same person.
    MUserInfo next = *UserInfo::User();
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    ASSERT_TRUE(waitFor([&] { return asked.load(); }));

    next.userToken = "the-next-session";
    UserInfo::setUser(next);
    delegate->loginSuccess();
    ASSERT_TRUE(databasesOpen());
    answer.release();
    // This console line is the one sign that the late answer was handled. The result is stored
    // first so that the previous handler is back in place before an ASSERT can leave the test.
    const bool answered = waitFor([] { return consoleLines.contains("登出成功"); });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(UserInfo::User());
    EXPECT_EQ(UserInfo::User()->userToken, "the-next-session");
    EXPECT_TRUE(databasesOpen());
}

TEST_F(AppShell, TheWindowShowsServiceAlertsAndTheInputLimitsApply) {
    launch();
    // Starts at a value no button has, so a callback that never ran cannot pass for a tap on
    // button 0.
    int tapped = -1;
    AlertPresenter::current()->show({"提示", "登录已过期", {"确定"}}, [&](int index) { tapped = index; });
    auto* alert = delegate->window()->findChild<AlertView*>();
    ASSERT_NE(alert, nullptr);
    Finger::tap(alert->buttonAtIndex(0));
    EXPECT_EQ(tapped, 0);

    TextField field;
    // With a limit of 5 the ten digits "1380013800" are cut to the first five, "13800".
    field.setValue(TextInput::LimitKey, 5);
    field.setText("1380013800");
    // The field travels as a QObject pointer, hence the cast before it is wrapped. The text is
    // checked right after the post, so the cut has to happen within it.
    NotificationCenter::defaultCenter().post(TextInput::TextFieldTextDidChangeNotification,
                                             QVariant::fromValue(static_cast<QObject*>(&field)));
    EXPECT_EQ(field.text(), "13800");
}

// Qt's own dialogs and buttons speak the app's language: the desktop's file dialog and the
// standard buttons say Chinese, from the catalogues scripts/install-deps installs.
TEST_F(AppShell, AfterTheLaunchQtsOwnTextsAreChinese) {
    launch();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消")
        << "Qt's Chinese catalogues are in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
        << " once scripts/install-deps has installed qt6-translations-l10n";

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "取消");
    QFileDialog dialog;
    // Makes Qt build the dialog from its own widgets; a native dialog would have no button box for
    // findChild to return.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* dialogButtons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(dialogButtons, nullptr);
    EXPECT_EQ(dialogButtons->button(QDialogButtonBox::Cancel)->text(), "取消");
    // The "&" marks the O as the keyboard shortcut and belongs to the translated text.
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "打开(&O)");
    EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), "查找范围：");
}

} // namespace
