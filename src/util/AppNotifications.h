#pragma once

#include <QString>

// Names of the notifications the app posts on the default centre, none with an object.
// Kept among the leaf helpers so that every floor may listen for them.

// AppDelegate has finished starting the app.
inline const QString kAppSetupNotification = QStringLiteral("kNotification_AppSetup");
// AppDelegate asks the screens to start their striped bar animation.
inline const QString kStartStripedBarAnimationNotification =
    QStringLiteral("Notification_StartStripedBarAnimation");
// SetupManager: the "new system notices" mark may have changed.
inline const QString kIMUnreadChangedNotification = QStringLiteral("Notification_IMUnreadChanged");
// SetupManager: the "new app version" mark may have changed.
inline const QString kIMUnreadChangedMoreNotification = QStringLiteral("Notification_IMUnreadChangedMore");
