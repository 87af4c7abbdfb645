#pragma once

#include <QByteArray>
#include <QVariantMap>

// What a salesperson had typed on one screen: its fields by name (texts and numbers) and, for a
// screen that sends a photo, the photo as it would have gone.
struct ScreenDraft {
    QVariantMap fields;
    QByteArray picture;

    bool operator==(const ScreenDraft&) const = default;
};
