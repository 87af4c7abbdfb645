/*
 * Builds the registration path from PushInfo and AppInfo values plus the caller's token and user
 * id, then escapes the finished text.
 */
#include "data/net/PushRegistrationQuery.h"

#include "account/PushInfo.h"
#include "data/net/AppInfo.h"
#include "util/StringAdditions.h"

QString PushRegistrationQuery::path(const QString& action, bool withUniqueDevice, const QString& deviceToken,
                                    qint64 userId) {
    // One arg() call fills all seven places in a single pass, so a "%1" inside a token or device
    // name is not taken for a place to fill.
    QString query =
        QStringLiteral("%1?appId=%2&deviceType=%3&deviceToken=%4&deviceName=%5&userId=%6&formal=%7")
            .arg(action, PushInfo::kPushAppID(), PushInfo::kPushDeviceType(), deviceToken, deviceName(),
                 QString::number(userId), PushInfo::PushFormat());
    if (withUniqueDevice) {
        query += "&uniqueDevice=" + PushInfo::UniqueDevice();
    }
    // Escaping comes last so that it covers the added uniqueDevice part too.
    return StringAdditions::percentEscaped(query);
}

QString PushRegistrationQuery::deviceName() {
    return PushInfo::kPushDeviceNameWithAppName(AppInfo::AppName(), AppInfo::AppVersion());
}
