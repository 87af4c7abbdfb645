#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Small conversions and checks of texts: digests, URLs, pinyin, character classes and the
// size a text takes when drawn.
class StringAdditions {
public:
    // The MD5 of the UTF-8 bytes as 32 lower-case hex digits (how passwords travel, twice).
    static QString md5Value(const QString& text);

    // The text percent-escaped in UTF-8 as a whole URL: characters legal in a URL (letters,
    // digits and - _ . ! ~ * ' ( ) ; / ? : @ & = + $ ,) stay, every other byte becomes %XX.
    static QString percentEscaped(const QString& text);
    // A URL of the escaped text, or nothing when that is no valid URL.
    static std::optional<QUrl> urlValue(const QString& text);

    // Toneless pinyin with all spaces removed; letter case as the conversion gives it.
    static QString fullPinYin(const QString& text);
    // Two texts: the initials of the syllables and the full pinyin, both in lower case.
    static QStringList pinYin(const QString& text);

    static bool checkIfOnlyWords(const QString& text);       // Latin letters and Chinese characters
    static bool checkIfOnlyWordsAndNum(const QString& text); // the same and the digits 0-9
    static bool checkIfOnlyNum(const QString& text);         // the digits 0-9
    static bool checkIfOnlyLetter(const QString& text);      // Latin letters
    // True when the pattern, ignoring case, matches somewhere; false for an invalid pattern.
    static bool checkWithRegex(const QString& text, const QString& pattern);

    // The size the text takes in the font, wrapped at words within `size`'s width and cut
    // at its height. Not rounded.
    static QSizeF sizeWithFont(const QString& text, const QFont& font, const QSizeF& size);
    // The same in the system font of that point size.
    static QSizeF sizeWithFontSize(const QString& text, float fontSize, const QSizeF& size);

private:
    static QString tonelessLatin(const QString& text);
};
