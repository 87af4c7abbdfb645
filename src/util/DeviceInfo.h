#pragma once

#include <QString>

#include <optional>

// What the app reports about the machine it runs on.
class DeviceInfo {
public:
    static QString systemVersion(); // the operating system's version text, "12" on Debian 12
    static QString deviceName();    // the machine's name as its owner set it
    static QString deviceString();  // the model name of the machine identifier

    // The model name for a machine identifier; an unknown identifier is returned unchanged.
    static QString modelName(const QString& machineIdentifier);

    // Replaces the reported system version (tests, or a build pinned to a layout).
    static void setSystemVersion(std::optional<QString> version);
};
