#pragma once

#include <QString>

// Names of the notifications the network layer posts on the default centre.

// The server no longer accepts the session: RKSHttpRequestClient posts it, without an object,
// when its session-expired alert is confirmed, and the app signs out.
inline const QString kLogoutNotification = QStringLiteral("NOTIFICATION_LOGOUT");
// The server refused the session signed in now (-200), before its expiry alert shows and while
// its salesperson is still signed in: RKSHttpRequestClient posts it once per session, without an
// object.
inline const QString kSessionRefusedNotification = QStringLiteral("NOTIFICATION_SESSION_REFUSED");
// APPClient's reachability changed; ZRHttpClient posts the new status (0, 1 or 2) as the object.
inline const QString kNetStatusNotification = QStringLiteral("Notification_NetStatusChanged");
// A purchase code was accepted: RKSHttpRequestDeal posts it for a code read from a QR code, the
// purchase-code form for a code typed in; without an object.
inline const QString kCodeVertifySuccessNotification = QStringLiteral("kNotifycation_CodeVertifySuccess");
