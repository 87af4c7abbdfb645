/*
 * Converts and checks texts without keeping state between calls. The pinyin methods share
 * tonelessLatin, which takes the toned text from TransformHelpManager and drops the marks; the
 * character checks go through checkWithRegex; urlValue builds on percentEscaped. Measuring by font
 * size picks the font and then leaves the work to sizeWithFont.
 */
#include "util/StringAdditions.h"

#include "util/Des.h"
#include "util/TransformHelpManager.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

bool staysInUrl(char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
        return true;
    }
    // `%` is not in this list, so an escape already in the text is escaped again: "%20" becomes
    // "%2520".
    static const QByteArray legalMarks("-_.!~*'();/?:@&=+$,");
    return legalMarks.contains(byte);
}

} // namespace

QString StringAdditions::md5Value(const QString& text) {
    return Des::md5(text).toLower();
}

QString StringAdditions::percentEscaped(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString escaped;
    const QByteArray bytes = text.toUtf8();
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        if (staysInUrl(byte)) {
            escaped += QLatin1Char(byte);
        } else {
            // A plain char may be signed, and a negative value would index outside `hex`. 中 is the
            // bytes E4 B8 AD and comes out as "%E4%B8%AD".
            const auto value = static_cast<unsigned char>(byte);
            escaped += u'%';
            escaped += QLatin1Char(hex[value >> 4]);
            escaped += QLatin1Char(hex[value & 0xF]);
        }
    }
    return escaped;
}

std::optional<QUrl> StringAdditions::urlValue(const QString& text) {
    const QUrl url(percentEscaped(text), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid()) {
        return std::nullopt;
    }
    return url;
}

QString StringAdditions::tonelessLatin(const QString& text) {
    // Decomposing splits a letter from its marks, so dropping the marks leaves the plain letter.
    // The dots of ü go too: "lǚ" ends as "lu", where TransformHelpManager::fullPinYin writes "lv".
    const QString decomposed =
        TransformHelpManager::shareInstance().latinWithTones(text).normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            stripped += c;
        }
    }
    return stripped.normalized(QString::NormalizationForm_C);
}

QString StringAdditions::fullPinYin(const QString& text) {
    return tonelessLatin(text).remove(u' ');
}

QStringList StringAdditions::pinYin(const QString& text) {
    const QString latin = tonelessLatin(text);
    QString initials;
    for (const QString& piece : latin.split(u' ', Qt::SkipEmptyParts)) {
        // Spaces mark the syllables: "zhang san" gives "zs" and "zhangsan". Skipping empty parts
        // keeps front() from meeting an empty piece.
        initials += piece.front();
    }
    return {initials.toLower(), QString(latin).remove(u' ').toLower()};
}

bool StringAdditions::checkWithRegex(const QString& text, const QString& pattern) {
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    return expression.isValid() && expression.match(text).hasMatch();
}

bool StringAdditions::checkIfOnlyWords(const QString& text) {
    return checkWithRegex(text, QStringLiteral("^[a-zA-Z一-龥]+$"));
}

bool StringAdditions::checkIfOnlyWordsAndNum(const QString& text) {
    return checkWithRegex(text, QStringLiteral("^[0-9a-zA-Z一-龥]+$"));
}

bool StringAdditions::checkIfOnlyNum(const QString& text) {
    return checkWithRegex(text, QStringLiteral("^[0-9]+$"));
}

bool StringAdditions::checkIfOnlyLetter(const QString& text) {
    return checkWithRegex(text, QStringLiteral("^[a-zA-Z]+$"));
}

QSizeF StringAdditions::sizeWithFont(const QString& text, const QFont& font, const QSizeF& size) {
    const QRectF bounds(QPointF(0, 0), size);
    const QSizeF measured = QFontMetricsF(font).boundingRect(bounds, Qt::TextWordWrap, text).size();
    // Only the height is capped; a word too long to wrap can still make the result wider than
    // `size`.
    return QSizeF(measured.width(), qMin(measured.height(), size.height()));
}

QSizeF StringAdditions::sizeWithFontSize(const QString& text, float fontSize, const QSizeF& size) {
    // Sizes are in points, and a point is one logical pixel in the phone-sized window.
    QFont font = QGuiApplication::font();
    // setPixelSize needs a value above 0, so 13.6 gives 14 and 0.2 gives 1.
    font.setPixelSize(qMax(1, qRound(fontSize)));
    return sizeWithFont(text, font, size);
}
