#pragma once

#include <QString>

// Names of the notifications the reminder screens post on the default centre.

// A reminder was saved; the object is the customer id as a number.
inline const QString kCalendarAddNotification = QStringLiteral("kNotification_CalendarAddNotify");
// A reminder was deleted, or an opened reminder notification was handled; the object is the
// customer id as a number.
inline const QString kCalendarDeleteNotification = QStringLiteral("kNotification_CalendarDeleteNotify");
