#pragma once

#include <QString>
#include <QtGlobal>

// The calculator keeps every amount as the "%d" text of a 32-bit whole number of yuan; these
// are the one place where amounts are read, rounded and written. Conversions to 32 bits
// saturate at the type's bounds (and read NaN as 0): a value outside the range would be
// undefined behaviour, and the headless entry can reach it.
class CalculatorAmount {
public:
    // The amount a text holds for a formula: its leading number, negatives and non-numbers as 0.
    static double read(const QString& text);
    // The leading whole number of a text, sign kept (a slot's on/off state), 0 for none.
    static qint64 integerValue(const QString& text);

    // Add 0.5 and truncate: rounding half up for the non-negative inputs of the formulas.
    static QString rounded(double value);
    // Truncate toward zero without rounding.
    static QString truncated(double value);
    static QString text(qint64 value);

    static qint32 toInt32(double value);
    static qint32 toInt32(qint64 value);
};
