#pragma once

#include <QString>

// How a calculator row shows an amount: the leading integer of its text (a fraction shows
// only its integer part, no leading digits count as 0), grouped every three digits by the
// current locale; and the sign rule, under which a negative amount (an off cover) shows "0".
class ItemAmountFormat {
public:
    static QString grouped(const QString& value);
    // Grouped unless empty; an empty value is never formatted.
    static QString groupedUnlessEmpty(const QString& value);
    // Grouped unless empty, under the sign rule.
    static QString shown(const QString& value);
    static bool isNegative(const QString& value);
};
