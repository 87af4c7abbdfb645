#pragma once

#include <QString>

// How a customer or a lead is shown, worked out from its stored fields on every read.
class CustomerDisplayRules {
public:
    // The alias when there is one, else the name.
    static QString showName(const QString& alias, const QString& name);
    // The mark level unless it is empty or "X级", else the forecast level under the same
    // condition, else "#级".
    static QString showLevel(const QString& marklevel, const QString& forecastlevel);
    // The alias pinyin when there is one, else the name pinyin: one of the two arguments
    // itself, so the lists' searches compare without copying (copy it when an argument is a
    // temporary).
    static const QString& showPinYin(const QString& aliasFullPY, const QString& nameFullPY);
    // The upper-cased first character of showPinYin; "#" when that is not an ASCII letter;
    // the empty text when there is no pinyin at all.
    static QString firstletter(const QString& aliasFullPY, const QString& nameFullPY);
};
