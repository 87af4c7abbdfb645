#include "platform/services/LocalNotification.h"

#include "platform/foundation/Clock.h"

namespace {

const QString kWallClockFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Stored as the wall-clock text, read back as that clock time of the device's zone.
JsonConverter<QDateTime> wallClock() {
    return {[](const QJsonValue& json) -> std::optional<QDateTime> {
                const QDateTime local = QDateTime::fromString(json.toString(), kWallClockFormat);
                if (!local.isValid()) {
                    return std::nullopt;
                }
                return QDateTime(local.date(), local.time(), Clock::timeZone());
            },
            [](const QDateTime& date) { return QJsonValue(date.toString(kWallClockFormat)); }};
}

} // namespace

const LocalNotification::KeyMap& LocalNotification::keyMap() {
    static const KeyMap map{
        {"identifier", &LocalNotification::identifier},
        {"fireDate", &LocalNotification::fireDate, nullptr, wallClock()},
        {"alertBody", &LocalNotification::alertBody},
        {"alertAction", &LocalNotification::alertAction},
        {"hasAction", &LocalNotification::hasAction},
        {"playsDefaultSound", &LocalNotification::playsDefaultSound},
        {"userInfo", &LocalNotification::userInfo},
    };
    return map;
}

QDateTime LocalNotification::fireMoment() const {
    return QDateTime(fireDate.date(), fireDate.time(), Clock::timeZone());
}
