#include "app/AppDelegate.h"

#include "app/LoginStandInScreen.h"
#include "app/QtTranslations.h"
#include "app/TabScreens.h"
#include "app/WindowAlertPresenter.h"
#include "calendar/ReminderNotification.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/CustomerDownloadManager.h"
#include "data/sync/SessionDraft.h"
#include "data/ui/CloudManager.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/ZRPrompt.h"
#include "log/Logger.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ApplicationIconBadge.h"
#include "platform/services/CallCenter.h"
#include "platform/services/LocalNotificationBanner.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "session/DayUpdateInfo.h"
#include "session/LoginScreen.h"
#include "session/SetupManager.h"
#include "util/AppNotifications.h"

#include <QGuiApplication>

namespace {

QPointer<AppDelegate> sharedDelegate;

// Long enough to read the message of input kept once.
constexpr double kKeptMessageSeconds = 3;

} // namespace

AppDelegate::AppDelegate() {
    sharedDelegate = this;
    SetupManager::shareInstance().setTabBarMarks(this);
}

AppDelegate::~AppDelegate() {
    NotificationCenter::defaultCenter().removeObserver(this, kLogoutNotification);
    NotificationCenter::defaultCenter().removeObserver(this, kInputKeptNotification);
    if (loginNav_ && !loginNav_->parent())
        delete loginNav_;
    delete window_;
}

AppDelegate* AppDelegate::shared() {
    return sharedDelegate;
}

bool AppDelegate::didFinishLaunching() {
    QtTranslations::install();
    initAnalytics();
    Logger::shareInstance()->keepRefusals();
    initUI();
    AlertPresenter::setCurrent(std::make_shared<WindowAlertPresenter>());
    LimitInput::load();
    LocalNotificationService::sharedInstance().setHostWindow(window_);
    followPushes();
    checkLogin();
    reloginNotification();
    followKeptInput();
    registNetworkObserver();
    setupManager();
    checkIsHadUpdate();
    initMonitorPhoneEx();
    initMonitorPhone();
    notifyAppSetup();
    window_->statusBar()->setStyle(StatusBar::Style::LightContent);
    return true;
}

void AppDelegate::applicationDidBecomeActive() {
    if (!DayUpdateInfo::hadUpdateTodayByKey(DayUpdateInfo::kSetupInfoUpateTime)) {
        SetupManager::shareInstance().start();
    }
    becomeActive_ = true;
    ApplicationIconBadge::setApplicationIconBadgeNumber(0);
}

void AppDelegate::applicationDidEnterBackground() {
    becomeActive_ = false;
}

void AppDelegate::applicationWillEnterForeground() {
    NotificationCenter::defaultCenter().post(kStartStripedBarAnimationNotification);
}

void AppDelegate::followApplicationState() {
    applicationDidBecomeActive();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            if (!becomeActive_)
                applicationWillEnterForeground();
            applicationDidBecomeActive();
        } else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
            applicationDidEnterBackground();
        }
    });
}

void AppDelegate::initAnalytics() {
    AnalyticsClient::sharedInstance().start(Settings::instance().value(QStringLiteral("analytics/appKey")),
                                            BundleInfo::shortVersion());
}

void AppDelegate::initUI() {
    allTabBar_ = new BaseTabBarController;
    allNav_ = new BaseNavigationController(allTabBar_);
    allNav_->setIsCustomerPopGesture(true);

    QList<ViewController*> stacks;
    for (int tab = PendingTab; tab <= QuickRecordTab; ++tab) {
        BaseNavigationController* stack = TabScreens::makeStack(tab);
        stack->setNavigationBarHidden(true);
        stack->setIsCustomerPopGesture(false);
        stacks_[tab] = stack;
        stacks.append(stack);
    }
    pending_ = n1()->viewControllers().value(0);
    allTabBar_->tabBar()->setTitleColor(KQFlatSettings::tabBarTitle());
    allTabBar_->setViewControllers(stacks);
    tabBar_ = new MainTabBar(allTabBar_, stacks_, this);
    updateTabBar(n1());
    allTabBar_->setDelegate(this);
    allTabBar_->tabBar()->setDelegate(this);
    allNav_->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());

    window_ = new Window;
    window_->setRootViewController(allNav_);
    window_->setBackgroundColor(Qt::white);
    window_->makeKeyAndVisible();

    tabBar_->build();
}

void AppDelegate::initUIXX() {
    auto* tabs = new BaseTabBarController;
    const std::pair<Tab, QString> looks[] = {{PendingTab, QStringLiteral("待联系")},
                                             {CustomerBookTab, QStringLiteral("通讯录")},
                                             {UserCenterTab, QStringLiteral("我")}};
    QList<ViewController*> stacks;
    for (const auto& [tab, title] : looks) {
        BaseNavigationController* stack = TabScreens::makeStack(tab);
        stack->tabBarItem()->setTitle(title);
        stack->tabBarItem()->setImage(Image::named(QStringLiteral("pending")));
        stacks.append(stack);
    }
    tabs->setViewControllers(stacks);
    tabs->tabBar()->setDelegate(this);
    if (!window_) {
        window_ = new Window;
        window_->setBackgroundColor(Qt::white);
    }
    window_->setRootViewController(tabs);
    window_->makeKeyAndVisible();
}

void AppDelegate::pressB1() {
    tabBar_->selectTab(PendingTab);
}
void AppDelegate::pressB2() {
    tabBar_->selectTab(CustomerBookTab);
}
void AppDelegate::pressB3() {
    tabBar_->selectTab(UserCenterTab);
}
void AppDelegate::pressB4() {
    tabBar_->selectTab(QuickRecordTab);
}

void AppDelegate::updateTabBar(BaseNavigationController* stack) {
    tabBar_->updateTabBar(stack);
}
void AppDelegate::addRedDotForUserCenter() {
    tabBar_->addRedDotForUserCenter();
}
void AppDelegate::cancelRedDotForUserCenter() {
    tabBar_->cancelRedDotForUserCenter();
}
void AppDelegate::addRedDotForPendingMessageWithNum(qint64 count) {
    tabBar_->addRedDotForPendingMessageWithNum(count);
}
void AppDelegate::cancelRedDotForPendingMessage() {
    tabBar_->cancelRedDotForPendingMessage();
}

double AppDelegate::caculateWidthOfRedlabelWithNum(qint64 count) {
    return MainTabBar::caculateWidthOfRedlabelWithNum(count);
}

QString AppDelegate::redLabelTextWithNum(qint64 count) {
    return MainTabBar::redLabelTextWithNum(count);
}

void AppDelegate::checkLogin() {
    loginNav_ = createLoginViewController();
    if (UserInfo::User()) {
        loginSuccessNative();
        return;
    }
    allNav_->presentViewController(loginNav_, false);
}

NavigationController* AppDelegate::createLoginViewController() {
    ViewController* screen = ScreenFactory::instantiateViewController(QStringLiteral("Login"),
                                                                      QStringLiteral("LoginViewController"));
    if (!screen) {
        screen = new LoginStandInScreen;
    }
    if (auto* login = dynamic_cast<LoginScreen*>(screen)) {
        login->setDelegate(this);
    }
    return new NavigationController(screen);
}

void AppDelegate::loginSuccessNative() {
    UserInfo::createUserDirectory();
    openUserDatabases();
    // The cloud button was drawn before this user's queues could be read: records they left
    // waiting show on it now, not at the next tab switch.
    CloudManager::shareInstance()->notifyChangeState();
    // Sign-out took this user's reminders off the schedule; those still to come go back on.
    DBHelper::sharedInstance()->calendarQueueDB()->regisAllEvent();
    if (!DayUpdateInfo::hadUpdateTodayByKey(DayUpdateInfo::kSetupInfoUpateTime)) {
        SetupManager::shareInstance().updateSetupInfo();
    }
    registPush();
}

void AppDelegate::openUserDatabases() {
    // A sign-out whose answer has not come yet still holds the previous user's files open.
    closeUserDatabases();
    ++sessionSerial_;
    const QString directory = UserInfo::UserDirectory();
    DBHelper::sharedInstance()->Open(directory);
    DBHelperCustomerBook::sharedInstance()->Open(directory);
    // A pass that found nobody signed in stopped the timer: what this salesperson left waiting
    // goes now, not at the next tap or change of network.
    CloudManager::shareInstance()->pressWhenRecordsWait();
}

void AppDelegate::closeUserDatabases() {
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
}

void AppDelegate::loginSuccess() {
    hideKeptMessages();
    allNav_->dismissViewControllerAnimated(true, guarded(this, [this] {
                                               loginSuccessNative();
                                               TabScreens::reloadPendingLeads(pending_);
                                           }));
}

void AppDelegate::reloginNotification() {
    NotificationCenter::defaultCenter().addObserver(this, kLogoutNotification,
                                                    [this](const Notification&) { logoutPressNotify(); });
}

void AppDelegate::followKeptInput() {
    NotificationCenter::defaultCenter().addObserver(this, kInputKeptNotification, [this](const Notification& note) {
        const QString message = note.object.toString();
        if (!heldKeptMessages_.contains(message)) {
            heldKeptMessages_.append(message);
        }
        // The session's refusal raises the expiry alert over the screens; its answer signs out
        // and brings the sign-in screen, where the message can be read.
        const bool signInScreenShows = loginNav_ && loginNav_->presentingViewController();
        if (signInScreenShows || !RKSHttpRequestClient::isSessionEnding()) {
            showKeptMessages();
        }
    });
}

void AppDelegate::showKeptMessages() {
    for (const QString& message : std::exchange(heldKeptMessages_, {})) {
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kKeptMessageSeconds, message);
        ++keptMessagesShown_;
    }
}

void AppDelegate::hideKeptMessages() {
    // They speak to the salesperson whose session ended: whoever signs in next, a colleague
    // perhaps, does not find them over their first screen.
    for (; keptMessagesShown_ > 0; --keptMessagesShown_) {
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
    }
}

void AppDelegate::logoutPressNotify() {
    // Before any screen goes: what they hold unsent stays the leaving salesperson's.
    SessionDraft::keepOpenScreens(false);
    const auto user = UserInfo::User();
    if (user && user->userId) {
        ReminderNotification::cancelAllForUser(*user->userId);
    }
    // A reminder's banner names the leaving salesperson's customer.
    if (LocalNotificationBanner* banner = LocalNotificationService::sharedInstance().banner()) {
        banner->dismiss();
    }
    // Its alerts go with the window's return to its root.
    reminderAlerts_.clear();
    // The download under way is the leaving user's; it ends here so that its place is free for
    // the next user's first download.
    CustomerDownloadManager::shareInstance()->cancelDownload();
    SetupManager::shareInstance().forgetUser();
    // Tied to the session it ends: once someone signed in after it, the answer leaves the
    // databases to that session.
    const quint64 endingSession = sessionSerial_;
    auto closeIfStillEnded = guarded(this, [this, endingSession] {
        if (sessionSerial_ == endingSession) {
            closeUserDatabases();
        }
    });
    auto finish = [closeIfStillEnded](const char* line) {
        qInfo("%s", line);
        closeIfStillEnded();
    };
    RKSHttpRequestLogin::logoutForUser(
        user, [finish](const MResponseObj&) { finish("登出成功"); },
        [finish](const QString&) { finish("登出失败"); });
    logoutLogic();
    showKeptMessages();
}

void AppDelegate::logoutLogic() {
    // Nothing of the salesperson who leaves stays in the window: every overlay and every
    // presented screen goes and every stack is back at its root before the sign-in screen comes
    // up. The screens let go are deleted, so the answers still due to them are dropped.
    window_->returnToRoot();
    // A wait a screen let go had shown would stay over the next session, and every prompt after
    // it would queue behind it.
    ZRPrompt::shareInstance().endWaits();
    if (loginNav_ && !loginNav_->presentingViewController()) {
        loginNav_->deleteLater();
    }
    resetTabsAfterLogout();
    loginNav_ = createLoginViewController();
    allNav_->presentViewController(loginNav_, true);
}

void AppDelegate::resetTabsAfterLogout() {
    pressB1();
    allTabBar_->navigationItem()->setTitleView(
        CommonControl().createTitleViewWithName(QStringLiteral("待联系")));
    TabScreens::renewRoot(n2(), CustomerBookTab);
    TabScreens::renewRoot(n4(), QuickRecordTab);
}

void AppDelegate::registNetworkObserver() {
    NotificationCenter::defaultCenter().addObserver(this, kNetStatusNotification,
                                                    [this](const Notification& note) {
                                                        bool isNumber = false;
                                                        const int status = note.object.toInt(&isNumber);
                                                        if (isNumber)
                                                            networkChange(status);
                                                    });
    initNoNetworkNoticeLabel();
}

void AppDelegate::initNoNetworkNoticeLabel() {
    if (!noNetworkBanner_) {
        noNetworkBanner_ = new NoNetworkBanner(allNav_, this);
    }
}

void AppDelegate::networkChange(int status) {
    if (noNetworkBanner_) {
        noNetworkBanner_->networkChange(status);
    }
}

void AppDelegate::setupManager() {
    AsynQueueManagerStrategyA::shareInstance();
    CloudManager::shareInstance()->setWaitingListStack(allNav_);
}

void AppDelegate::checkIsHadUpdate() {
    SetupManager::shareInstance().updateSystemNoticeIsHadUpdate();
}

void AppDelegate::initMonitorPhoneEx() {
    callCenterEx_ = new CallCenter(this);
    callCenterEx_->setCallEventHandler(
        [](CallCenter::CallState state) { qInfo("%sEx", qPrintable(CallCenter::stateName(state))); });
}

void AppDelegate::initMonitorPhone() {
    callCenter_ = new CallCenter(this);
    callCenter_->setCallEventHandler(
        [](CallCenter::CallState state) { qInfo("%s", qPrintable(CallCenter::stateName(state))); });
}

void AppDelegate::notifyAppSetup() {
    NotificationCenter::defaultCenter().post(kAppSetupNotification);
}
