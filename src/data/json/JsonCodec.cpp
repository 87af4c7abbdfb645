#include "data/json/JsonCodec.h"

#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// 2^63: the doubles within 64 bits lie in [-2^63, 2^63).
constexpr double kTwoTo63 = 9223372036854775808.0;

bool fitsIn64Bits(double number) { return std::isfinite(number) && number >= -kTwoTo63 && number < kTwoTo63; }

// The number without loss as a 64-bit integer: one held as an integer, or a double without a
// fraction within 64 bits.
std::optional<qint64> integral(const QJsonValue& number) {
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 exact = number.toInteger(lowest);
    if (exact != lowest) {
        return exact;
    }
    return number.toDouble() == -kTwoTo63 ? std::optional<qint64>(lowest) : std::nullopt;
}

} // namespace

namespace JsonCodecText {

std::optional<qint64> integer(const QJsonValue& value) {
    if (value.isDouble()) {
        // Integral numbers keep their full 64 bits (the double of 2^63 - 1 would be 2^63); a
        // fraction is cut off.
        if (const std::optional<qint64> exact = integral(value)) {
            return exact;
        }
        const double number = value.toDouble();
        return fitsIn64Bits(number) ? std::optional<qint64>(qint64(std::trunc(number))) : std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const QString trimmed = value.toString().trimmed();
        const qint64 number = trimmed.toLongLong(&ok);
        if (ok) {
            return number;
        }
        const double fractional = trimmed.toDouble(&ok);
        if (ok && fitsIn64Bits(fractional)) {
            return qint64(std::trunc(fractional));
        }
        return std::nullopt;
    }
    if (value.isBool()) {
        return value.toBool() ? 1 : 0;
    }
    return std::nullopt;
}

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (value.isDouble()) {
        return integral(value);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> number(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    if (value.isBool()) {
        return value.toBool() ? 1.0 : 0.0;
    }
    return std::nullopt;
}

std::optional<bool> boolean(const QJsonValue& value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() != 0;
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == "true" || text == "yes") return true;
        if (text == "false" || text == "no" || text.isEmpty()) return false;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? std::optional<bool>(number != 0) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> text(const QJsonValue& value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble() || value.isBool()) {
        return describe(value);
    }
    return std::nullopt;
}

QString typeName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a flag");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

QString describe(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
        return exact != std::numeric_limits<qint64>::min() ? QString::number(exact)
                                                           : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("(null)");
}

void setError(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
}

} // namespace JsonCodecText
