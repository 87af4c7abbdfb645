#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// The phone's XML property lists: dictionaries (QVariantMap), arrays (QVariantList), strings,
// integers, reals and booleans. Other values are written as strings.
class PropertyList {
public:
    static QByteArray write(const QVariant& root);
    // The root value; nothing when the text is not a property list of those kinds.
    static std::optional<QVariant> read(const QByteArray& xml);
};
