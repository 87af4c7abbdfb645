#include "util/Utility_String.h"
#include "util/Utility_ValidPassword.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidatorTest, MobileNumberNeedsElevenCharactersBeginningWithOne) {
    struct Case {
        const char* text;
        const char* message; // nullptr: valid
    };
    const Case cases[] = {
        {"13800138000", nullptr},
        {"1abcdefghij", nullptr},
        {"", "手机号码不能为空"},
        {"1380013800", "请输入有效的手机号码"},
        {"138001380001", "请输入有效的手机号码"},
        {"23800138000", "请输入有效的手机号码"},
        {" 3800138000", "请输入有效的手机号码"},
    };
    for (const auto& c : cases) {
        const auto message = Utility_ValidPassword::vailablePhone(QString::fromUtf8(c.text));
        if (c.message) {
            ASSERT_TRUE(message.has_value()) << c.text;
            EXPECT_EQ(*message, QString::fromUtf8(c.message)) << c.text;
        } else {
            EXPECT_FALSE(message.has_value()) << c.text;
        }
    }
}

TEST(ValidatorTest, ComplexPasswordNeedsSixToSixteenCharactersOfTwoClasses) {
    struct Case {
        const char* text;
        bool complex;
    };
    const Case cases[] = {
        {"123456a", true},     {"abc123", true},           {"12345!", true},
        {"abcdef", true}, // "a" also counts as a symbol
        {"bcdefm", true}, // so does "m"
        {"bcdefp", true}, // and "p"
        {"bcdefg", false},     {"123456", false},          {"!@#$%^", false},
        {"a1b2c", false},      {"a1b2c3d4e5f6g7h8", true}, {"a1b2c3d4e5f6g7h8i", false},
        {"密码密码12", false}, {"密码a1密码", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility_ValidPassword::validateComplextPWD(QString::fromUtf8(c.text)), c.complex) << c.text;
    }
}

TEST(ValidatorTest, PureLettersAreAsciiLettersOnly) {
    struct Case {
        const char* text;
        bool pure;
    };
    const Case cases[] = {
        {"", true}, {"Zhang", true}, {"zhang3", false}, {"张", false}, {"é", false}, {"a b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility_String::isPureLetters(QString::fromUtf8(c.text)), c.pure) << c.text;
    }
}

} // namespace
