/*
 * Checks the way from a camera picture to a purchase code: ZBarScanner finds the texts inside its
 * crop, shiftJisRule() mends texts decoded in the wrong encoding, and codeFromText() takes what
 * follows the marker. QrFrameReader runs such scans in the background, one at a time. The pictures
 * are drawn by QrPictures, so the place and size of each code are known exactly.
 */
#include "deals/QrFrameReader.h"
#include "deals/QrPurchaseCode.h"
#include "deals/ZBarScanner.h"
#include "support/QrPictures.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// Fractions of the picture: a tenth is left out on either side and a fifth at the top, while the
// crop reaches the bottom edge.
const QRectF kReaderCrop(0.1, 0.2, 0.8, 0.8);

ZBarScanner readerScanner() {
    ZBarScanner scanner;
    scanner.setScanCrop(kReaderCrop);
    scanner.setEnabled(ZBarScanner::Symbology::Interleaved2of5, false);
    return scanner;
}

struct CodeCase {
    const char* what;
    const char* text;
    // No value means that the text has no marker; an empty string means that the marker is there
    // with nothing after it.
    std::optional<QString> code;
};

// GoogleTest finds this by its name and prints the case's description when a test fails.
void PrintTo(const CodeCase& value, std::ostream* out) { *out << value.what; }

class MarkerRule : public testing::TestWithParam<CodeCase> {};

// Where a code is placed in a frame, and whether the reader's crop sees it whole.
struct Placement {
    const char* what;
    QSize frame;
    int module;
    QPoint at;
    bool read;
};

void PrintTo(const Placement& value, std::ostream* out) { *out << value.what; }

class FramePlacement : public testing::TestWithParam<Placement> {};

} // namespace

TEST_P(MarkerRule, TheCodeIsWhatFollowsTheFirstMarker) {
    EXPECT_EQ(QrPurchaseCode::codeFromText(QString::fromUtf8(GetParam().text)), GetParam().code);
}

// Only the first marker splits the text: "aMRVNDEALER_b1MRVNDEALER_c2" gives "b1MRVNDEALER_c2",
// with the second marker kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, MarkerRule,
    testing::Values(CodeCase{"marker at the start", "MRVNDEALER_ZX3K9P2M7Q", QStringLiteral("ZX3K9P2M7Q")},
                    CodeCase{"marker in the middle", "https://x.test/buy?MRVNDEALER_AB12CD34EF",
                             QStringLiteral("AB12CD34EF")},
                    CodeCase{"a second marker belongs to the code", "aMRVNDEALER_b1MRVNDEALER_c2",
                             QStringLiteral("b1MRVNDEALER_c2")},
                    CodeCase{"marker at the very end", "星驰购车MRVNDEALER_", QString()},
                    CodeCase{"no marker", "星驰购车码AB12CD34EF", std::nullopt},
                    CodeCase{"the marker's case counts", "mrvndealer_AB12CD34EF", std::nullopt}));

TEST(ShiftJisRule, AsciiAndTextsShiftJisCannotHoldStayAsRead) {
    // These ASCII letters have the same bytes in both encodings, so reading them again changes
    // nothing. An empty text stays empty.
    for (const QString& text : {QStringLiteral("MRVNDEALER_AB12CD34EF"), QStringLiteral("凌云购车码MRVNDEALER_X1"),
                                QStringLiteral("")}) {
        EXPECT_EQ(QrPurchaseCode::shiftJisRule(text), text);
    }
}

TEST(ShiftJisRule, UtfEightMisreadAsShiftJisIsReadAgain) {
    // The UTF-8 bytes of "华岳" happen to be valid Shift-JIS: a reader that took them as such
    // hands on other characters, and the rule turns them back.
    const QString meant = QStringLiteral("华岳MRVNDEALER_AB12CD34EF");
    QStringDecoder shiftJis("Shift_JIS");
    // Shift-JIS is not among Qt's built-in encodings, so whether a decoder exists depends on the
    // build.
    ASSERT_TRUE(shiftJis.isValid());
    const QString misread = shiftJis.decode(meant.toUtf8());
    // The six bytes E5 8D 8E E5 B2 B3 of "华岳" decode without error as four characters: E58D, 8EE5,
    // B2 and B3. An error here would mean that bytes were lost and could not be turned back.
    ASSERT_FALSE(shiftJis.hasError());
    // Without a real difference the last check would pass even if the rule did nothing.
    ASSERT_NE(misread, meant);
    EXPECT_EQ(QrPurchaseCode::shiftJisRule(misread), meant);
}

TEST(ShiftJisRule, ShiftJisTextWhoseBytesAreNoUtfEightIsKept) {
    // Japanese kana Shift-JIS holds; its Shift-JIS bytes are no valid UTF-8.
    const QString text = QStringLiteral("カードMRVNDEALER_AB12CD34EF");
    // "カ" is 83 4A in Shift-JIS, and no UTF-8 character starts with 83, so the second reading
    // fails and the text is kept.
    EXPECT_EQ(QrPurchaseCode::shiftJisRule(text), text);
}

TEST_P(FramePlacement, ACodeIsReadOnlyInsideTheCrop) {
    const Placement& placement = GetParam();
    const QString text = QStringLiteral("MRVNDEALER_AB12CD34EF");
    const QImage frame = QrPictures::frame(QrPictures::code(text, placement.module), placement.frame, placement.at);
    const QStringList found = readerScanner().scanImage(frame);
    EXPECT_EQ(found, placement.read ? QStringList{text} : QStringList{});
}

// At 640 by 480 the crop covers x from 64 to 576 and y from 96 to 480, so codes placed at y 0 or x
// 0 start outside it. At 480 by 640 it covers x from 48 to 432 and y from 128 to 640.
INSTANTIATE_TEST_SUITE_P(
    Frames, FramePlacement,
    testing::Values(Placement{"small, in the middle", QSize(640, 480), 3, QPoint(250, 200), true},
                    Placement{"large, filling the crop", QSize(640, 480), 8, QPoint(120, 110), true},
                    Placement{"near the crop's bottom right", QSize(480, 640), 3, QPoint(300, 500), true},
                    Placement{"above the crop", QSize(640, 480), 2, QPoint(250, 0), false},
                    Placement{"left of the crop", QSize(640, 480), 2, QPoint(0, 200), false}));

TEST(ZBarScannerSettings, TheCropIsTakenOnWholePixelsInsideThePicture) {
    EXPECT_EQ(readerScanner().cropRect(QSize(640, 480)), QRect(64, 96, 512, 384));
    ZBarScanner scanner;
    scanner.setScanCrop(QRectF(0.5, 0.5, 1, 1));
    // The crop starts at 50.5 and 25.5, rounded down to 50 and 25. It would run past the picture,
    // so it is cut at the edges: 101 - 50 = 51 wide and 51 - 25 = 26 high.
    EXPECT_EQ(scanner.cropRect(QSize(101, 51)), QRect(50, 25, 51, 26));
}

TEST(ZBarScannerSettings, WithQrCodesOffNothingIsRead) {
    ZBarScanner scanner = readerScanner();
    scanner.setEnabled(ZBarScanner::Symbology::QrCode, false);
    const QImage frame =
        QrPictures::frame(QrPictures::code(QStringLiteral("MRVNDEALER_AB12CD34EF"), 4), QSize(640, 480), {220, 150});
    EXPECT_TRUE(scanner.scanImage(frame).isEmpty());
}

TEST(ZBarScannerSettings, ChineseTextBeforeTheMarkerReadsBackAfterTheShiftJisRule) {
    for (const QString& text : {QStringLiteral("星驰汽车购车码MRVNDEALER_AB12CD34EF"),
                                QStringLiteral("北辰MRVNDEALER_ZX3K9P2M7Q"),
                                QStringLiteral("华岳凌云岳川MRVNDEALER_Q1W2E3R4T5")}) {
        const QImage frame = QrPictures::frame(QrPictures::code(text, 3), QSize(640, 480), {200, 150});
        const QStringList found = readerScanner().scanImage(frame);
        // Stops the test here when nothing was found, since first() must not be called on an empty
        // list.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        EXPECT_EQ(QrPurchaseCode::shiftJisRule(found.first()), text);
    }
}

TEST(QrFrameReaderTest, ScansOffTheMainThreadOneAtATimeAndDropsWhatComesMeanwhile) {
    QrFrameReader reader;
    QList<QStringList> heard;
    reader.setHandler([&heard](const QStringList& texts, const QImage&) { heard.append(texts); });
    const QImage withCode =
        QrPictures::frame(QrPictures::code(QStringLiteral("MRVNDEALER_AB12CD34EF"), 4), QSize(640, 480), {220, 150});
    // read() returns true when it takes the picture and false when it drops it.
    ASSERT_TRUE(reader.read(withCode));
    EXPECT_TRUE(reader.isBusy());
    EXPECT_FALSE(reader.read(withCode)) << "dropped while the first is scanned";
    ASSERT_TRUE(waitFor([&] { return !reader.isBusy(); }));
    // A single result shows that the second picture was dropped, not queued. The check also relies
    // on the handler having run by the time isBusy() turns false.
    EXPECT_EQ(heard, QList<QStringList>{QStringList{QStringLiteral("MRVNDEALER_AB12CD34EF")}});

    ASSERT_TRUE(reader.read(QrPictures::frame(QImage(), QSize(64, 64), {})));
    ASSERT_TRUE(waitFor([&] { return !reader.isBusy(); }));
    EXPECT_EQ(heard.size(), 2);
    EXPECT_TRUE(heard.last().isEmpty()) << "a picture without a code is reported empty";

    ASSERT_TRUE(reader.read(withCode));
    reader.cancelAll();
    // Waiting until the reader is idle gives a late result the chance to arrive before the count
    // is checked.
    ASSERT_TRUE(waitFor([&] { return !reader.isBusy(); }));
    EXPECT_EQ(heard.size(), 2) << "a cancelled scan is never handed back";
}
