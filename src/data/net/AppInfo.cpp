/*
 * Keeps no state of its own: the version is asked of the bundle, and the device token goes through
 * UserDefaultOperation, an absent one read as empty text.
 */
#include "data/net/AppInfo.h"

#include "data/net/UserDefaultOperation.h"
#include "platform/foundation/BundleInfo.h"

QString AppInfo::AppName() { return QStringLiteral("dealer"); }
QString AppInfo::AppVersion() { return BundleInfo::version(); }
void AppInfo::updateDeviceToken(const std::optional<QString>& token) { UserDefaultOperation::saveDeviceToken(token); }
QString AppInfo::DeviceToken() { return UserDefaultOperation::deviceToken().value_or(QString("")); }
