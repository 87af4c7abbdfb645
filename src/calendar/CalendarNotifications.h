#pragma once

#include <QString>

// Names of the notifications the reminder screens post on the default centre. Their object is
// the customer's id as a 64-bit integer, so the customer lists can refresh that customer.

// AddCalendarController stored a reminder.
inline const QString kCalendarAddNotification = QStringLiteral("kNotification_CalendarAddNotify");
// A reminder was deleted, or an opened reminder notification was handled.
inline const QString kCalendarDeleteNotification = QStringLiteral("kNotification_CalendarDeleteNotify");
