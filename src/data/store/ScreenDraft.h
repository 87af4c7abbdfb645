#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QVariantMap>

// What a salesperson had typed on one screen: its fields by name (texts and numbers) and, for a
// screen that sends a photo, the photo as it would have gone.
struct ScreenDraft {
    QVariantMap fields;
    QByteArray picture;

    bool operator==(const ScreenDraft&) const = default;

    // The same input as kept in a file: a number reads back equal whatever type it was kept as.
    bool sameAs(const ScreenDraft& other) const {
        return picture == other.picture &&
               QJsonObject::fromVariantMap(fields) == QJsonObject::fromVariantMap(other.fields);
    }
};
