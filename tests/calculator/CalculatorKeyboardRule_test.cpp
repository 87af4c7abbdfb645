#include "calculator/CalculatorKeyboardRule.h"

#include <gtest/gtest.h>

namespace {

using Kind = CalculatorKeyboardRule::Move::Kind;

TEST(CalculatorKeyboardRuleTest, TheEditedRowMovesClearOfTheKeyboardByScreenHeight) {
    struct Case {
        double rowTop;
        double offsetY;
        double height;
        Kind kind;
        double newOffsetY;
    };
    const Case cases[] = {
        // 3.5-inch: the row goes to the top once it lies below the middle less 80.
        {140, 0, 480, Kind::None, 0},     // f = 160: not past 160
        {141, 0, 480, Kind::RowToTop, 0}, // f = 161
        {459, 0, 480, Kind::RowToTop, 0}, // f = 479
        {460, 0, 480, Kind::None, 0},     // f = 480: under the screen
        {300, 200, 480, Kind::None, 0},   // f = 120 once scrolled
        // Taller screens: the offset changes by how far the row lies from the middle plus 70.
        {200, 0, 548, Kind::None, 0},             // f = 220
        {201, 0, 548, Kind::ContentOffset, 123},  // f = 221: 0 - (221 - 274 - 70)
        {400, 0, 548, Kind::ContentOffset, -76},  // f = 420
        {500, 100, 548, Kind::ContentOffset, 24}, // f = 420 at offset 100
        {528, 0, 548, Kind::None, 0},             // f = 548
    };
    for (const Case& c : cases) {
        const auto move = CalculatorKeyboardRule::move(c.rowTop, c.offsetY, c.height);
        EXPECT_EQ(move.kind, c.kind) << c.rowTop << " " << c.offsetY << " " << c.height;
        if (c.kind == Kind::ContentOffset) {
            EXPECT_DOUBLE_EQ(move.offsetY, c.newOffsetY) << c.rowTop << " " << c.offsetY << " " << c.height;
        }
    }
}

} // namespace
