/*
 * Converts between amount texts and numbers. The writing functions all pass through a toInt32
 * overload, so a written amount always fits 32 bits.
 */
#include "calculator/CalculatorAmount.h"

#include "util/StringOpera.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

double CalculatorAmount::read(const QString& text) {
    return StringOpera::doubleValueProtect(text);
}

// Reading stops at the first non-digit: "12.9" gives 12 and "-5abc" gives -5.
qint64 CalculatorAmount::integerValue(const QString& text) {
    static const QRegularExpression leadingInteger(QStringLiteral("^\\s*([+-]?)(\\d+)"));
    const QRegularExpressionMatch match = leadingInteger.match(text);
    if (!match.hasMatch()) {
        return 0;
    }
    const bool negative = match.captured(1) == QStringLiteral("-");
    bool fits = false;
    const qint64 magnitude = match.captured(2).toLongLong(&fits);
    // The text is digits only, so a failed conversion means overflow; the result is then the
    // 64-bit bound on the side of the sign.
    if (!fits) {
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return negative ? -magnitude : magnitude;
}

QString CalculatorAmount::rounded(double value) {
    // 2.4 becomes 2.9 and is cut to 2, while 2.5 becomes 3.
    return text(toInt32(value + 0.5));
}

QString CalculatorAmount::truncated(double value) {
    return text(toInt32(value));
}

QString CalculatorAmount::text(qint64 value) {
    return QString::number(toInt32(value));
}

qint32 CalculatorAmount::toInt32(double value) {
    constexpr double highest = std::numeric_limits<qint32>::max();
    constexpr double lowest = std::numeric_limits<qint32>::min();
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(value)) {
        return 0;
    }
    // The bounds are tested before the cast, which is defined only for values that fit.
    if (value >= highest) {
        return std::numeric_limits<qint32>::max();
    }
    if (value <= lowest) {
        return std::numeric_limits<qint32>::min();
    }
    return static_cast<qint32>(value);
}

qint32 CalculatorAmount::toInt32(qint64 value) {
    return static_cast<qint32>(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}
