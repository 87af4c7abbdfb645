#pragma once

#include <QString>

// The values the push-registration service knows this app and device by.
class PushInfo {
public:
    // "b" + the signed-in user's phone; "b(null)" with nobody signed in, as the server expects.
    static QString PushID();
    static QString kPushAppID() { return QStringLiteral("678955"); }
    static QString kPushDeviceType() { return QStringLiteral("1"); }
    static QString PushFormat() { return QStringLiteral("0"); }
    static QString UniqueDevice() { return QStringLiteral("1"); }
};
