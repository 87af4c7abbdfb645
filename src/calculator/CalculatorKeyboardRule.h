#pragma once

// Where the calculator's table moves so that the field being edited stays clear of the
// keyboard, from the row's top in the table, the table's vertical content offset and the
// application height.
class CalculatorKeyboardRule {
public:
    struct Move {
        enum class Kind { None, RowToTop, ContentOffset };
        Kind kind = Kind::None;
        double offsetY = 0; // the new vertical content offset, for ContentOffset
    };

    static Move move(double rowTop, double contentOffsetY, double applicationHeight);
};
