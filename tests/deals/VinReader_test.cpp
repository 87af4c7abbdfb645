/*
 * Tests the VIN reader in two parts. The steps that prepare a strip (crop, black and white,
 * quarter turn) are compared with fixed numbers. The flow of reads is then tested with a
 * recognizer supplied by the test, which can hold a read on its background thread while the test
 * counts, cancels or destroys the reader. A last test uses Tesseract itself for the cancel flag.
 */
#include "deals/VinReader.h"
#include "platform/foundation/Dispatch.h"

#include "support/InvoiceCorpus.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QSemaphore>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain white camera frame of the usual size, for reads whose text the test supplies.
QImage whiteFrame() {
    // Plain white is enough, as the supplied recognizers do not read text from the picture.
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(Qt::white);
    return frame;
}

TEST(VinReaderSteps, TheStripIsTheCrossedRectangleClippedToTheFrame) {
    struct Case {
        QSize frame;
        QRect strip;
    };
    // The strip scales with the frame: 1920 is 1.5 times 1280, and 612, 80, 90, 640 become 918,
    // 120, 135, 960. In each case the top plus the height equals the frame's height, such as 40 +
    // 440 = 480.
    for (const Case& c :
         {Case{QSize(1280, 720), QRect(612, 80, 90, 640)}, Case{QSize(1920, 1080), QRect(918, 120, 135, 960)},
          // A 4 : 3 frame: the strip runs past the frame's right edge and is cut there.
          Case{QSize(640, 480), QRect(408, 40, 60, 440)},
          // A frame whose sides do not divide evenly: the rectangle is made whole outward.
          Case{QSize(1000, 563), QRect(478, 62, 71, 501)}}) {
        EXPECT_EQ(VinReader::cropRect(c.frame), c.strip) << c.frame.width() << "x" << c.frame.height();
    }
}

TEST(VinReaderSteps, BlackAndWhiteTakesLumaThenContrastThenExposure) {
    struct Case {
        QRgb in;
        int grey;
    };
    QImage image(7, 1, QImage::Format_ARGB32);
    // Black and white stay as they are. A single gain could not give the other values: 128 becomes
    // 208, about 1.63 times, but 60 becomes 87, 1.45 times. The pure colours show how unequally
    // the channels count, with red at 76 and blue at 12.
    const QList<Case> cases{{qRgb(255, 255, 255), 255},  {qRgb(0, 0, 0), 0},    {qRgb(128, 128, 128), 208},
                            {qRgb(255, 0, 0), 76},       {qRgb(0, 0, 255), 12}, {qRgb(100, 150, 200), 235},
                            {qRgba(60, 60, 60, 255), 87}};
    for (int x = 0; x < int(cases.size()); ++x) {
        image.setPixel(x, 0, cases[x].in);
    }
    const QImage result = VinReader::blackAndWhite(image);
    for (int x = 0; x < int(cases.size()); ++x) {
        const QRgb out = result.pixel(x, 0);
        EXPECT_EQ(qRed(out), cases[x].grey) << "pixel " << x;
        // Equal channels mean a grey result, so comparing red with the table covers all three.
        EXPECT_EQ(qGreen(out), qRed(out));
        EXPECT_EQ(qBlue(out), qRed(out));
    }
}

TEST(VinReaderSteps, TheStripIsTurnedUprightAQuarterTurnClockwiseAt72Dpi) {
    // A tall strip with a mark at its top left and another at its bottom left.
    QImage strip(90, 640, QImage::Format_RGB32);
    strip.fill(Qt::white);
    // Two differently coloured corners are needed to tell a clockwise turn from a counterclockwise
    // one or a mirror image.
    strip.setPixel(0, 0, qRgb(255, 0, 0));
    strip.setPixel(0, 639, qRgb(0, 0, 255));
    const QImage upright = VinReader::upright(strip);
    ASSERT_EQ(upright.size(), QSize(640, 90));
    EXPECT_EQ(upright.format(), QImage::Format_ARGB32);
    // Clockwise, the top left corner goes to the top right, (0, 0) to (639, 0), and the bottom
    // left (0, 639) goes to (0, 0).
    EXPECT_EQ(upright.pixel(639, 0), qRgb(255, 0, 0));
    EXPECT_EQ(upright.pixel(0, 0), qRgb(0, 0, 255));
    // QImage stores whole dots per metre. 72 dpi is about 2834.6, and 2835 reads back as 72.009,
    // hence the tolerance.
    EXPECT_NEAR(upright.dotsPerMeterX() * 0.0254, 72, 0.05);
    EXPECT_NEAR(upright.dotsPerMeterY() * 0.0254, 72, 0.05);
    // The steps in sequence: a 1280 by 720 frame gives a 90 by 640 strip, which lies 640 by 90
    // after the turn.
    EXPECT_EQ(VinReader::prepareStrip(whiteFrame()).size(), QSize(640, 90));
}

TEST(VinReaderFlow, AnUprightFrameIsReadFromTheStripTheScreenPlacesUnturned) {
    // A frame with a mark at the band's top left: read as it stands, the mark stays there.
    QImage frame = whiteFrame();
    const QRect band(80, 248, 1120, 224);
    frame.setPixel(band.topLeft(), qRgb(0, 0, 0));
    QImage seen;
    QList<QSize> asked;
    VinReader reader(
        [&seen](const QImage& strip, const std::atomic<bool>&) {
            // Written on the reading thread; the test looks at it after the text has come back,
            // when the write is done.
            seen = strip;
            return QStringLiteral("read");
        },
        1);
    // Replaces the built-in crop and turn with a rectangle for the given frame size. The first
    // call returns the band and later ones an empty rectangle, so the second read has nothing to
    // read.
    reader.setUprightStrip([&asked, band](const QSize& size) {
        asked.append(size);
        return asked.size() == 1 ? band : QRect();
    });
    QStringList texts;
    reader.setTextHandler([&texts](const QString& text) { texts.append(text); });
    ASSERT_TRUE(reader.read(frame));
    ASSERT_TRUE(waitFor([&] { return !texts.isEmpty(); }));
    // Checked before the second read, which asks for the strip again and would lengthen the list.
    EXPECT_EQ(asked, QList<QSize>({QSize(1280, 720)}));
    ASSERT_EQ(seen.size(), band.size());
    EXPECT_EQ(qRed(seen.pixel(0, 0)), 0);
    // The opposite corner is still white, so the mark was neither spread nor moved there.
    EXPECT_EQ(qRed(seen.pixel(band.width() - 1, band.height() - 1)), 255);
    EXPECT_NEAR(seen.dotsPerMeterX() * 0.0254, 72, 0.05);
    // A frame the window lies over none of is not read.
    EXPECT_FALSE(reader.read(frame));
    // Waits for background work and then runs queued events, so that a text delivered by mistake
    // would be seen below.
    Dispatch::waitForBackground();
    QCoreApplication::processEvents();
    EXPECT_EQ(texts, QStringList({QStringLiteral("read")}));
}

// A reader whose reads wait until the test lets them finish, each with the text it was given.
struct HeldReads {
    // Starts at zero, so each read blocks until the test releases it. The recognizer keeps a
    // pointer to this struct, which must outlive all its reads; the tests declare it before the
    // reader.
    QSemaphore finish;
    std::atomic<int> started = 0;
    // The flag is looked at after the wait, so a cancel made before the release is counted.
    std::atomic<int> sawCancel = 0;

    VinReader::Recognize recognize(QString text) {
        return [this, text](const QImage&, const std::atomic<bool>& cancelled) {
            ++started;
            finish.acquire();
            sawCancel += cancelled.load() ? 1 : 0;
            return text;
        };
    }
};

TEST(VinReaderFlow, FramesBeyondTheBoundAreDroppedAndTextsComeBackOnTheMainThread) {
    HeldReads held;
    auto reader = std::make_unique<VinReader>(held.recognize("LXA3B45C7D1234567"), 2);
    QStringList texts;
    reader->setTextHandler([&](const QString& text) {
        EXPECT_TRUE(QThread::currentThread() == qApp->thread());
        texts.append(text);
    });
    // With a bound of 2, two frames are taken and the next ten refused at once. They are dropped,
    // not queued: after the release two texts arrive, not twelve.
    const QImage frame = whiteFrame();
    EXPECT_TRUE(reader->read(frame));
    EXPECT_TRUE(reader->read(frame));
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(reader->read(frame));
    }
    EXPECT_EQ(reader->inFlight(), 2);
    held.finish.release(2);
    ASSERT_TRUE(waitFor([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts, QStringList({"LXA3B45C7D1234567", "LXA3B45C7D1234567"}));
    EXPECT_EQ(reader->inFlight(), 0);
    // The peak stays at 2 after the reads have ended, which shows that the bound was reached and
    // not passed.
    EXPECT_EQ(reader->peakInFlight(), 2);
    // A finished read gives its place back, so a new frame is accepted.
    EXPECT_TRUE(reader->read(frame));
    held.finish.release(1);
    ASSERT_TRUE(waitFor([&] { return texts.size() == 3; }));
}

TEST(VinReaderFlow, CancelledReadsAreToldAndNeverHandBackTheirText) {
    HeldReads held;
    auto reader = std::make_unique<VinReader>(held.recognize("LXA3B45C7D1234567"), 1);
    int texts = 0;
    reader->setTextHandler([&](const QString&) { ++texts; });
    ASSERT_TRUE(reader->read(whiteFrame()));
    // The read must have begun before the cancel; otherwise a read that had not yet started would
    // be tested instead.
    ASSERT_TRUE(waitFor([&] { return held.started == 1; }));
    reader->cancelAll();
    held.finish.release(1);
    ASSERT_TRUE(waitFor([&] { return reader->inFlight() == 0; }));
    // Gives a wrongly queued text the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(held.sawCancel, 1);
    EXPECT_EQ(texts, 0);
}

TEST(VinReaderFlow, AReadThatEndsAfterItsReaderIsGoneDoesNothing) {
    HeldReads held;
    auto reader = std::make_unique<VinReader>(held.recognize("LXA3B45C7D1234567"), 1);
    bool called = false;
    reader->setTextHandler([&](const QString&) { called = true; });
    ASSERT_TRUE(reader->read(whiteFrame()));
    ASSERT_TRUE(waitFor([&] { return held.started == 1; }));
    // The read is still blocked here and is released on the next line, so a destructor that waited
    // for it would hang.
    reader.reset();
    held.finish.release(1);
    // Lets the orphaned read end and run whatever it posted; the handler must still not be called.
    Dispatch::waitForBackground();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(VinReaderTesseract, ACancelledReadStartsNoRecognition) {
    const InvoiceCorpus::Invoice invoice =
        InvoiceCorpus::invoice(InvoiceCorpus::Kind::Clean, QSize(1280, 720), 100);
    const QImage strip = VinReader::prepareStrip(InvoiceCorpus::frame(invoice, 0));
    const std::atomic<bool> going = false;
    const std::atomic<bool> cancelled = true;
    // The same strip is first read with the flag down and yields its VIN, so the empty text that
    // follows comes from the cancel flag and not from an unreadable picture.
    EXPECT_THAT(VinReader::readWithTesseract(strip, 0, going).toStdString(),
                ::testing::HasSubstr(invoice.vin.toStdString()));
    EXPECT_EQ(VinReader::readWithTesseract(strip, 0, cancelled), QString());
}

} // namespace
