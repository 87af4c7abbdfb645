/*
 * Gathers helpers for dates, text and sizes. The push check and most date calls pass straight to
 * System and Utility_Time, and row height comes from StringAdditions. The work done here is the
 * 12-hour date text, the emoji scan, which splits a text into graphemes and tests each with
 * isEmoji, and the aspect-fit scaling.
 */
#include "util/Common.h"

#include "platform/foundation/Clock.h"
#include "util/StringAdditions.h"
#include "util/System.h"
#include "util/Utility_Time.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <iterator>

namespace {

constexpr qreal kTallestRow = 1000;

bool isEmojiSymbol(char16_t unit) {
    static constexpr char16_t symbols[] = {0x00A9, 0x00AE, 0x2934, 0x2935, 0x2B05, 0x2B06, 0x2B07, 0x2B1B,
                                           0x2B1C, 0x2B50, 0x2B55, 0x3030, 0x303D, 0x3297, 0x3298, 0x3299};
    return (unit >= 0x2100 && unit <= 0x27FF) ||
           std::find(std::begin(symbols), std::end(symbols), unit) != std::end(symbols);
}

// Expects one non-empty grapheme, since it reads the first unit unchecked; stringContainsEmoji
// guarantees this. The pair D83D DE00, for instance, decodes to U+1F600, which lies in the
// accepted range.
bool isEmoji(QStringView character) {
    const char16_t first = character.at(0).unicode();
    if (QChar::isHighSurrogate(first)) {
        if (character.size() < 2 || !QChar::isLowSurrogate(character.at(1).unicode())) {
            return false;
        }
        const char32_t codePoint = QChar::surrogateToUcs4(first, character.at(1).unicode());
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    if (character.size() > 1) {
        return character.at(1).unicode() == 0x20E3;
    }
    return isEmojiSymbol(first);
}

} // namespace

bool Common::CompareDateWithNow(const QString& text, qint64 days) {
    return Utility_Time::CompareDateWithNow(text, days);
}

QString Common::dateString() {
    return Utility_Time::dateString();
}

std::optional<QDateTime> Common::dateWithDay(qint64 days, qint64 hour) {
    return Utility_Time::dateWithDay(days, hour);
}

QString Common::stringFromDate(const QDateTime& date) {
    const QDateTime local = date.toTimeZone(Clock::timeZone());
    if (!local.isValid()) {
        return QString();
    }
    // Hours 0 and 12 both leave remainder 0 and must read 12; hour 13 becomes 01.
    const int hour = local.time().hour() % 12 == 0 ? 12 : local.time().hour() % 12;
    return local.toString(QStringLiteral("yyyy-MM-dd ")) + QString::asprintf("%02d", hour) +
           local.toString(QStringLiteral(":mm:ss"));
}

bool Common::stringContainsEmoji(const QString& text) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = characters.toNextBoundary();
        // toNextBoundary returns -1 when no boundary is left. Stopping there prevents an endless
        // loop and a negative slice length.
        if (end <= start) {
            break;
        }
        if (isEmoji(QStringView(text).sliced(start, end - start))) {
            return true;
        }
        start = end;
    }
    return false;
}

qreal Common::getRowHigh(const QString& text, qreal width, qreal fontSize) {
    return StringAdditions::sizeWithFontSize(text, float(fontSize), QSizeF(width, kTallestRow)).height();
}

QSizeF Common::suitableSize(const QSizeF& size, const QSizeF& toSize) {
    if (size.width() == 0 || size.height() == 0) {
        return toSize;
    }
    // The smaller ratio makes both sides fit: 400 x 200 into 100 x 100 gives 0.5 and 0.25, so the
    // result is 100 x 50. The zero check above prevents a division by zero.
    const qreal ratio = qMin(toSize.height() / size.height(), toSize.width() / size.width());
    return size * ratio;
}

bool Common::isPushNotifiOn() {
    return System::isPushNotifiOn();
}
