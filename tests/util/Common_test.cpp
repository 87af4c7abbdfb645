/*
 * Runs the Common helpers against tables of inputs and expected answers: emoji detection, date
 * text, date comparison, aspect fitting and row heights. The date tests set the shared Clock
 * before they ask anything, so the answers do not depend on the machine's own time zone or, where
 * the present matters, on its date. Row heights depend on the installed fonts and are therefore
 * checked only against each other and against a limit.
 */
#include "util/Common.h"

#include "platform/foundation/Clock.h"
#include "util/Utility_Time.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(CommonTest, EmojiAreFoundPerComposedCharacter) {
    struct Case {
        QString text;
        bool emoji;
    };
    // U+1F600 is the pair D83D DE00 in UTF-16, so a character beyond the basic plane takes two
    // QChars. A high surrogate with no low one after it must answer false, and at the end of the
    // text there is nothing further to read.
    const Case cases[] = {
        {"", false},
        {"张三 abc 123", false},
        {QString::fromUtf8("笑\U0001F600"), true}, // U+1F600, beyond the basic plane
        {QString::fromUtf8("\U0001D11E"), true},   // U+1D11E, the range's low end
        {QString::fromUtf8("\U0001F780"), false},  // just past U+1F77F
        {QString::fromUtf8("1\u20E3"), true},      // a keycap
        {QString::fromUtf8("\u2600"), true},       // in U+2100 to U+27FF
        {QString::fromUtf8("\u00A9 \u00AE"), true},
        {QString::fromUtf8("\u2B50"), true},
        {QString::fromUtf8("\u303D"), true},
        {QString::fromUtf8("\u3299"), true},
        {QString::fromUtf8("\u3296"), false},
        {QString::fromUtf8("\u2B08"), false},
        {QString(QChar(0xD83D)), false}, // a lone high surrogate at the end
        {QString(QChar(0xD83D)) + "a", false},
        {QString::fromUtf8("e\u0301"), false}, // a letter with a combining accent
    };
    for (const auto& c : cases) {
        // On failure the UTF-8 bytes are printed as hex, because combining marks and keycaps are
        // hard to tell apart on a console.
        EXPECT_EQ(Common::stringContainsEmoji(c.text), c.emoji) << qPrintable(c.text.toUtf8().toHex());
    }
}

TEST(CommonTest, StringFromDateUsesTheTwelveHourClock) {
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    struct Case {
        int hour;
        const char* text;
    };
    // The text carries no morning or afternoon mark, so hours 0 and 12 give the same 12:05:09,
    // while 13 becomes 01 and 23 becomes 11.
    const Case cases[] = {
        {0, "2024-02-29 12:05:09"},  {9, "2024-02-29 09:05:09"},  {12, "2024-02-29 12:05:09"},
        {13, "2024-02-29 01:05:09"}, {23, "2024-02-29 11:05:09"},
    };
    for (const auto& c : cases) {
        // The fixed offset of eight hours equals the Clock's zone on this date, so the hour goes
        // in and comes out unshifted.
        const QDateTime date(QDate(2024, 2, 29), QTime(c.hour, 5, 9), QTimeZone(8 * 3600));
        EXPECT_EQ(Common::stringFromDate(date), c.text) << c.hour;
    }
    EXPECT_EQ(Common::stringFromDate(QDateTime()), "");
}

TEST(CommonTest, DateCopiesAnswerAsUtilityTime) {
    Clock::setNow(QDateTime(QDate(2024, 3, 10), QTime(3, 0), QTimeZone(8 * 3600)));
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    EXPECT_EQ(Common::dateString(), "2024-03-10");
    EXPECT_EQ(Common::dateWithDay(1, 9), Utility_Time::dateWithDay(1, 9));
    EXPECT_FALSE(Common::dateWithDay(1, 24));
    // Two days before the set moment is 2024-03-08 03:00:00. One second earlier counts as past the
    // limit; the limit itself does not.
    EXPECT_TRUE(Common::CompareDateWithNow("2024-03-08 02:59:59", 2));
    EXPECT_FALSE(Common::CompareDateWithNow("2024-03-08 03:00:00", 2));
}

TEST(CommonTest, SuitableSizeFitsKeepingTheAspect) {
    struct Case {
        QSizeF size;
        QSizeF toSize;
        QSizeF result;
    };
    // The smaller of the two side ratios is used: 200x100 into 100x100 takes min(0.5, 1) and gives
    // 100x50, and 50x50 into 100x200 takes min(2, 4) and grows to 100x100. A size with a zero side
    // has no ratio, so the target size comes back unchanged.
    const Case cases[] = {
        {{200, 100}, {100, 100}, {100, 50}},    {{50, 50}, {100, 200}, {100, 100}},
        {{3000, 2000}, {600, 600}, {600, 400}}, {{0, 100}, {80, 60}, {80, 60}},
        {{100, 0}, {80, 60}, {80, 60}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::suitableSize(c.size, c.toSize), c.result)
            << c.size.width() << "x" << c.size.height();
    }
}

TEST(CommonTest, RowHeightGrowsWithWrappedLinesUpToAThousandPoints) {
    // The height of one line serves as the yardstick for the wrapped text below.
    const qreal one = Common::getRowHigh("短", 200, 14);
    EXPECT_GT(one, 0);
    EXPECT_GT(Common::getRowHigh(QString("很长的一段文字 ").repeated(20), 200, 14), 2 * one);
    EXPECT_LE(Common::getRowHigh(QString("字 ").repeated(5000), 100, 14), 1000);
}

} // namespace
