#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The current time and the device's time zone, both replaceable in tests.
class Clock {
public:
    static QDateTime now();          // in the device's time zone
    static qint64 currentMSecs();    // milliseconds since 1970
    static QTimeZone timeZone();

    static void setNow(std::optional<QDateTime> fixed);
    static void setTimeZone(std::optional<QTimeZone> zone);
};
