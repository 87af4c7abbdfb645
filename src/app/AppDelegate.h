#pragma once

#include "app/MainTabBar.h"
#include "app/NoNetworkBanner.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/BaseTabBarController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/TabBarDelegate.h"
#include "platform/ui/Window.h"
#include "session/TabBarMarks.h"
#include "session/loginDelegate.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <optional>

class CallCenter;
class LocalNotification;

// The application delegate: brings the app up, switches between the sign-in screen and the
// tabs, makes a signed-in user's data available, runs the sign-out chain and reacts to the
// application's life cycle. The tab bar (MainTabBar) and the no-network banner
// (NoNetworkBanner) are its parts; their operations stay reachable here. One lives for the
// whole process; other parts reach it through shared().
class AppDelegate : public QObject,
                    public loginDelegate,
                    public TabBarControllerDelegate,
                    public TabBarDelegate,
                    public TabBarMarks {
    Q_OBJECT
public:
    using Tab = MainTabBar::Tab;
    using enum MainTabBar::Tab;

    AppDelegate();
    ~AppDelegate() override;

    // The live application delegate, or null before one is made and after it is gone.
    static AppDelegate* shared();

    // Launch, in order: analytics, window and tabs, sign-in check, sign-out observer, network
    // observer and banner, the upload worker and the cloud button's manager, notice check,
    // call-state observers, the set-up notification, the light status bar. Also installs the
    // window's alert presenter and the input limits, and follows pushes and opened reminders.
    bool didFinishLaunching();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // Turns the application object's state changes into the three calls above.
    void followApplicationState();

    void initAnalytics();
    void initUI();
    // The older window: three tabs on the plain tab bar ("待联系", "通讯录", "我", each with
    // the "pending" picture) as the window's root, without the main stack or the custom bar.
    // Kept beside initUI, which launch uses.
    void initUIXX();
    // The tabs change through their own buttons (pressB1 to pressB4); a tapped item of the
    // plain bar asks for nothing more.
    void tabBar(TabBar*, TabBarItem*) override {}
    void checkLogin();
    // A fresh sign-in stack around the screen registered as "Login" / "LoginViewController"
    // (a plain stand-in while none is registered), with this delegate as its delegate.
    NavigationController* createLoginViewController();
    // Per-user directory, both databases (and the cloud button's picture of their queues), the
    // version check unless today's report was accepted, push registration.
    void loginSuccessNative();
    void loginSuccess() override;
    void reloginNotification();
    // The sign-out chain, on "NOTIFICATION_LOGOUT" from any screen: what the open screens hold
    // unsent is kept for the leaving salesperson, their reminders, download and notice flag go,
    // the sign-out request is sent, then logoutLogic (every screen that could hold their input
    // goes or is made anew), then the messages held for after the expiry alert show.
    void logoutPressNotify();
    // The salesperson is told their input was kept (kInputKeptNotification) where they can read
    // it: at once, or, while the expiry alert is due or shows, once it is answered.
    void followKeptInput();
    void showKeptMessages();
    void hideKeptMessages();
    // The window returns to its root (Window::returnToRoot: no overlay, presented screen or
    // pushed screen of the leaving salesperson stays) and the prompt queue's waits end, the tabs
    // are reset (the first selected, the book and the quick record renewed) and the sign-in
    // screen comes up over them.
    void logoutLogic();
    void registNetworkObserver();
    void initNoNetworkNoticeLabel();
    void networkChange(int status);
    // Makes the upload worker, then the cloud button's manager, which makes itself the
    // worker's delegate and listens for the set-up notification; its long press opens the
    // waiting records on the main stack.
    void setupManager();
    void checkIsHadUpdate();
    void initMonitorPhoneEx();
    void initMonitorPhone();
    void notifyAppSetup();

    // Push and reminders (AppDelegatePush.cpp).
    // Asks the push service for the device token; its answer registers the device.
    void registPush();
    // Keeps the token's text form (the printed "<… …>" form without "<", ">" and blanks) and
    // registers the device; an empty token is ignored.
    void didRegisterForRemoteNotificationsWithDeviceToken(const QString& deviceToken);
    // A failed registration is ignored: no token is kept and nothing is sent.
    void didFailToRegisterForRemoteNotificationsWithError(const QString&) {}
    // The push-registration service, then the API server, for the signed-in salesperson;
    // each sends nothing without a stored token or a signed-in user with an id.
    void registPushService();
    void unregistPushService();
    // A payload that reached the running app; `opened` when the user opened it from outside.
    void didReceiveRemoteNotification(const QJsonObject& payload, bool opened);
    // Acts on one payload while someone is signed in: new leads reload the pending list and
    // are announced; a new notice starts the notice check while the app is active, else opens
    // the notice and records it as read.
    void p_pushStuffWithPushMessage(const std::optional<QJsonObject>& payload, bool active);
    // A reminder's notification, delivered while the app runs (`opened` false) or opened by
    // its banner: only the signed-in salesperson's own reminders open their customer.
    void didReceiveLocalNotification(const LocalNotification& notification, bool opened);
    static QString deviceTokenText(const QString& printed);

    // The tab bar.
    void pressB1();
    void pressB2();
    void pressB3();
    void pressB4();
    void updateTabBar(BaseNavigationController* stack);
    void addRedDotForUserCenter() override;
    void cancelRedDotForUserCenter() override;
    void addRedDotForPendingMessageWithNum(qint64 count) override;
    void cancelRedDotForPendingMessage() override;
    static double caculateWidthOfRedlabelWithNum(qint64 count);
    static QString redLabelTextWithNum(qint64 count);

    Window* window() const { return window_; }
    BaseNavigationController* allNav() const { return allNav_; }
    BaseTabBarController* allTabBar() const { return allTabBar_; }
    NavigationController* loginNav() const { return loginNav_; }
    BaseNavigationController* n1() const { return stacks_[PendingTab]; }
    BaseNavigationController* n2() const { return stacks_[CustomerBookTab]; }
    BaseNavigationController* n3() const { return stacks_[UserCenterTab]; }
    BaseNavigationController* n4() const { return stacks_[QuickRecordTab]; }
    BaseNavigationController* stackOfTab(Tab tab) const { return stacks_[tab]; }
    ViewController* pending() const { return pending_; }
    Label* noNetworkLabel() const { return noNetworkBanner_ ? noNetworkBanner_->label() : nullptr; }
    View* customerTabBar() const { return tabBar_ ? tabBar_->customerTabBar() : nullptr; }
    Button* penddingBtn() const { return tabButton(PendingTab); }
    Button* customerBtn() const { return tabButton(CustomerBookTab); }
    Button* myBtn() const { return tabButton(UserCenterTab); }
    Button* kuaisujiluBtn() const { return tabButton(QuickRecordTab); }
    ImageView* redDot() const { return tabBar_ ? tabBar_->redDot() : nullptr; }
    Label* redLabel() const { return tabBar_ ? tabBar_->redLabel() : nullptr; }
    bool becomeActive() const { return becomeActive_; }

private:
    void followPushes();
    // Shows the customer's page in front, unless it is the page in front already: the search
    // closes and the page is pushed on the main stack. Then tells the lists the reminder is done.
    void openReminderCustomer(qint64 customerId);
    // Pushes `page` on the main stack where the salesperson sees it: a search laid over the
    // stack closes first.
    void showInFront(ViewController* page);
    Button* tabButton(Tab tab) const { return tabBar_ ? tabBar_->button(tab) : nullptr; }
    void openUserDatabases();
    static void closeUserDatabases();
    void resetTabsAfterLogout();

    QPointer<Window> window_;
    QPointer<BaseNavigationController> allNav_;
    QPointer<BaseTabBarController> allTabBar_;
    QPointer<NavigationController> loginNav_;
    MainTabBar::Stacks stacks_;
    QPointer<ViewController> pending_;
    QPointer<MainTabBar> tabBar_;
    QPointer<NoNetworkBanner> noNetworkBanner_;
    CallCenter* callCenterEx_ = nullptr;
    CallCenter* callCenter_ = nullptr;
    bool becomeActive_ = false;
    bool wasActive_ = false;
    // The "事件通知" alerts asking now, by the identifier of their reminder's notification.
    QHash<qint64, AlertPresenter::Withdraw> reminderAlerts_;
    // Counts sign-ins: a sign-out answer closes the databases only while no one signed in after it.
    quint64 sessionSerial_ = 0;
    // Messages of input kept that wait for the expiry alert's answer, each once.
    QStringList heldKeptMessages_;
    // Kept messages shown since the last sign-in.
    int keptMessagesShown_ = 0;
};
