/*
 * Checks how LimitInput cuts text to a limit counted in UTF-16 units, and that its single shared
 * instance has limiting enabled. Text still being composed passes through whole, whatever its
 * length. A limit of 0 empties the text, while a missing or negative limit leaves it alone.
 */
#include "shell/widgets/LimitInput.h"

#include <gtest/gtest.h>

namespace {

TEST(LimitInputTest, CutsCommittedTextToTheLimit) {
    struct Case {
        const char* name;
        QString text;
        std::optional<qint64> limit;
        bool composing;
        QString result;
    };
    const QString fifteen = "abcdefghijklmno";
    // This emoji takes two units. After nine digits it would fill units 10 and 11, so a limit of
    // 10 drops it whole and keeps nine; after eight digits it just fits.
    const QString emoji = QString::fromUtf8("😀");
    const Case cases[] = {
        {"paste over the limit", fifteen, 10, false, "abcdefghij"},
        {"exactly the limit", "abcdefghij", 10, false, "abcdefghij"},
        {"under the limit", "abc", 10, false, "abc"},
        {"limit 0", fifteen, 0, false, ""},
        {"no limit", fifteen, std::nullopt, false, fifteen},
        {"negative limit", fifteen, -1, false, fifteen},
        {"composing", QString::fromUtf8("你好zhong"), 3, true, QString::fromUtf8("你好zhong")},
        {"composition committed", QString::fromUtf8("你好中国"), 3, false, QString::fromUtf8("你好中")},
        {"emoji straddling the limit", "123456789" + emoji, 10, false, "123456789"},
        {"emoji before the limit", "12345678" + emoji + "x", 10, false, "12345678" + emoji},
        {"emoji at the start, limit 1", emoji + emoji, 1, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LimitInput::limitedText(c.text, c.limit, c.composing), c.result) << c.name;
    }
}

TEST(LimitInputTest, TheSharedInstanceLimits) {
    EXPECT_EQ(&LimitInput::sharedInstance(), &LimitInput::sharedInstance());
    EXPECT_TRUE(LimitInput::sharedInstance().enableLimitCount());
}

} // namespace
