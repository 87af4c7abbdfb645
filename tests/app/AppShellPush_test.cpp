#include "account/AccountNotifications.h"
#include "account/PushMessageInfo.h"
#include "account/SystemNoticeViewController.h"
#include "app/AppDelegate.h"
#include "calendar/CalendarNotifications.h"
#include "data/net/AppInfo.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/SystemNoticeHistoryDB.h"
#include "detail/CustomerDetail.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/PushService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "support/FakeServerFixture.h"
#include "support/Finger.h"
#include "support/NotificationPeer.h"
#include "support/RecordingAlertPresenter.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"
#include "util/StringAdditions.h"

#include <QJsonDocument>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object and no error, so a typo in a payload would let a
// row that expects nothing to happen pass.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// The app with the fake server behind it, and what its pushes and reminders post.
class PushFixture : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        // Both observers are added before a test calls launch(), so anything the launch itself
        // posts is counted too.
        auto& center = NotificationCenter::defaultCenter();
        center.addObserver(&observer, kReceivedPushMessageNotification, [this](const Notification& note) {
            pushMessages.append(note.object.value<PushMessageInfo>());
        });
        center.addObserver(&observer, kCalendarDeleteNotification, [this](const Notification& note) {
            deletedReminders.append(note.object.toLongLong());
        });
    }
    void TearDown() override {
        // The delegate goes before the stores are closed, so no screen of the app is left using
        // them. Both stores are shared instances that outlive the fixture, which is why they are
        // closed by hand.
        delegate.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    void launch(bool signedIn) {
        // Signing in has to come before the delegate is made, because didFinishLaunching() is what
        // acts on the user it finds; the registration test relies on that.
        if (signedIn)
            signInThroughServer();
        delegate = std::make_unique<AppDelegate>();
        delegate->didFinishLaunching();
    }

    ViewController* topOfMainStack() const { return delegate->allNav()->topViewController(); }

    // Sends one more request and waits for its answer: whatever the app sent before it has
    // reached the server by then.
    void settle() {
        // Success and failure both count, since only the round trip matters. A failed ASSERT
        // returns from settle() alone; the calling test goes on.
        bool answered = false;
        RKSHttpRequestLogin::VerifyRegisterStatusWithPhoneNum(
            QString("1"), [&](const QString&) { answered = true; }, [&](const QString&) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
    }

    // The count is a running total that includes the launch's own requests, so tests compare it
    // with 1 or 2 rather than with what a single step added.
    int requestsTo(const QString& path) const { return int(server.receivedRequests(path).size()); }

    QObject observer;
    QList<PushMessageInfo> pushMessages;
    QList<qint64> deletedReminders;
    std::unique_ptr<AppDelegate> delegate;
};

// ---- Dispatch ---------------------------------------------------------------------------------

struct Dispatch {
    const char* name;
    const char* payload;
    bool signedIn;
    // Active makes the test call applicationDidBecomeActive(). Background leaves the app as the
    // launch left it, and Opened does the same but delivers the push with its opened flag set.
    enum State { Active, Background, Opened } state;
    // How many kReceivedPushMessageNotification posts the push must cause.
    int posts;
    // Whether the push makes the app ask for getnoticelastidisnew again, on top of the request
    // made at launch.
    bool checksNotices;
    // The id of the notice page that must end up on top; empty means the top screen must not
    // change.
    std::optional<qint64> opensNotice;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Dispatch. Failures then show the row's name instead of the struct's bytes.
void PrintTo(const Dispatch& dispatch, std::ostream* out) {
    *out << dispatch.name;
}

class PushDispatch : public PushFixture, public testing::WithParamInterface<Dispatch> {};

TEST_P(PushDispatch, ActsOnTheTypeOnlyWhileSignedIn) {
    const Dispatch& c = GetParam();
    launch(c.signedIn);
    // Waited for in signed-out rows too. Without it the launch's request could arrive after the
    // delivery and be mistaken for one the push caused.
    ASSERT_TRUE(waitFor([&] { return requestsTo("getnoticelastidisnew") == 1; })) << "the launch's own check";
    if (c.state == Dispatch::Active)
        delegate->applicationDidBecomeActive();
    ViewController* top = topOfMainStack();

    PushService::sharedInstance().deliverRemoteNotification(json(c.payload), c.state == Dispatch::Opened);

    // Checked with no wait, so the post has to happen inside deliverRemoteNotification(). The 3
    // below is the "cn" of kLeads, the payload of both rows that expect a post.
    EXPECT_EQ(pushMessages.size(), c.posts);
    if (c.posts) {
        EXPECT_EQ(pushMessages.first().customerNum, 3);
    }
    // A request that should not be sent cannot be waited for, so a later round trip marks the
    // point where counting is fair. For "notice, active" the total is 1 from the launch plus 1
    // from the push, hence 2.
    settle();
    EXPECT_EQ(requestsTo("getnoticelastidisnew"), c.checksNotices ? 2 : 1);
    if (!c.opensNotice) {
        EXPECT_EQ(topOfMainStack(), top);
        return;
    }
    auto* notice = qobject_cast<SystemNoticeViewController*>(topOfMainStack());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->aid(), *c.opensNotice);
    EXPECT_FALSE(delegate->allNav()->isNavigationBarHidden());
    // The page is on top at once, but its record in the history may follow later, so this one is
    // polled.
    const auto history = DBHelper::sharedInstance()->systemNoticeDB();
    EXPECT_TRUE(waitFor([&] { return history->isHaveEvent(*c.opensNotice); })) << "recorded as read";
}

constexpr const char* kLeads = R"({"t": 209, "cn": 3})";
// Here "payload" is a string that itself holds JSON, a list of n/v pairs, unlike the flat kLeads.
// The type is a number and the id a string, so "57" must be read as 57 for the page to open.
constexpr const char* kNotice = R"({"payload": "[{\"n\":\"t\",\"v\":208},{\"n\":\"nid\",\"v\":\"57\"}]"})";

// The same notice only triggers a check while the app is active, opens page 57 when opened or in
// the background, and does nothing when signed out. The last two rows cover a type that is not
// handled and a "payload" that is a number instead of a string.
INSTANTIATE_TEST_SUITE_P(
    TypesUsersAndStates, PushDispatch,
    testing::Values(Dispatch{"leads, active", kLeads, true, Dispatch::Active, 1, false, {}},
                    Dispatch{"leads, opened", kLeads, true, Dispatch::Opened, 1, false, {}},
                    Dispatch{"leads, signed out", kLeads, false, Dispatch::Active, 0, false, {}},
                    Dispatch{"notice, active", kNotice, true, Dispatch::Active, 0, true, {}},
                    Dispatch{"notice, opened", kNotice, true, Dispatch::Opened, 0, false, 57},
                    Dispatch{"notice, in the background", kNotice, true, Dispatch::Background, 0, false, 57},
                    Dispatch{"notice, signed out", kNotice, false, Dispatch::Opened, 0, false, {}},
                    Dispatch{"unknown type", R"({"t": 207, "nid": 5})", true, Dispatch::Opened, 0, false, {}},
                    Dispatch{
                        "no usable payload", R"({"payload": 208})", true, Dispatch::Opened, 0, false, {}}));

TEST_F(PushFixture, AMissingPayloadDoesNothing) {
    launch(true);
    const ViewController* top = topOfMainStack();
    delegate->p_pushStuffWithPushMessage(std::nullopt, false);
    EXPECT_TRUE(pushMessages.isEmpty());
    EXPECT_EQ(topOfMainStack(), top);
}

TEST_F(PushFixture, ThePushHookOfARunningAppDeliversLineByLine) {
    launch(true);
    // The process id keeps test processes running side by side from listening under the same name.
    const QString name = "zelvaro-push-test-" + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(PushService::sharedInstance().listen(name));
    EXPECT_TRUE(PushService::send(name, kLeads, false));
    // Sending succeeds because the line is delivered; it is the receiver that drops it, and it
    // must still handle the next line.
    EXPECT_TRUE(PushService::send(name, "not json", false));
    EXPECT_TRUE(PushService::send(name, kNotice, true));
    // The notice was sent last, so once its page is up the two earlier lines have been handled and
    // the count of one post is final.
    EXPECT_TRUE(waitFor([&] { return qobject_cast<SystemNoticeViewController*>(topOfMainStack()); }));
    EXPECT_EQ(pushMessages.size(), 1);
    PushService::sharedInstance().stopListening();
    EXPECT_FALSE(PushService::send(name, kLeads, false)) << "nobody listens any more";
}

// ---- Registration -----------------------------------------------------------------------------

TEST_F(PushFixture, ThePrintedTokenIsKeptAsItsBareDigits) {
    EXPECT_EQ(AppDelegate::deviceTokenText("<0a1b2c3d 4e5f6071 8293a4b5>"), "0a1b2c3d4e5f60718293a4b5");
    launch(false);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken("<0a1b2c3d 4e5f6071>");
    EXPECT_EQ(AppInfo::DeviceToken(), "0a1b2c3d4e5f6071");
}

// Three reasons to stay silent, in turn: a token with no digits, a good token with nobody signed
// in, and a signed-in user whose id is present but zero.
TEST_F(PushFixture, NoTokenNoUserOrUserIdZeroSendsNothing) {
    launch(false);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken("< >");
    EXPECT_EQ(AppInfo::DeviceToken(), "");
    delegate->didRegisterForRemoteNotificationsWithDeviceToken("<0a1b>"); // nobody signed in
    signInThroughServer();
    // Works on a copy, then sets it back as the current user. Assigning 0 leaves the optional id
    // filled, which is a different case from having no id.
    MUserInfo user = *UserInfo::User();
    user.userId = 0;
    UserInfo::setUser(user);
    delegate->registPushService();
    settle();
    EXPECT_EQ(requestsTo(FakeServer::pushPath("user/reg")), 0);
    EXPECT_EQ(requestsTo("UpdateDeviceToken"), 0);
}

TEST_F(PushFixture, ASignedInLaunchRegistersWithThePushServiceAndTheApiServer) {
    launch(true);
    // Two servers on two connections: the order they hear in is not the order of sending.
    ASSERT_TRUE(waitFor([&] {
        return requestsTo("UpdateDeviceToken") == 1 && requestsTo(FakeServer::pushPath("user/reg")) == 1;
    }));
    const FakeRequest reg = *server.lastRequest(FakeServer::pushPath("user/reg"));
    const QString token = PushService::deviceToken();
    const QString user = QString::number(*UserInfo::User()->userId);
    // The raw query is compared as a prefix, so the order of the parameters and their escaping are
    // part of the check. The closing "&" means more parameters follow, which are left open here.
    EXPECT_TRUE(reg.query.startsWith(
        "appId=678955&deviceType=1&deviceToken=" + token +
        "&deviceName=" + StringAdditions::percentEscaped(RKSHttpRequestLogin::p_createDeviceName()) +
        "&userId=" + user + "&formal=0&uniqueDevice=1&"))
        << reg.query.toStdString();
    EXPECT_TRUE(reg.query.contains("%09")) << "the device name's tabs travel escaped";
    const FakeRequest update = *server.lastRequest("UpdateDeviceToken");
    EXPECT_EQ(update.param("devicetoken"), token);
    EXPECT_EQ(update.param("sid"), user);
    EXPECT_EQ(update.param("os"), "1");
    EXPECT_EQ(update.param("_appid"), "app.iphone");
}

TEST_F(PushFixture, AConfigurationFileNamesTheAppIdThatIsSent) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("[push]\nappId=424242\n");
    // Closing flushes the text to disk but keeps the file, which is removed only when the object
    // goes out of scope.
    file.close();
    // The variable is needed only while reload() reads it. Clearing it right away lets the second
    // reload() go back to the ordinary settings.
    qputenv("ZELVARO_CONFIG", file.fileName().toUtf8());
    Settings::instance().reload();
    qunsetenv("ZELVARO_CONFIG");
    // Repeated after each reload so that the app talks to the fake server whatever the reload did
    // to the address.
    server.pointAppHere();
    launch(true);
    // The outcome is kept and asserted only after the settings are restored: an ASSERT here would
    // leave the test early with 424242 still in the shared Settings. The conditional below avoids
    // dereferencing a request that never came.
    const bool registered = waitFor([&] { return requestsTo(FakeServer::pushPath("user/reg")) == 1; });
    const QString appId =
        registered ? server.lastRequest(FakeServer::pushPath("user/reg"))->param("appId") : "";
    Settings::instance().reload();
    server.pointAppHere();
    ASSERT_TRUE(registered);
    EXPECT_EQ(appId, "424242");
}

// ---- Reminders --------------------------------------------------------------------------------

class ReminderOpening : public PushFixture {
protected:
    // Delivers a reminder's notification of customer 88, set by `seller` (the signed-in
    // salesperson unless given).
    void deliverReminder(std::optional<qint64> seller = std::nullopt) {
        LocalNotification notification;
        // One second in the past, so checkDue() finds the reminder due at once and no test waits
        // for a timer.
        notification.fireDate = QDateTime::currentDateTime().addSecs(-1);
        notification.alertBody = QStringLiteral("张三试驾 今天15:00");
        notification.alertAction = QStringLiteral("打开");
        notification.hasAction = true;
        // The two ids differ on purpose of the checks: deletedReminders must hold 88, the
        // customer, and not 5. The argument of value_or() is evaluated even when a seller is
        // given, so somebody must be signed in before this runs.
        notification.userInfo = {
            {"NotificationID", 5}, {"cId", 88}, {"sId", seller.value_or(*UserInfo::User()->userId)}};
        LocalNotificationService& service = LocalNotificationService::sharedInstance();
        service.scheduleLocalNotification(notification);
        service.checkDue();
    }

    CustomerDetail* openedCustomer() const { return qobject_cast<CustomerDetail*>(topOfMainStack()); }
};

TEST_F(ReminderOpening, WhileActiveOnlyTheAlertAsksAndItsCancelLeavesEverything) {
    launch(true);
    delegate->applicationDidBecomeActive();
    // The recorder takes the alerts in place of the window, so this test reads their texts and
    // answers by index: tap(0, 0) is the first alert's "取消".
    const auto alerts = RecordingAlertPresenter::install();
    deliverReminder();
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.title, "事件通知");
    EXPECT_EQ(alerts->shown[0].alert.message, "张三试驾 今天15:00");
    EXPECT_EQ(alerts->shown[0].alert.buttons, (QStringList{"取消", "确定"}));
    EXPECT_EQ(LocalNotificationService::sharedInstance().banner(), nullptr) << "no banner beside the alert";
    const ViewController* top = topOfMainStack();
    alerts->tap(0, 0);
    EXPECT_EQ(topOfMainStack(), top);
    EXPECT_TRUE(deletedReminders.isEmpty());
}

TEST_F(ReminderOpening, WhileActiveConfirmingOpensTheCustomerFromAReminder) {
    launch(true);
    delegate->applicationDidBecomeActive();
    deliverReminder();
    auto* alert = delegate->window()->findChild<AlertView*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "事件通知");
    // Lays the alert out first so that its buttons have their place before the tap.
    delegate->window()->layoutIfNeeded();
    ScreenShots::save(delegate->window(), "push_reminder_alert");
    Finger::tap(alert->buttonAtIndex(1));
    ASSERT_NE(openedCustomer(), nullptr);
    EXPECT_EQ(openedCustomer()->customerDetailEntity().cid, 88);
    EXPECT_EQ(openedCustomer()->source(), 4u);
    EXPECT_FALSE(delegate->allNav()->isNavigationBarHidden());
    // Opening the customer also posts the deletion of the reminder, under the customer's id.
    EXPECT_EQ(deletedReminders, QList<qint64>{88});
}

TEST_F(ReminderOpening, FromOutsideTheBannerOpensTheCustomerAtOnce) {
    launch(true);
    delegate->applicationDidEnterBackground();
    const auto alerts = RecordingAlertPresenter::install();
    deliverReminder();
    EXPECT_TRUE(alerts->shown.isEmpty());
    EXPECT_EQ(openedCustomer(), nullptr) << "nothing opens before the banner is pressed";
    LocalNotificationBanner* banner = LocalNotificationService::sharedInstance().banner();
    ASSERT_NE(banner, nullptr);
    Finger::tap(banner);
    ASSERT_NE(openedCustomer(), nullptr);
    EXPECT_EQ(openedCustomer()->customerDetailEntity().cid, 88);
    EXPECT_EQ(deletedReminders, QList<qint64>{88});
}

TEST_F(ReminderOpening, AnotherSalespersonsReminderOpensNothing) {
    launch(true);
    const auto alerts = RecordingAlertPresenter::install();
    delegate->applicationDidBecomeActive();
    deliverReminder(4242);
    EXPECT_TRUE(alerts->shown.isEmpty());
    delegate->applicationDidEnterBackground();
    // Unlike the alert, the banner is still shown for another salesperson's reminder; the seller
    // is compared when it is pressed, and then nothing opens or is deleted.
    deliverReminder(4242);
    LocalNotificationBanner* banner = LocalNotificationService::sharedInstance().banner();
    ASSERT_NE(banner, nullptr);
    Finger::tap(banner);
    EXPECT_EQ(openedCustomer(), nullptr);
    EXPECT_TRUE(deletedReminders.isEmpty());
}

// A reminder due while the app is active but its window lies in the background of the desktop
// both asks in the window ("事件通知") and goes to the desktop, where it waits for the
// salesperson; whichever the salesperson answers first, the other opens nothing more.
class ReminderInTheBackground : public ReminderOpening {
protected:
    void SetUp() override {
        ReminderOpening::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below may
        // take the desktop, the launch and a first notice for granted.
        ASSERT_TRUE(desktop.isReady());
        launch(true);
        delegate->applicationDidBecomeActive();
        // Only the window is minimized; applicationDidEnterBackground() is not called, so the app
        // still counts as active. That combination is what brings up both the alert and the
        // desktop notice.
        delegate->window()->showMinimized();
        deliverReminder();
        delegate->window()->layoutIfNeeded();
        ASSERT_TRUE(waitFor([this] { return !desktop.notices().isEmpty(); }));
    }

    AlertView* reminderAlert() const {
        for (auto* alert : delegate->window()->findChildren<AlertView*>()) {
            // An alert that was answered may stay a child of the window for a while, so only a
            // visible one counts. Null means there is nothing left to answer.
            if (alert->isVisible() && alert->title() == QStringLiteral("事件通知"))
                return alert;
        }
        return nullptr;
    }

    // Looks through the whole stack and not just its top, so a second page pushed over the first
    // shows up as 2.
    qsizetype openedCustomers() const {
        const QList<ViewController*> screens = delegate->allNav()->viewControllers();
        return std::count_if(screens.cbegin(), screens.cend(),
                             [](ViewController* screen) { return qobject_cast<CustomerDetail*>(screen); });
    }

    // As a member it exists before SetUp() launches the app, so the app finds it from the start.
    NotificationPeer desktop;
};

TEST_F(ReminderInTheBackground, TheDesktopsNoticeOpensTheCustomerOnceAndTakesTheAlertAway) {
    ASSERT_EQ(desktop.notices().size(), 1);
    const NotificationPeer::Notice notice = desktop.notices().at(0);
    EXPECT_EQ(notice.body, QStringLiteral("张三试驾 今天15:00"));
    EXPECT_EQ(notice.expireTimeout, 0) << "the notice waits for the salesperson";
    ASSERT_NE(reminderAlert(), nullptr);

    ASSERT_TRUE(desktop.activate(notice.id));
    EXPECT_FALSE(delegate->window()->isMinimized());
    ASSERT_EQ(openedCustomers(), 1);
    EXPECT_EQ(openedCustomer()->customerDetailEntity().cid, 88);
    EXPECT_TRUE(waitFor([this] { return reminderAlert() == nullptr; }))
        << "the alert has nothing left to ask";
    EXPECT_FALSE(Ui::shows(delegate->window(), QStringLiteral("事件通知")));

    // The same id is activated a second time. The exact list below also proves that the deletion
    // was posted once, not once per activation.
    ASSERT_TRUE(desktop.activate(notice.id));
    EXPECT_EQ(openedCustomers(), 1) << "activated again, the notice opens nothing more";
    EXPECT_EQ(deletedReminders, QList<qint64>{88});
}

struct WindowAnswer {
    const char* button;
    int buttonIndex;
    // Serves for two checks: how many customer pages are open and how many deletions were posted.
    // "确定" gives 1 of each, "取消" 0.
    qsizetype opens;
};

void PrintTo(const WindowAnswer& answer, std::ostream* out) {
    *out << answer.button;
}

class ReminderAnsweredInTheWindow : public ReminderInTheBackground,
                                    public testing::WithParamInterface<WindowAnswer> {};

// Either answer in the window takes the notice off the desktop; an activation of it that still
// reaches the app opens nothing more.
TEST_P(ReminderAnsweredInTheWindow, TheDesktopsNoticeIsWithdrawnAndOpensNothingMore) {
    const WindowAnswer& answer = GetParam();
    ASSERT_EQ(desktop.notices().size(), 1);
    // The id is noted before the tap, because the answer withdraws the notice and it is needed
    // afterwards for the comparison and the late activation.
    const uint shown = desktop.notices().at(0).id;
    AlertView* alert = reminderAlert();
    ASSERT_NE(alert, nullptr);
    Finger::tap(alert->buttonAtIndex(answer.buttonIndex));
    EXPECT_EQ(openedCustomers(), answer.opens);
    EXPECT_TRUE(waitFor([&] { return desktop.closed() == QList<uint>{shown}; }))
        << "the notice the desktop gave this id leaves it";

    ASSERT_TRUE(desktop.activate(shown));
    EXPECT_EQ(openedCustomers(), answer.opens) << "the notice opens nothing more";
    EXPECT_EQ(deletedReminders.size(), answer.opens);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ReminderAnsweredInTheWindow,
                         testing::Values(WindowAnswer{"确定", 1, 1}, WindowAnswer{"取消", 0, 0}),
                         [](const testing::TestParamInfo<WindowAnswer>& info) {
                             // GoogleTest allows only ASCII letters, digits and underscores in
                             // these names, so the Chinese button labels cannot be used.
                             return std::string(info.param.buttonIndex == 1 ? "Confirm" : "Cancel");
                         });

} // namespace
