#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Transliterator;
U_NAMESPACE_END

// Chinese text to toneless pinyin: every Chinese character becomes its syllable in lower
// case with "v" for ü, syllables joined without separator; every other character stays as
// it is. Syllables are cached per character, so long lists of names convert quickly.
class TransformHelpManager {
public:
    // How a syllable is written once the converter has read it.
    struct HanyuPinyinOutputFormat {
        bool toneMarks = false; // "lǚ" rather than "lü"
        bool vForUmlaut = true; // "lv" rather than "lü"
        bool lowerCase = true;
    };

    static TransformHelpManager& shareInstance();

    // The form fullPinYin and syllable write: no tones, "v" for ü, lower case.
    const HanyuPinyinOutputFormat& hanyupinyinFormat() const { return hanyupinyinFormat_; }

    QString fullPinYin(const QString& text);

    // The syllable of one Chinese character ("lv" for 吕); the character itself when the
    // converter has no reading for it.
    QString syllable(char32_t codePoint);

    // The whole text through the Mandarin-to-Latin converter at once: syllables keep their
    // tone marks and are separated by spaces; other characters stay.
    QString latinWithTones(const QString& text);

    ~TransformHelpManager();

private:
    TransformHelpManager();
    QString transliterate(char32_t codePoint);

    const HanyuPinyinOutputFormat hanyupinyinFormat_;
    QMutex mutex_;
    std::unique_ptr<icu::Transliterator> hanLatin_;
    QHash<char32_t, QString> cache_;
};
