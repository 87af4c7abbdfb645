#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One local notification: when it fires, what it says and what it carries for the app.
//
// The fire date is a wall-clock time in the device's time zone: when the device changes zone,
// the notification still fires at the same clock time. It is kept to the second.
class LocalNotification {
public:
    qint64 identifier = 0; // given when scheduled; unique on this device, across users and runs
    QDateTime fireDate;
    QString alertBody;
    QString alertAction; // the word of the open action, shown when hasAction
    bool hasAction = false;
    bool playsDefaultSound = false;
    QJsonObject userInfo;

    // The stored form: one key per field, the fire date as its wall-clock text. A missing key
    // leaves the field as it was; nothing when a key holds what the field cannot take.
    static std::optional<LocalNotification> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    // The moment it fires with the device's current time zone.
    QDateTime fireMoment() const;
};

Q_DECLARE_METATYPE(LocalNotification)
