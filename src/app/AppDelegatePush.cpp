// The push and reminder operations of AppDelegate: registering the device for remote
// notifications, dispatching their payloads, and opening the customer of a reminder.

#include "app/AppDelegate.h"

#include "account/AccountNotifications.h"
#include "account/PushMessageInfo.h"
#include "account/SystemNoticeViewController.h"
#include "calendar/CalendarNotifications.h"
#include "calendar/ReminderNotification.h"
#include "customers/SearchBar.h"
#include "data/net/AppInfo.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/SystemNoticeHistoryDB.h"
#include "detail/CustomerDetail.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/PushService.h"
#include "platform/ui/AlertPresenter.h"
#include "session/SetupManager.h"

#include <QRegularExpression>

namespace {

// The customer's page opened from a reminder.
ViewController* reminderCustomerScreen(qint64 customerId) {
    return CustomerDetail::fromReminder(customerId);
}

// The page the salesperson sees: the customer's window of the search while one is open, none
// while the search's results cover the main stack, else what the main stack shows.
ViewController* pageInFront(NavigationController* mainStack) {
    if (SearchBar* search = SearchBar::searching()) {
        SearchDetailWindow* window = search->window();
        return window ? window->detailNavi()->topViewController() : nullptr;
    }
    return mainStack->visibleViewController();
}

bool showsCustomer(ViewController* page, qint64 customerId) {
    const auto* customer = qobject_cast<CustomerDetail*>(page);
    return customer && customer->customerDetailEntity().cid == customerId;
}

} // namespace

void AppDelegate::followPushes() {
    PushService::sharedInstance().setRemoteNotificationHandler(
        this,
        [this](const QJsonObject& payload, bool opened) { didReceiveRemoteNotification(payload, opened); });
    LocalNotificationService& reminders = LocalNotificationService::sharedInstance();
    connect(
        &reminders, &LocalNotificationService::localNotificationReceived, this,
        [this](const LocalNotification& notification) { didReceiveLocalNotification(notification, false); });
    connect(
        &reminders, &LocalNotificationService::localNotificationOpened, this,
        [this](const LocalNotification& notification) { didReceiveLocalNotification(notification, true); });
}

void AppDelegate::registPush() {
    PushService::sharedInstance().registerForRemoteNotifications(
        this, [this](const QString& token) { didRegisterForRemoteNotificationsWithDeviceToken(token); });
}

QString AppDelegate::deviceTokenText(const QString& printed) {
    static const QRegularExpression decoration(QStringLiteral("[<> ]"));
    return QString(printed).remove(decoration);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QString& deviceToken) {
    const QString token = deviceTokenText(deviceToken);
    if (token.isEmpty()) {
        return;
    }
    AppInfo::updateDeviceToken(token);
    registPushService();
}

void AppDelegate::registPushService() {
    const std::optional<MUserInfo> user = UserInfo::User();
    RKSHttpRequestLogin::registPushForUser(user, nullptr);
    RKSHttpRequestLogin::updateDeviceTokenForUser(user);
}

void AppDelegate::unregistPushService() {
    RKSHttpRequestLogin::unRegistPushForUser(UserInfo::User(), nullptr);
}

void AppDelegate::didReceiveRemoteNotification(const QJsonObject& payload, bool opened) {
    p_pushStuffWithPushMessage(payload, becomeActive_ && !opened);
}

void AppDelegate::p_pushStuffWithPushMessage(const std::optional<QJsonObject>& payload, bool active) {
    if (!payload || !UserInfo::User()) {
        return;
    }
    const PushMessageInfo info = PushMessageInfo::initWithDic(*payload);
    if (info.messageType == PushMessageInfo::kNewPendingLeads) {
        // The pending-leads tab reloads on this notification.
        NotificationCenter::defaultCenter().post(kReceivedPushMessageNotification, QVariant::fromValue(info));
    } else if (info.messageType == PushMessageInfo::kNewSystemNotice) {
        if (active) {
            SetupManager::shareInstance().updateSystemNoticeIsHadUpdate();
            return;
        }
        showInFront(new SystemNoticeViewController(info.nid));
        DBHelper::sharedInstance()->systemNoticeDB()->addEvent(info.nid, QString(), std::nullopt, nullptr,
                                                               nullptr);
    }
}

void AppDelegate::didReceiveLocalNotification(const LocalNotification& notification, bool opened) {
    const std::optional<MUserInfo> user = UserInfo::User();
    const std::optional<qint64> customer =
        ReminderNotification::customerToOpen(notification, user ? user->userId : std::nullopt);
    if (!customer) {
        return;
    }
    const qint64 identifier = notification.identifier;
    if (opened) {
        // Opened on the desktop while its alert asked in the window: the alert has nothing
        // left to ask.
        if (const AlertPresenter::Withdraw withdraw = reminderAlerts_.take(identifier)) {
            withdraw();
        }
        openReminderCustomer(*customer);
        return;
    }
    // Delivered while the app is in the background, the banner stands for the system's notice
    // and opens the customer when pressed. In the app, the alert asks instead.
    if (!becomeActive_) {
        return;
    }
    LocalNotificationService& reminders = LocalNotificationService::sharedInstance();
    if (LocalNotificationBanner* banner = reminders.banner()) {
        banner->dismiss();
    }
    reminderAlerts_.insert(
        identifier, AlertPresenter::current()->show(
                        {QStringLiteral("事件通知"),
                         notification.alertBody,
                         {QStringLiteral("取消"), QStringLiteral("确定")}},
                        guarded(this, [this, &reminders, identifier, id = *customer](int buttonIndex) {
                            // Answered here, the reminder's notice on the desktop opens nothing more.
                            reminderAlerts_.remove(identifier);
                            reminders.answered(identifier);
                            if (buttonIndex == 1)
                                openReminderCustomer(id);
                        })));
}

void AppDelegate::openReminderCustomer(qint64 customerId) {
    if (!showsCustomer(pageInFront(allNav_), customerId)) {
        showInFront(reminderCustomerScreen(customerId));
    }
    NotificationCenter::defaultCenter().post(kCalendarDeleteNotification, customerId);
}

void AppDelegate::showInFront(ViewController* page) {
    // A page pushed under the search would stay unseen until the search closes, and then take
    // the tap meant for the tab bar: the search closes first.
    if (SearchBar* search = SearchBar::searching()) {
        search->closeAtOnce();
    }
    allNav_->setNavigationBarHidden(false);
    allNav_->pushViewController(page, true);
}
