#pragma once

#include <QString>

// Names of the notifications posted when a customer's reminders change, each with the
// customer id as a number for its object.

// The reminder editor saved a reminder.
inline const QString kCalendarAddNotifyNotification = QStringLiteral("kNotification_CalendarAddNotify");
// A reminder was deleted, or an opened reminder notification was handled.
inline const QString kCalendarDeleteNotifyNotification = QStringLiteral("kNotification_CalendarDeleteNotify");
