#pragma once

#include "platform/services/LocalNotification.h"

#include <QString>

#include <optional>

class CalendarEventData;

// The local notification of a reminder: it fires once at the alert time, shows the alert
// text with the action "打开" and the default sound, and carries "NotificationID" (the
// reminder's row id), "cId" (the customer) and "sId" (the salesperson who set it).
//
// Row ids are only unique within one user's database, so a reminder's notification is found
// by its row id together with its salesperson: one user's cancel never reaches another's.
class ReminderNotification {
public:
    static const QString kNotificationID;
    static const QString kCustomerID;
    static const QString kSellerID;

    static LocalNotification make(const CalendarEventData& event);
    // Unless its offset is "无" and while its alert time is strictly later than now.
    static bool needsNotification(const CalendarEventData& event);

    // Schedules the reminder's notification when it needs one. True when scheduled.
    static bool schedule(const CalendarEventData& event);
    // Cancels the first scheduled notification of the reminder, in fire order; false when it
    // has none (it fired, or never had one).
    static bool cancel(const CalendarEventData& event);
    // Cancels every scheduled notification of the reminder; answers how many.
    static qsizetype cancelAll(const CalendarEventData& event);
    static bool isScheduled(const CalendarEventData& event);

    // At sign-out: cancels every pending reminder notification of that salesperson.
    static qsizetype cancelAllForUser(qint64 sellerID);

    // The customer to open for an opened notification: nothing when it is not a reminder's,
    // when nobody is signed in, or when it belongs to another salesperson than the one
    // signed in.
    static std::optional<qint64> customerToOpen(const LocalNotification& notification,
                                                std::optional<qint64> signedInUserID);

private:
    static bool isOf(const LocalNotification& notification, const CalendarEventData& event);
    static std::optional<qint64> integerOf(const LocalNotification& notification, const QString& key);
};
