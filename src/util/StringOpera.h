#pragma once

#include <QString>

class StringOpera {
public:
    // The number the text begins with (after blanks), 0 when it begins with none; a negative
    // number also gives 0.
    static double doubleValueProtect(const QString& text);
};
