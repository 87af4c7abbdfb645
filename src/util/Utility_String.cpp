/*
 * Checks a text letter by letter, stopping at the first non-letter.
 */
#include "util/Utility_String.h"

bool Utility_String::isPureLetters(const QString& text) {
    for (const QChar c : text) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) {
            return false;
        }
    }
    return true;
}
