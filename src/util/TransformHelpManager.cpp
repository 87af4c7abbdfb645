/*
 * Turns Chinese text into Latin through ICU's Han-Latin transliterator, in two ways. fullPinYin
 * goes code point by code point and takes Han characters from syllable, which caches what
 * transliterate and inFormat produce; latinWithTones sends the whole text through at once,
 * uncached and with its tones. One mutex covers the transliterator and the cache, so that threads
 * can share the one instance.
 */
#include "util/TransformHelpManager.h"

#include <QMutexLocker>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

namespace {

bool isChinese(char32_t codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    // Decided by Unicode script, so rare characters outside the basic plane count as well.
    return uscript_getScript(UChar32(codePoint), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// Writes the Latin text the converter produced in `format`; spaces between syllables go.
QString inFormat(const QString& latin, const TransformHelpManager::HanyuPinyinOutputFormat& format) {
    // Works on a letter followed by its marks. With the default format "lǚ" is read as l, u,
    // U+0308, U+030C: the tone mark is dropped, U+0308 turns u into v, and "lv" remains.
    const QString decomposed = latin.normalized(QString::NormalizationForm_D);
    QString result;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar base = decomposed.at(i);
        QString marks;
        bool umlaut = false;
        qsizetype next = i + 1;
        for (; next < decomposed.size() && decomposed.at(next).category() == QChar::Mark_NonSpacing; ++next) {
            const QChar mark = decomposed.at(next);
            const bool isUmlaut = mark.unicode() == 0x0308;
            umlaut = umlaut || isUmlaut;
            if (isUmlaut || format.toneMarks) {
                marks.append(mark);
            }
        }
        // Leaves `i` on the last mark, so the loop's increment reaches the next letter.
        i = next - 1;
        if (base.isSpace()) {
            continue;
        }
        if (umlaut && format.vForUmlaut && base.toLower() == 'u') {
            result.append(base.isUpper() ? QChar('V') : QChar('v'));
            marks.remove(QChar(0x0308));
        } else {
            result.append(base);
        }
        result.append(marks);
    }
    result = result.normalized(QString::NormalizationForm_C);
    return format.lowerCase ? result.toLower() : result;
}

} // namespace

TransformHelpManager& TransformHelpManager::shareInstance() {
    static TransformHelpManager instance;
    return instance;
}

TransformHelpManager::TransformHelpManager() {
    UErrorCode status = U_ZERO_ERROR;
    hanLatin_.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        hanLatin_.reset();
        qWarning("pinyin: the Han-Latin transliterator is not available");
    }
}

TransformHelpManager::~TransformHelpManager() = default;

// The caller holds mutex_, which is not recursive, so it is not locked here. Without a converter
// the character comes back unchanged.
QString TransformHelpManager::transliterate(char32_t codePoint) {
    if (!hanLatin_) {
        return QString::fromUcs4(&codePoint, 1);
    }
    icu::UnicodeString text{static_cast<UChar32>(codePoint)};
    hanLatin_->transliterate(text);
    std::string utf8;
    text.toUTF8String(utf8);
    return inFormat(QString::fromStdString(utf8), hanyupinyinFormat_);
}

QString TransformHelpManager::syllable(char32_t codePoint) {
    QMutexLocker lock(&mutex_);
    auto cached = cache_.constFind(codePoint);
    if (cached != cache_.constEnd()) {
        return *cached;
    }
    const QString converted = transliterate(codePoint);
    cache_.insert(codePoint, converted);
    return converted;
}

QString TransformHelpManager::latinWithTones(const QString& text) {
    QMutexLocker lock(&mutex_);
    if (!hanLatin_) {
        return text;
    }
    // Copies the characters, so the conversion in place leaves `text` untouched.
    icu::UnicodeString converted(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    hanLatin_->transliterate(converted);
    return QString(reinterpret_cast<const QChar*>(converted.getBuffer()), converted.length());
}

QString TransformHelpManager::fullPinYin(const QString& text) {
    QString result;
    result.reserve(text.size() * 4);
    // Whole code points keep a surrogate pair together as one character.
    for (char32_t codePoint : text.toUcs4()) {
        if (isChinese(codePoint)) {
            result += syllable(codePoint);
        } else {
            result += QString::fromUcs4(&codePoint, 1);
        }
    }
    return result;
}
