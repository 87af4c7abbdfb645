#include "calendar/ReminderNotification.h"

#include "calendar/CalendarEventData.h"
#include "calendar/NoticeOffset.h"
#include "platform/services/LocalNotificationService.h"

#include <algorithm>

const QString ReminderNotification::kNotificationID = QStringLiteral("NotificationID");
const QString ReminderNotification::kCustomerID = QStringLiteral("cId");
const QString ReminderNotification::kSellerID = QStringLiteral("sId");

LocalNotification ReminderNotification::make(const CalendarEventData& event) {
    LocalNotification notification;
    notification.fireDate = NoticeOffset::dateOfMinuteText(event.timefinal);
    notification.alertBody = NoticeOffset::getAlertBody(event);
    notification.alertAction = QStringLiteral("打开");
    notification.hasAction = true;
    notification.playsDefaultSound = true;
    notification.userInfo =
        QJsonObject{{kNotificationID, event.ID}, {kCustomerID, event.clientID}, {kSellerID, event.sellerID}};
    return notification;
}

bool ReminderNotification::needsNotification(const CalendarEventData& event) {
    return NoticeOffset::needsNotification(event.timeoffset, NoticeOffset::dateOfMinuteText(event.timefinal));
}

bool ReminderNotification::schedule(const CalendarEventData& event) {
    if (!needsNotification(event)) {
        return false;
    }
    LocalNotificationService::sharedInstance().scheduleLocalNotification(make(event));
    return true;
}

bool ReminderNotification::cancel(const CalendarEventData& event) {
    LocalNotificationService& service = LocalNotificationService::sharedInstance();
    for (const LocalNotification& notification : service.scheduledLocalNotifications()) {
        if (isOf(notification, event)) {
            return service.cancelLocalNotification(notification.identifier);
        }
    }
    return false;
}

qsizetype ReminderNotification::cancelAll(const CalendarEventData& event) {
    return LocalNotificationService::sharedInstance().cancelLocalNotifications(
        [&event](const LocalNotification& notification) { return isOf(notification, event); });
}

bool ReminderNotification::isScheduled(const CalendarEventData& event) {
    const QList<LocalNotification> scheduled =
        LocalNotificationService::sharedInstance().scheduledLocalNotifications();
    return std::any_of(scheduled.begin(), scheduled.end(),
                       [&event](const LocalNotification& notification) { return isOf(notification, event); });
}

qsizetype ReminderNotification::cancelAllForUser(qint64 sellerID) {
    return LocalNotificationService::sharedInstance().cancelLocalNotifications(
        [sellerID](const LocalNotification& notification) {
            return integerOf(notification, kNotificationID) && integerOf(notification, kSellerID) == sellerID;
        });
}

std::optional<qint64> ReminderNotification::customerToOpen(const LocalNotification& notification,
                                                           std::optional<qint64> signedInUserID) {
    if (!signedInUserID || !integerOf(notification, kNotificationID) ||
        integerOf(notification, kSellerID) != signedInUserID) {
        return std::nullopt;
    }
    return integerOf(notification, kCustomerID);
}

bool ReminderNotification::isOf(const LocalNotification& notification, const CalendarEventData& event) {
    return integerOf(notification, kNotificationID) == event.ID &&
           integerOf(notification, kSellerID) == event.sellerID;
}

std::optional<qint64> ReminderNotification::integerOf(const LocalNotification& notification,
                                                      const QString& key) {
    const QJsonValue value = notification.userInfo.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return value.toInteger();
}
