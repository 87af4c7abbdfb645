#pragma once

#include <QString>

class Utility_String {
public:
    // Every character is an ASCII letter A-Z or a-z; true for the empty text.
    static bool isPureLetters(const QString& text);
};
