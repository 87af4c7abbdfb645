#pragma once

#include <QString>

// The values the push-registration service knows this app and device by.
class PushInfo {
public:
    // "b" + the signed-in user's phone; "b(null)" with nobody signed in, as the server expects.
    static QString PushID();
    // The setting "push/appId": the application's id at the push-registration service.
    static QString kPushAppID();
    static QString kPushDeviceType() { return QStringLiteral("1"); }
    static QString PushFormat() { return QStringLiteral("0"); }
    static QString UniqueDevice() { return QStringLiteral("1"); }
    // The device's model, its system version, then the given name and version, joined by tabs.
    static QString kPushDeviceNameWithAppName(const QString& appName, const QString& appVersion);
};
