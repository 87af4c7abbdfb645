#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// The phone's XML property lists: dictionaries (QVariantMap), arrays (QVariantList), strings,
// integers, reals and booleans. Other values are written as strings.
class PropertyList {
public:
    // Values inside values, counting the root as one. The app's lists are three deep; a file
    // nested past this is no list of ours, and reading it would run the stack out.
    static constexpr int kMaxDepth = 64;

    static QByteArray write(const QVariant& root);
    // The root value; nothing when the text is not a property list of those kinds or is
    // nested deeper than kMaxDepth. `why`, when given, is told the reason it read as nothing.
    static std::optional<QVariant> read(const QByteArray& xml, QString* why = nullptr);
};
