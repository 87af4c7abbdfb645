#include "platform/services/LocalNotification.h"

#include "platform/foundation/Clock.h"

#include <QJsonValue>

namespace {

const QString kWallClockFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Reads `key` into `field` through `convert`, which answers nothing for a value the field
// cannot take. A missing key or a null leaves the field as it was.
template <class T, class Convert>
bool readField(const QJsonObject& object, const char* key, T& field, Convert convert) {
    const QJsonValue json = object.value(QLatin1String(key));
    if (json.isUndefined() || json.isNull()) {
        return true;
    }
    std::optional<T> value = convert(json);
    if (!value) {
        return false;
    }
    field = std::move(*value);
    return true;
}

std::optional<qint64> integer(const QJsonValue& json) {
    // Whole numbers keep all 64 bits; a fraction is cut off.
    return json.isDouble() ? std::optional<qint64>(json.toInteger(qint64(json.toDouble()))) : std::nullopt;
}

std::optional<QString> text(const QJsonValue& json) {
    return json.isString() ? std::optional<QString>(json.toString()) : std::nullopt;
}

std::optional<bool> flag(const QJsonValue& json) {
    return json.isBool() ? std::optional<bool>(json.toBool()) : std::nullopt;
}

std::optional<QJsonObject> jsonObject(const QJsonValue& json) {
    return json.isObject() ? std::optional<QJsonObject>(json.toObject()) : std::nullopt;
}

// Stored as the wall-clock text, read back as that clock time of the device's zone.
std::optional<QDateTime> wallClock(const QJsonValue& json) {
    const QDateTime local = QDateTime::fromString(json.toString(), kWallClockFormat);
    if (!local.isValid()) {
        return std::nullopt;
    }
    return QDateTime(local.date(), local.time(), Clock::timeZone());
}

} // namespace

std::optional<LocalNotification> LocalNotification::fromJson(const QJsonObject& json) {
    LocalNotification made;
    const bool read = readField(json, "identifier", made.identifier, integer) &&
                      readField(json, "fireDate", made.fireDate, wallClock) &&
                      readField(json, "alertBody", made.alertBody, text) &&
                      readField(json, "alertAction", made.alertAction, text) &&
                      readField(json, "hasAction", made.hasAction, flag) &&
                      readField(json, "playsDefaultSound", made.playsDefaultSound, flag) &&
                      readField(json, "userInfo", made.userInfo, jsonObject);
    return read ? std::optional<LocalNotification>(made) : std::nullopt;
}

QJsonObject LocalNotification::toJson() const {
    return QJsonObject{
        {QStringLiteral("identifier"), identifier},
        {QStringLiteral("fireDate"), fireDate.toString(kWallClockFormat)},
        {QStringLiteral("alertBody"), alertBody},
        {QStringLiteral("alertAction"), alertAction},
        {QStringLiteral("hasAction"), hasAction},
        {QStringLiteral("playsDefaultSound"), playsDefaultSound},
        {QStringLiteral("userInfo"), userInfo},
    };
}

QDateTime LocalNotification::fireMoment() const {
    return QDateTime(fireDate.date(), fireDate.time(), Clock::timeZone());
}
