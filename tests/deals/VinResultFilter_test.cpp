#include "deals/VinResultFilter.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(VinResultFilter, TakesTheFirstSeventeenCharacterPieceWithAWholeNumberSerial) {
    struct Case {
        const char* text;
        const char* vin;
    };
    for (const Case& c : {
             // A clean read, alone and among other lines.
             Case{"LXA3B45C7D1234567", "LXA3B45C7D1234567"},
             Case{"发票 NO 01234567\nLXA3B45C7D1234567\n价税合计", "LXA3B45C7D1234567"},
             // G and O in the last six are read as 6 and 0; in the first eleven G stays, and the
             // letters no VIN holds (I, O, Q) are read as the digits the engine mistook.
             Case{"LGA3BO5C7D12G4O6", ""},
             Case{"LGA3BO5C7D1G34O67", "LGA3B05C7D1634067"},
             Case{"LIAQBO5C7D1234567", "L1A0B05C7D1234567"},
             Case{"LXA3B45C7D1GGOOG7", "LXA3B45C7D1660067"},
             // 16 and 18 characters are never taken, even around a valid VIN.
             Case{"LXA3B45C7D123456", ""},
             Case{"LXA3B45C7D12345678", ""},
             Case{"XLXA3B45C7D1234567", ""},
             // A serial with another letter is skipped and the next piece is tried.
             Case{"LXA3B45C7D12345B7 LYB4C56D8E7654321", "LYB4C56D8E7654321"},
             Case{"LXA3B45C7D1S34567", ""},
             // Of two qualifying pieces the first in reading order wins.
             Case{"LXA3B45C7D1234567\nLYB4C56D8E7654321", "LXA3B45C7D1234567"},
             Case{"LYB4C56D8E7654321 LXA3B45C7D1234567", "LYB4C56D8E7654321"},
             // A VIN split by a space yields nothing; empty pieces between separators are skipped.
             Case{"LXA3B45C7 D1234567", ""},
             Case{"LXA3B45C7D123 4567", ""},
             Case{"\n\n  LXA3B45C7D1234567  \n", "LXA3B45C7D1234567"},
             Case{"", ""},
             // A signed serial is no serial number.
             Case{"LXA3B45C7D1-23456", ""},
             Case{"LXA3B45C7D1+23456", ""},
         }) {
        EXPECT_EQ(VinResultFilter::vinFromText(QString::fromUtf8(c.text)), QString::fromUtf8(c.vin))
            << c.text;
    }
}

TEST(VinResultFilter, IsPureIntNeedsTheWholeTextToBeOneInteger) {
    struct Case {
        const char* text;
        bool pure;
    };
    for (const Case& c : {Case{"123456", true}, Case{"000000", true}, Case{"+12", true}, Case{"-7", true},
                          Case{" 42 ", true}, Case{"12a", false}, Case{"1 2", false}, Case{"", false},
                          Case{"-", false}, Case{"1.5", false}, Case{"１２", false}}) {
        EXPECT_EQ(VinResultFilter::isPureInt(QString::fromUtf8(c.text)), c.pure) << c.text;
    }
}

} // namespace
