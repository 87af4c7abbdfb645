/*
 * Reads a non-negative number from the front of a text and ignores what follows: "12.5kg" gives
 * 12.5 and "-3" gives 0.
 */
#include "util/StringOpera.h"

#include <QRegularExpression>

double StringOpera::doubleValueProtect(const QString& text) {
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch()) {
        return 0;
    }
    const double value = match.captured(0).trimmed().toDouble();
    return value > 0 ? value : 0;
}
