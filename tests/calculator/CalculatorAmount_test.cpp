/*
 * Pins down how the calculator turns numbers into text and text back into numbers, and how it
 * clamps typed values. Results are stored as strings of whole yuan, so these conversions decide
 * the last yuan of the figures as well as what happens to overflow, junk and negative input. The
 * cases are tables of input and expected output, with the extremes of the integer types among
 * them.
 */
#include "calculator/CalculatorAmount.h"
#include "calculator/Protect.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using A = CalculatorAmount;

// Rounding adds 0.5 and then cuts toward zero, so negative halves go up: -2.5 + 0.5 = -2 gives
// "-2", and -0.7 + 0.5 = -0.2 gives "0". Values beyond 32 bits stop at the limits and NaN becomes
// 0; a plain cast of such doubles to an integer is undefined in C++.
TEST(CalculatorAmountTest, RoundingAddsAHalfAndTruncatesWithin32Bits) {
    struct Case {
        double value;
        const char* rounded;
        const char* truncated;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {2.5, "3", "2"},
        {2.4999, "2", "2"},
        {8547.008, "8547", "8547"},
        {552.5, "553", "552"},
        {-0.7, "0", "0"},
        {-2.5, "-2", "-2"},
        {2147483646.6, "2147483647", "2147483646"},
        {1e12, "2147483647", "2147483647"},
        {-1e12, "-2147483648", "-2147483648"},
        {std::numeric_limits<double>::infinity(), "2147483647", "2147483647"},
        {std::numeric_limits<double>::quiet_NaN(), "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(A::rounded(c.value), c.rounded) << c.value;
        EXPECT_EQ(A::truncated(c.value), c.truncated) << c.value;
    }
    EXPECT_EQ(A::text(qint64(3000000000)), "2147483647");
    EXPECT_EQ(A::text(qint64(-3000000000)), "-2147483648");
}

// read() turns a negative into 0, while integerValue() keeps the sign and drops the fraction:
// "-250" reads as 0 and as -250. The sign matters because a switched-off cover is stored as its
// negated premium. Text that overflows 64 bits stops at the nearest limit.
TEST(CalculatorAmountTest, ReadingAnAmountTakesItsLeadingNumberAndNegativesAsZero) {
    struct Case {
        const char* text;
        double amount;
        qint64 integer;
    };
    const Case cases[] = {
        {"250", 250, 250}, {"-250", 0, -250}, {" 12.5yuan", 12.5, 12}, {"abc", 0, 0},
        {"", 0, 0},        {"+7", 7, 7},      {"2.9", 2.9, 2},         {"-1", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(A::read(c.text), c.amount) << c.text;
        EXPECT_EQ(A::integerValue(c.text), c.integer) << c.text;
    }
    EXPECT_EQ(A::integerValue("99999999999999999999"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(A::integerValue("-99999999999999999999"), std::numeric_limits<qint64>::min());
}

// protectBigThanZero has a floor but no ceiling, so 20000000 passes through it, while protect cuts
// it to 10000000. Both bounds are inclusive. The smallest qint32 is included because negating it
// would overflow.
TEST(ProtectTest, ClampsAnEnteredNumber) {
    struct Case {
        qint32 n;
        const char* bigThanZero;
        const char* between;
    };
    const Case cases[] = {
        {-5, "0", "0"},
        {0, "0", "0"},
        {500, "500", "500"},
        {10000000, "10000000", "10000000"},
        {20000000, "20000000", "10000000"},
        {std::numeric_limits<qint32>::min(), "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Protect::protectBigThanZero(c.n), c.bigThanZero) << c.n;
        EXPECT_EQ(Protect::protect(c.n, 0, 10000000), c.between) << c.n;
    }
}

} // namespace
