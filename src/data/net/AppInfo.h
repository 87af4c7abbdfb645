#pragma once

#include <QString>

#include <optional>

// The application's identity in requests: its identifier, its build version and the push
// device token.
class AppInfo {
public:
    static QString AppName();    // "dealer"
    static QString AppVersion(); // the build version
    // Stores the push device token; nothing is not stored.
    static void updateDeviceToken(const std::optional<QString>& token);
    static QString DeviceToken(); // "" when none is stored
};
