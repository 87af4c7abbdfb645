#pragma once

#include <QString>

// Finds the VIN in the text the engine read from one frame's strip: the first piece of exactly
// 17 characters (pieces split at every space and line break) whose last six characters read as
// a whole integer once "G" is taken for "6" and then "O" for "0". Those two corrections are
// made in the last six only, where a VIN holds its serial number; the first eleven stay as read.
class VinResultFilter {
public:
    // The VIN, or an empty text when no piece qualifies.
    static QString vinFromText(const QString& text);
    // True when the whole text reads as one decimal integer with nothing left over: an optional
    // sign and ASCII digits, with white space allowed around them.
    static bool isPureInt(const QString& text);
};
