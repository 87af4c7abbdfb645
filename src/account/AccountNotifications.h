#pragma once

#include <QString>

// Names of the notifications the account screens post on the default centre.

// LoginViewController signed a user in; no object.
inline const QString kLoginNotification = QStringLiteral("NOTIFICATION_LOGIN");
// A push of new pending leads (type 209) arrived while a user is signed in; the object is the
// received push record.
inline const QString kReceivedPushMessageNotification = QStringLiteral("Notification_ReceivedPushMessage");
