#include "shell/util/TransformHelpManager.h"

#include <QMutexLocker>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

namespace {

bool isChinese(char32_t codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(UChar32(codePoint), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// Drops tone marks, writes ü as v and lower-cases the Latin text the converter produced.
QString toneless(const QString& latin) {
    const QString decomposed = latin.normalized(QString::NormalizationForm_D);
    QString result;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar base = decomposed.at(i);
        bool umlaut = false;
        qsizetype next = i + 1;
        while (next < decomposed.size() && decomposed.at(next).category() == QChar::Mark_NonSpacing) {
            umlaut = umlaut || decomposed.at(next).unicode() == 0x0308;
            ++next;
        }
        if (base.isSpace()) {
            i = next - 1;
            continue;
        }
        result.append(umlaut && base.toLower() == 'u' ? QChar('v') : base.toLower());
        i = next - 1;
    }
    return result;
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

QString TransformHelpManager::transliterate(char32_t codePoint) {
    if (!hanLatin_) {
        return QString::fromUcs4(&codePoint, 1);
    }
    icu::UnicodeString text{static_cast<UChar32>(codePoint)};
    hanLatin_->transliterate(text);
    std::string utf8;
    text.toUTF8String(utf8);
    return toneless(QString::fromStdString(utf8));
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
    icu::UnicodeString converted(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    hanLatin_->transliterate(converted);
    return QString(reinterpret_cast<const QChar*>(converted.getBuffer()), converted.length());
}

QString TransformHelpManager::fullPinYin(const QString& text) {
    QString result;
    result.reserve(text.size() * 4);
    for (char32_t codePoint : text.toUcs4()) {
        if (isChinese(codePoint)) {
            result += syllable(codePoint);
        } else {
            result += QString::fromUcs4(&codePoint, 1);
        }
    }
    return result;
}
