#pragma once

#include <QString>

// Names of the notifications the account screens post on the default centre.

// LoginViewController signed a user in; no object.
inline const QString kLoginNotification = QStringLiteral("NOTIFICATION_LOGIN");
// A remote notification told of new pending leads; the object is its PushMessageInfo.
inline const QString kReceivedPushMessageNotification = QStringLiteral("Notification_ReceivedPushMessage");
