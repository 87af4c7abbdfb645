/*
 * Checks the one-call estimate, which takes a price in units of ten thousand as text and answers
 * three figures: loan total, down payment and monthly payment.
 */
#include "calculator/Calculator.h"

#include "calculator/CalculatorFixture.h"

namespace {

TEST(CalculatorTest, ThePriceInTenThousandsGivesLoanTotalDownPaymentAndMonthlyPayment) {
    fixMonth(6);
    struct Case {
        const char* price;
        QStringList figures;
    };
    // A price of 10 is 100000: costs of 10277 and covers of 4654 join the 30000 paid down, giving
    // 44931. The total less that is 77400, or 2150 over 36 months.
    const Case cases[] = {
        {"10", {"122331", "44931", "2150"}},
        {"10.0万", {"122331", "44931", "2150"}},
        {"0", {"", "", ""}},
        {"", {"", "", ""}},
        {"0.00001", {"", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Calculator::pricesCaculateForTotle(QString::fromUtf8(c.price)), c.figures) << c.price;
    }
}

TEST(CalculatorTest, AnEnormousPriceSaturatesRatherThanWrapping) {
    fixMonth(6);
    // 1e6 ten-thousands are 10000000000, beyond a 32-bit integer, so the total stops at
    // 2147483647.
    const QStringList figures = Calculator::pricesCaculateForTotle("1e6");
    ASSERT_EQ(figures.size(), 3);
    EXPECT_EQ(figures[0], "2147483647");
    for (const QString& figure : figures) {
        EXPECT_GT(CalculatorAmount::integerValue(figure), 0) << figure.toStdString();
    }
}

TEST(CalculatorTest, ANegativePriceCountsAsNoPrice) {
    fixMonth(6);
    const QStringList figures = Calculator::pricesCaculateForTotle("-5");
    // Counted, but every figure from a price of 0: the down payment is the costs alone.
    EXPECT_EQ(figures[0], figures[1]);
    EXPECT_EQ(figures[2], "0");
}

} // namespace
