#include "shell/app/AppDelegate.h"

#include "calendar/ReminderNotification.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/ui/CloudManager.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/net/RKSHttpRequest.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/CallCenter.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/PushService.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"
#include "data/net/AppInfo.h"
#include "shell/base/BaseTabBarController.h"
#include "shell/base/CommonControl.h"
#include "shell/app/DayUpdateInfo.h"
#include "shell/style/KQFlatSettings.h"
#include "shell/widgets/LimitInput.h"
#include "shell/app/LoginScreen.h"
#include "shell/app/LoginStandInScreen.h"
#include "shell/util/ReportManager.h"
#include "shell/app/SetupManager.h"
#include "shell/app/TabScreens.h"
#include "shell/app/WindowAlertPresenter.h"

#include <QGuiApplication>

namespace {

QPointer<AppDelegate> sharedDelegate;

struct TabLook {
    const char* consoleLine;
    QString title;
    QString image;
    QString selectedImage;
    void (*report)();
};

const TabLook& tabLook(int tab) {
    static const TabLook looks[] = {
        {"B1", QStringLiteral("待联系"), QStringLiteral("Pending"), QStringLiteral("PendingB"), &ReportManager::r_Click_PendingTab},
        {"B2", QStringLiteral("我的客户"), QStringLiteral("CustomerBook"), QStringLiteral("CustomerBookB"),
         &ReportManager::r_Click_MCTab},
        {"B3", QStringLiteral("我的"), QStringLiteral("My"), QStringLiteral("MyB"), &ReportManager::r_clickMoreTab},
        {"B4", QString(), QStringLiteral("add_btn"), QStringLiteral("add_btn_on"), &ReportManager::r_Click_Add_TableBar},
    };
    return looks[tab];
}

constexpr double kCustomBarHeight = 60;
constexpr double kQuickRecordSize = 50;
const QString kLogoutNotification = QStringLiteral("NOTIFICATION_LOGOUT");
const QString kNetStatusNotification = QStringLiteral("Notification_NetStatusChanged");

} // namespace

AppDelegate::AppDelegate() { sharedDelegate = this; }

AppDelegate::~AppDelegate() {
    NotificationCenter::defaultCenter().removeObserver(this, kLogoutNotification);
    if (noNetworkLabel_ && !noNetworkLabel_->parentWidget()) delete noNetworkLabel_;
    if (loginNav_ && !loginNav_->parent()) delete loginNav_;
    delete window_;
}

AppDelegate* AppDelegate::shared() { return sharedDelegate; }

bool AppDelegate::didFinishLaunching() {
    initAnalytics();
    initUI();
    AlertPresenter::setCurrent(std::make_shared<WindowAlertPresenter>());
    LimitInput::sharedInstance().startObserving();
    LocalNotificationService::sharedInstance().setHostWindow(window_);
    checkLogin();
    reloginNotification();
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
}

void AppDelegate::applicationDidEnterBackground() { becomeActive_ = false; }

void AppDelegate::applicationWillEnterForeground() {
    NotificationCenter::defaultCenter().post(QStringLiteral("Notification_StartStripedBarAnimation"));
}

void AppDelegate::followApplicationState() {
    applicationDidBecomeActive();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            if (!becomeActive_) applicationWillEnterForeground();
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
    updateTabBar(n1());
    allTabBar_->setDelegate(this);
    allNav_->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());

    window_ = new Window;
    window_->setRootViewController(allNav_);
    window_->setBackgroundColor(Qt::white);
    window_->makeKeyAndVisible();

    buildCustomTabBar();
}

void AppDelegate::buildCustomTabBar() {
    TabBar* bar = allTabBar_->tabBar();
    allTabBar_->setTabBarHidden(false);
    auto* custom = new View(QRectF(0, 0, bar->bounds().width(), kCustomBarHeight));
    custom->setBackgroundColor(Qt::transparent);
    custom->setAutoresizingMask(View::FlexibleWidth);
    customerTabBar_ = custom;

    auto* line = new View(QRectF(0, 0, custom->bounds().width(), 1));
    line->setBackgroundColor(KQFlatSettings::tabBarLine());
    custom->addSubview(line);

    const double third = custom->bounds().width() / 3;
    for (int tab = PendingTab; tab <= UserCenterTab; ++tab) {
        Button* button = makeTabButton(Tab(tab));
        button->setTitle(tabLook(tab).title);
        button->setTitleColor(KQFlatSettings::tabButtonTitle());
        button->titleLabel()->setFont(KQFlatSettings::tabButtonFont());
        button->setBackgroundColor(Qt::white);
        button->setFrame(QRectF(third * tab, 1, third, kCustomBarHeight));
        const double side = (third - button->currentImage().size().width()) / 2;
        button->setImageEdgeInsets(EdgeInsets{0, side, 20, side});
        button->setTitleEdgeInsets(tab == CustomerBookTab ? EdgeInsets{5, 0, -10, 20} : EdgeInsets{5, 5, -10, 22});
        custom->addSubview(button);
    }
    buttons_[PendingTab]->setImage(Image::named(tabLook(PendingTab).selectedImage));
    bar->addSubview(custom);

    // The quick-record tab has no place among the three buttons: its button is raised above
    // the bar's right end, over the page.
    Button* quick = makeTabButton(QuickRecordTab);
    quick->setImage(Image::named(tabLook(QuickRecordTab).selectedImage), Control::Highlighted);
    const QRectF barFrame = bar->frame();
    quick->setFrame(QRectF(barFrame.right() - kQuickRecordSize - 7, barFrame.top() - kQuickRecordSize - 7,
                           kQuickRecordSize, kQuickRecordSize));
    quick->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    allTabBar_->view()->addSubview(quick);
}

Button* AppDelegate::makeTabButton(Tab tab) {
    auto* button = new Button;
    button->setImage(Image::named(tabLook(tab).image));
    connect(button, &Control::touchUpInside, this, [this, tab] { selectTab(tab); });
    buttons_[tab] = button;
    return button;
}

void AppDelegate::pressB1() { selectTab(PendingTab); }
void AppDelegate::pressB2() { selectTab(CustomerBookTab); }
void AppDelegate::pressB3() { selectTab(UserCenterTab); }
void AppDelegate::pressB4() { selectTab(QuickRecordTab); }

void AppDelegate::selectTab(Tab tab) {
    qInfo("%s", tabLook(tab).consoleLine);
    allTabBar_->setSelectedIndex(tab);
    for (int other = PendingTab; other <= QuickRecordTab; ++other) {
        if (buttons_[other]) {
            const TabLook& look = tabLook(other);
            buttons_[other]->setImage(Image::named(other == tab ? look.selectedImage : look.image));
        }
    }
    updateTabBar(stacks_[tab]);
    tabLook(tab).report();
}

void AppDelegate::updateTabBar(BaseNavigationController* stack) {
    if (!stack) {
        return;
    }
    NavigationItem* item = allTabBar_->navigationItem();
    item->setTitleView(stack->createTitleView());
    item->setLeftBarButtonItem(stack->createLeftButton());
    item->setRightBarButtonItem(stack->createRightButton());
    item->setBackBarButtonItem(stack->createBackButton());
}

void AppDelegate::addRedDotForUserCenter() {
    Button* my = myBtn();
    auto* dot = new ImageView(Image::named(QStringLiteral("dian")));
    dot->setFrame(QRectF(my->frame().right() - 0.43 * my->frame().width(), 10, 8, 8));
    cancelRedDotForUserCenter();
    redDot_ = dot;
    allTabBar_->tabBar()->addSubview(dot);
}

void AppDelegate::cancelRedDotForUserCenter() {
    if (redDot_) {
        redDot_->removeFromSuperview();
        delete redDot_;
    }
}

void AppDelegate::addRedDotForPendingMessageWithNum(qint64 count) {
    cancelRedDotForPendingMessage();
    const double screenWidth = window_->bounds().width();
    auto* label = new Label(QRectF(screenWidth / 6 + 3, 6, caculateWidthOfRedlabelWithNum(count), 14));
    label->setBackgroundColor(Qt::red);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(KQFlatSettings::badgeFont());
    label->setCornerRadius(7);
    label->setClipsToBounds(true);
    label->setText(redLabelTextWithNum(count));
    redLabel_ = label;
    allTabBar_->tabBar()->addSubview(label);
}

void AppDelegate::cancelRedDotForPendingMessage() {
    if (redLabel_) {
        redLabel_->removeFromSuperview();
        delete redLabel_;
    }
}

double AppDelegate::caculateWidthOfRedlabelWithNum(qint64 count) {
    if (count >= -9 && count <= 9) return 14;
    if (count >= -99 && count <= 99) return 18;
    return 23;
}

QString AppDelegate::redLabelTextWithNum(qint64 count) {
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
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
    ViewController* screen =
        ScreenFactory::instantiateViewController(QStringLiteral("Login"), QStringLiteral("LoginViewController"));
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
}

void AppDelegate::closeUserDatabases() {
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
}

void AppDelegate::loginSuccess() {
    QPointer<AppDelegate> self(this);
    allNav_->dismissViewControllerAnimated(true, [self] {
        if (!self) return;
        self->loginSuccessNative();
        TabScreens::reloadPendingLeads(self->pending_);
    });
}

void AppDelegate::reloginNotification() {
    NotificationCenter::defaultCenter().addObserver(this, kLogoutNotification,
                                                    [this](const Notification&) { logoutPressNotify(); });
}

void AppDelegate::logoutPressNotify() {
    const auto user = UserInfo::User();
    if (user && user->userId) {
        ReminderNotification::cancelAllForUser(*user->userId);
    }
    // Tied to the session it ends: once someone signed in after it, the answer leaves the
    // databases to that session.
    const quint64 endingSession = sessionSerial_;
    QPointer<AppDelegate> self(this);
    auto finish = [self, endingSession](const char* line) {
        qInfo("%s", line);
        if (self && self->sessionSerial_ == endingSession) {
            closeUserDatabases();
        }
    };
    RKSHttpRequest::logoutForUser(
        user, [finish](const MResponseObj&) { finish("登出成功"); }, [finish](const QString&) { finish("登出失败"); });
    logoutLogic();
}

void AppDelegate::logoutLogic() {
    if (loginNav_ && !loginNav_->presentingViewController()) {
        loginNav_->deleteLater();
    }
    if (allNav_->presentedViewController()) {
        allNav_->dismissViewControllerAnimated(false);
    }
    loginNav_ = createLoginViewController();
    QPointer<AppDelegate> self(this);
    allNav_->presentViewController(loginNav_, true, [self] {
        if (self) self->resetTabsAfterLogout();
    });
}

void AppDelegate::resetTabsAfterLogout() {
    pressB1();
    allTabBar_->navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("待联系")));
    TabScreens::renewRoot(n2(), CustomerBookTab);
    TabScreens::renewRoot(n4(), QuickRecordTab);
}

void AppDelegate::registNetworkObserver() {
    NotificationCenter::defaultCenter().addObserver(this, kNetStatusNotification, [this](const Notification& note) {
        bool isNumber = false;
        const int status = note.object.toInt(&isNumber);
        if (isNumber) networkChange(status);
    });
    initNoNetworkNoticeLabel();
}

void AppDelegate::initNoNetworkNoticeLabel() {
    if (noNetworkLabel_) {
        return;
    }
    const QRectF bar = allNav_->navigationBar()->frame();
    auto* label = new Label(QRectF(0, bar.bottom(), window_->bounds().width(), 25));
    label->setBackgroundColor(KQFlatSettings::bannerBackground());
    label->setText(QStringLiteral("网络已断开，建议切换至wifi环境"));
    label->setFont(KQFlatSettings::bannerFont());
    label->setTextColor(KQFlatSettings::bannerText());
    label->setTextAlignment(Qt::AlignCenter);
    noNetworkLabel_ = label;
}

void AppDelegate::networkChange(int status) {
    Label* label = noNetworkLabel_;
    if (!label) {
        return;
    }
    if (status == 0) {
        allNav_->navigationBar()->superview()->addSubview(label);
        label->setAlpha(0);
        Animator::animate(1.0, [label] { label->setAlpha(1); });
    } else if (status == 1 || status == 2) {
        QPointer<Label> fading(label);
        Animator::animate(
            0.8, [label] { label->setAlpha(0); },
            [fading](bool finished) {
                if (finished && fading) fading->removeFromSuperview();
            });
    }
}

void AppDelegate::setupManager() {
    AsynQueueManagerStrategyA::shareInstance();
    CloudManager::shareInstance();
}

void AppDelegate::checkIsHadUpdate() { SetupManager::shareInstance().updateSystemNoticeIsHadUpdate(); }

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

void AppDelegate::notifyAppSetup() { NotificationCenter::defaultCenter().post(QStringLiteral("kNotification_AppSetup")); }

void AppDelegate::registPush() {
    PushService::sharedInstance().registerForRemoteNotifications(this, [](const QString& token) {
        AppInfo::updateDeviceToken(token);
        RKSHttpRequest::registPushForUser(UserInfo::User(), {});
    });
}
