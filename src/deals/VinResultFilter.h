#pragma once

#include <QString>

// Finds the VIN in the text the engine read from one frame's strip: the first piece of exactly
// 17 characters (pieces split at every space and line break) whose last six characters are
// digits once "G" is taken for "6" and then "O" for "0" there, where a VIN holds its serial
// number. A VIN never holds "I", "O" or "Q", so in the first eleven those are the engine's
// misreads of "1", "0" and "0" and are read so; every other character stays as read. A sign in
// the serial is no digit: such a piece is not a VIN.
class VinResultFilter {
public:
    // The VIN, or an empty text when no piece qualifies.
    static QString vinFromText(const QString& text);
    // True when the whole text reads as one decimal integer with nothing left over: an optional
    // sign and ASCII digits, with white space allowed around them.
    static bool isPureInt(const QString& text);
};
