/*
 * Compares the places and the two text lines of a keypad's twelve keys with fixed tables, and taps
 * each key to see that it signals exactly one touch.
 */
#include "calculator/NumberBtn.h"
#include "calculator/NumberInputView.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(NumberInputViewTest, TwelveKeysInRowsOfThreeThatSendNothing) {
    NumberInputView keypad(QPointF(3, 7));
    EXPECT_EQ(keypad.frame(), QRectF(3, 7, 340, 225));
    const QStringList first = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "C", "0", "计算"};
    const QStringList second = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ", "", "", ""};
    ASSERT_EQ(keypad.btnArray().size(), 12);
    keypad.show();
    for (int i = 0; i < 12; ++i) {
        NumberBtn* key = keypad.btnArray().at(i);
        // Keys of 106 by 55 on a grid of 107 by 56 leave one point between neighbours. Key 4 is in
        // column 1 of row 1, at (107, 56).
        EXPECT_EQ(key->frame(), QRectF(107 * (i % 3), 56 * (i / 3), 106, 55)) << i;
        EXPECT_EQ(key->textContentA(), first.at(i)) << i;
        EXPECT_EQ(key->textContentB(), second.at(i)) << i;
        EXPECT_EQ(key->contentA()->currentTitle(), first.at(i)) << i;
        // The key is pressed like any button; its lines take no touches of their own.
        QSignalSpy clicks(key, &Control::touchUpInside);
        Finger::tap(key);
        EXPECT_EQ(clicks.size(), 1) << i;
        EXPECT_FALSE(key->contentA()->isUserInteractionEnabled()) << i;
    }
    ScreenShots::save(&keypad, "calculator_keypad");
}

} // namespace
