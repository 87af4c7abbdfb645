/*
 * Checks the text helpers: digests, percent escaping and the URLs built on it, pinyin, character
 * classes, regular expressions and text measuring. Most tests walk a table whose texts are UTF-8
 * literals, turned into QString before the call. Measured sizes vary with the machine's fonts, so
 * those are compared with each other and with the given bounds.
 */
#include "util/Des.h"
#include "util/StringAdditions.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(StringAdditionsTest, Md5ValueIsLowerCaseAndPasswordsTravelDigestedTwice) {
    EXPECT_EQ(StringAdditions::md5Value(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringAdditions::md5Value("abc"), Des::md5("abc").toLower());
    // The second digest is taken over the 32 hex characters of the first, not over its 16 raw
    // bytes. Letter case therefore matters: upper case hex in between would give another result.
    EXPECT_EQ(StringAdditions::md5Value(StringAdditions::md5Value("")), "74be16979710d4c4e7c6647856088456");
    EXPECT_EQ(StringAdditions::md5Value(StringAdditions::md5Value("123456")),
              "14e1b600b1fd579f47433b88e8d85291");
}

TEST(StringAdditionsTest, PercentEscapingKeepsUrlCharactersAndEscapesTheRest) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Escaping works on UTF-8 bytes, so one Chinese character becomes three escapes and an emoji
    // four. The percent sign is escaped as well, so the function must be applied just once: a
    // second pass would turn %20 into %2520. Since & and = stay as they are, a parameter value
    // that contains them is not protected.
    const Case cases[] = {
        // Delimiters and the other characters legal in a URL stay.
        {"/", "/"},
        {":", ":"},
        {"?", "?"},
        {"&", "&"},
        {"=", "="},
        {"@", "@"},
        {";", ";"},
        {"+", "+"},
        {"$", "$"},
        {",", ","},
        {"-", "-"},
        {"_", "_"},
        {".", "."},
        {"!", "!"},
        {"~", "~"},
        {"*", "*"},
        {"'", "'"},
        {"(", "("},
        {")", ")"},
        {"AZaz09", "AZaz09"},
        // Spaces, non-ASCII characters and the characters a URL may not hold are escaped.
        {" ", "%20"},
        {"中", "%E4%B8%AD"},
        {"é", "%C3%A9"},
        {"😀", "%F0%9F%98%80"},
        {"\"", "%22"},
        {"#", "%23"},
        {"%", "%25"},
        {"<", "%3C"},
        {">", "%3E"},
        {"[", "%5B"},
        {"\\", "%5C"},
        {"]", "%5D"},
        {"^", "%5E"},
        {"`", "%60"},
        {"{", "%7B"},
        {"|", "%7C"},
        {"}", "%7D"},
        {"\n", "%0A"},
        {"\x7f", "%7F"},
        {"http://host/user/reg?appId=1&deviceName=张 三",
         "http://host/user/reg?appId=1&deviceName=%E5%BC%A0%20%E4%B8%89"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringAdditions::percentEscaped(QString::fromUtf8(c.text)), c.escaped) << c.text;
    }
}

TEST(StringAdditionsTest, UrlValueIsTheEscapedTextOrNothing) {
    const auto photo =
        StringAdditions::urlValue(QString::fromUtf8("http://127.0.0.1:8765/photos/头像 1.jpg"));
    ASSERT_TRUE(photo.has_value());
    // FullyEncoded is needed because toString by default shows some escapes in decoded form.
    EXPECT_EQ(photo->toString(QUrl::FullyEncoded), "http://127.0.0.1:8765/photos/%E5%A4%B4%E5%83%8F%201.jpg");
    EXPECT_EQ(photo->host(), "127.0.0.1");

    EXPECT_FALSE(StringAdditions::urlValue("").has_value());
    // The space is escaped to %20, which a host name may not contain, so the URL is invalid. The
    // next line fails for its port, which is above 65535.
    EXPECT_FALSE(StringAdditions::urlValue("http://exa mple.com/").has_value());
    EXPECT_FALSE(StringAdditions::urlValue("http://host:99999/").has_value());
}

TEST(StringAdditionsTest, PinYinGivesInitialsAndFullText) {
    struct Case {
        const char* text;
        const char* initials;
        const char* full;
    };
    // The first entry takes one letter per Chinese character, the second the full syllables. A
    // Latin word counts as one unit, so "王 Tom" gives "wt" and "wangtom", with the space dropped
    // and capitals lowered.
    const Case cases[] = {
        {"", "", ""},           {"张三", "zs", "zhangsan"},  {"欧阳娜娜", "oynn", "ouyangnana"},
        {"吕布", "lb", "lubu"}, {"王 Tom", "wt", "wangtom"},
    };
    for (const auto& c : cases) {
        const QStringList pinYin = StringAdditions::pinYin(QString::fromUtf8(c.text));
        // Stops the test here if the list is short, since both entries are read next.
        ASSERT_EQ(pinYin.size(), 2) << c.text;
        EXPECT_EQ(pinYin[0], c.initials) << c.text;
        EXPECT_EQ(pinYin[1], c.full) << c.text;
    }
    // Unlike pinYin, this one keeps capitals.
    EXPECT_EQ(StringAdditions::fullPinYin(QString::fromUtf8("李 Lei")), "liLei");
}

TEST(StringAdditionsTest, CharacterClassChecks) {
    struct Case {
        const char* text;
        bool words;
        bool wordsAndNum;
        bool num;
        bool letter;
    };
    // Words means unaccented Latin letters and Chinese characters, so "é" fails every check and
    // "龥", U+9FA5, passes as a word. One digit moves a text from the first check to the second, as
    // "张三3" shows. Blanks and signs fail them all, and the empty text is false throughout.
    const Case cases[] = {
        {"", false, false, false, false},      {"HeLLo", true, true, false, true},
        {"张三abc", true, true, false, false}, {"张三3", false, true, false, false},
        {"2024", false, true, true, false},    {"a b", false, false, false, false},
        {"é", false, false, false, false},     {"龥", true, true, false, false},
        {"12-3", false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(StringAdditions::checkIfOnlyWords(text), c.words) << c.text;
        EXPECT_EQ(StringAdditions::checkIfOnlyWordsAndNum(text), c.wordsAndNum) << c.text;
        EXPECT_EQ(StringAdditions::checkIfOnlyNum(text), c.num) << c.text;
        EXPECT_EQ(StringAdditions::checkIfOnlyLetter(text), c.letter) << c.text;
    }
}

TEST(StringAdditionsTest, RegexIgnoresCaseAndRefusesBadPatterns) {
    EXPECT_TRUE(StringAdditions::checkWithRegex("MRVNDEALER_12", "^mrvndealer_"));
    // The pattern may match anywhere in the text, so one digit in the middle is enough. A pattern
    // that must hold from the start needs its own ^.
    EXPECT_TRUE(StringAdditions::checkWithRegex("a1b2", "\\d"));
    EXPECT_FALSE(StringAdditions::checkWithRegex("abc", "\\d"));
    // A pattern that does not compile counts as no match.
    EXPECT_FALSE(StringAdditions::checkWithRegex("abc", "(unclosed"));
}

TEST(StringAdditionsTest, MeasuredTextWrapsWithinTheWidthAndStopsAtTheHeight) {
    QFont font = QGuiApplication::font();
    // Set in pixels to agree with the size of 15 passed to sizeWithFontSize at the end, where both
    // calls must return the same size.
    font.setPixelSize(15);
    const QString longText =
        QString::fromUtf8("暂无数据，请稍后再试。暂无数据，请稍后再试。暂无数据，请稍后再试。");

    const QSizeF oneLine = StringAdditions::sizeWithFont(QString::fromUtf8("暂无"), font, QSizeF(290, 1000));
    const QSizeF wrapped = StringAdditions::sizeWithFont(longText, font, QSizeF(100, 1000));
    EXPECT_GT(oneLine.width(), 0);
    EXPECT_LE(wrapped.width(), 100);
    // The text has 33 characters of about 15 pixels, some 495 in all, so a width of 100 needs
    // around five lines. Asking for three leaves room for differences between fonts.
    EXPECT_GE(wrapped.height(), 3 * oneLine.height());

    const QSizeF cut = StringAdditions::sizeWithFont(longText, font, QSizeF(100, 40));
    EXPECT_LE(cut.height(), 40);

    EXPECT_EQ(StringAdditions::sizeWithFontSize(longText, 15, QSizeF(100, 1000)), wrapped);
}

} // namespace
