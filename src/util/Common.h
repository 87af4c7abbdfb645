#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <optional>

// Text, size and date helpers kept together under one name: the emoji test of a text, the
// height of wrapped text, fitting a size into another, and copies of date operations of
// Utility_Time.
class Common {
public:
    // As Utility_Time's.
    static bool CompareDateWithNow(const QString& text, qint64 days);
    static QString dateString();
    static std::optional<QDateTime> dateWithDay(qint64 days, qint64 hour);
    // "yyyy-MM-dd hh:mm:ss" with the hour on the 12-hour clock (01 to 12) and no AM/PM mark,
    // in the device's time zone.
    static QString stringFromDate(const QDateTime& date);

    // Whether one composed character of the text is an emoji: a character beyond the basic
    // plane from U+1D000 to U+1F77F, a character followed by the keycap mark U+20E3, a single
    // character from U+2100 to U+27FF, or one of a few marks and symbols (©, ®, arrows, stars,
    // circles, the wavy dash and three ideographic circled signs).
    static bool stringContainsEmoji(const QString& text);
    // The height of the text in the system font of that size, wrapped at words within the
    // width, at most 1000 points.
    static qreal getRowHigh(const QString& text, qreal width, qreal fontSize);
    // The size scaled, up or down, to fit in `toSize` keeping its aspect ratio; `toSize`
    // itself when the size has a zero side.
    static QSizeF suitableSize(const QSizeF& size, const QSizeF& toSize);
    // As System's.
    static bool isPushNotifiOn();
};
