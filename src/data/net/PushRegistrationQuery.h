#pragma once

#include <QString>

// The request path by which the push-registration service learns of the app, the device and
// the signed-in user.
class PushRegistrationQuery {
public:
    // "<action>?appId=<push/appId>&deviceType=1&deviceToken=…&deviceName=…&userId=…&formal=0", with
    // "&uniqueDevice=1" added for a registration, percent-escaped as a whole URL text: the tabs
    // of the device name are escaped, "?", "&" and "=" stay.
    static QString path(const QString& action, bool withUniqueDevice, const QString& deviceToken,
                        qint64 userId);
    // Model, system version, "dealer" and the build version, joined by tabs.
    static QString deviceName();
};
