/*
 * Puts together the push-registration strings from the signed-in user, the settings and the
 * system.
 */
#include "account/PushInfo.h"

#include "data/net/UserInfo.h"
#include "platform/foundation/Settings.h"

#include <QSysInfo>

QString PushInfo::PushID() {
    const auto user = UserInfo::User();
    // A user whose phone is null gives the same text as no user at all.
    return "b" + (user && !user->userPhone.isNull() ? user->userPhone : QStringLiteral("(null)"));
}

QString PushInfo::kPushAppID() {
    return Settings::instance().value(QStringLiteral("push/appId"));
}

QString PushInfo::kPushDeviceNameWithAppName(const QString& appName, const QString& appVersion) {
    // One arg() call fills the four places together, so a "%1" inside a name stays as it is.
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(QSysInfo::productType(), QSysInfo::productVersion(), appName, appVersion);
}
