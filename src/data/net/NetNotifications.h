#pragma once

#include <QString>

// Names of the notifications the network layer posts on the default centre.

// The server no longer accepts the session: RKSHttpRequestClient posts it, without an object,
// when its session-expired alert is confirmed, and the app signs out.
inline const QString kLogoutNotification = QStringLiteral("NOTIFICATION_LOGOUT");
// APPClient's reachability changed; ZRHttpClient posts the new status (0, 1 or 2) as the object.
inline const QString kNetStatusNotification = QStringLiteral("Notification_NetStatusChanged");
// A purchase code was accepted: RKSHttpRequestDeal posts it for a code read from a QR code, the
// purchase-code form for a code typed in; without an object.
inline const QString kCodeVertifySuccessNotification = QStringLiteral("kNotifycation_CodeVertifySuccess");
