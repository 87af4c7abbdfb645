/*
 * Chooses a table move from plain numbers, with a separate rule for heights up to 480.
 */
#include "calculator/CalculatorKeyboardRule.h"

CalculatorKeyboardRule::Move CalculatorKeyboardRule::move(double rowTop, double contentOffsetY,
                                                          double applicationHeight) {
    using Kind = Move::Kind;
    // A row at 300 with offset 100 gives 220, which is not above the lower limit, so nothing
    // moves.
    const double f = rowTop - contentOffsetY + 20;
    const double h = applicationHeight;
    // 3.5-inch screens have room for the row only at the top.
    if (h <= 480) {
        return h / 2 - 80 < f && f < h ? Move{Kind::RowToTop, 0} : Move{};
    }
    if (220 < f && f < h) {
        return {Kind::ContentOffset, contentOffsetY - (f - h / 2 - 70)};
    }
    return {};
}
