#include "platform/services/PictureDecoder.h"

#include "platform/foundation/Dispatch.h"
#include "support/BlockingFiles.h"
#include "support/BudgetHold.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

namespace {

// What a read hands over, waited for on this thread while the pool reads.
PictureDecoder::Result readNow(const QString& path, int maxSide) {
    auto promise = std::make_shared<std::promise<PictureDecoder::Result>>();
    std::future<PictureDecoder::Result> result = promise->get_future();
    PictureDecoder::read(path, maxSide,
                         [promise](const PictureDecoder::Result& read) { promise->set_value(read); });
    return result.get();
}

PictureDecoder::Result readNow(const QByteArray& bytes, int maxSide) {
    auto promise = std::make_shared<std::promise<PictureDecoder::Result>>();
    std::future<PictureDecoder::Result> result = promise->get_future();
    PictureDecoder::read(bytes, maxSide, PictureDecoder::kMaxPixels,
                         [promise](const PictureDecoder::Result& read) { promise->set_value(read); });
    return result.get();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The header of a 24-bit BMP of `width` x `height` pixels, without its pixels: what a reader
// sees first of a picture far too large to decode.
QByteArray bmpHeader(int width, int height) {
    QByteArray bytes(54, '\0');
    auto put32 = [&bytes](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    auto put16 = [&bytes](int at, quint16 value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    const quint32 pixelBytes = quint32(((width * 3 + 3) & ~3) * height);
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, pixelBytes);
    return bytes;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// `bytes` as a gzip file, as an SVGZ drawing is stored: qCompress's deflate stream, stripped of
// its length and zlib frame, in gzip's frame.
QByteArray gzip(const QByteArray& bytes) {
    const QByteArray zlib = qCompress(bytes);
    QByteArray file("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    file += zlib.mid(6, zlib.size() - 6 - 4);
    char trailer[8];
    qToLittleEndian(crc32(bytes), trailer);
    qToLittleEndian(quint32(bytes.size()), trailer + 4);
    return file + QByteArray(trailer, 8);
}

// A drawing that says it is 10 x 10 but inflates to 16 MB of shapes before its reader can tell
// (a real one inflates to gigabytes; this one is made quickly, and is refused all the same).
const QByteArray& svgzBomb() {
    static const QByteArray bomb = [] {
        const QByteArray shape = "<rect width=\"1\" height=\"1\"/>";
        QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
        svg += shape.repeated(16 * 1024 * 1024 / shape.size());
        svg += "</svg>";
        return gzip(svg);
    }();
    return bomb;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// The smallest GIF: one white pixel (Qt reads GIF but does not write it).
const QByteArray kOnePixelGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                              ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                              35);

// Qt's own limit on one picture's memory, lowered for a test and put back after.
class AllocationLimit {
public:
    explicit AllocationLimit(int megabytes) : before_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(before_); }

private:
    int before_;
};

// Decodes of one picture started together. The first to hand its picture over is held there,
// and so holds its share of the budget, until release(): meanwhile the others must wait.
class FirstDecodeHeld {
public:
    FirstDecodeHeld(const QString& path, int maxSide, int count) : state_(std::make_shared<State>()) {
        for (int i = 0; i < count; ++i) {
            PictureDecoder::read(path, maxSide, [state = state_](const PictureDecoder::Result& result) {
                if (state->answered++ == 0) {
                    std::unique_lock lock(state->mutex);
                    state->opened.wait(lock, [&state] { return state->open; });
                }
                if (!result.image.isNull()) {
                    ++state->decoded;
                }
            });
        }
    }
    ~FirstDecodeHeld() { release(); }
    FirstDecodeHeld(const FirstDecodeHeld&) = delete;
    FirstDecodeHeld& operator=(const FirstDecodeHeld&) = delete;

    int answered() const { return state_->answered; }
    int decoded() const { return state_->decoded; }
    void release() {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = true;
        }
        state_->opened.notify_all();
    }

private:
    struct State {
        std::atomic<int> answered{0};
        std::atomic<int> decoded{0};
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> state_;
};

} // namespace

TEST(PictureDecoder, ReadsTheRasterFormatsByContentScaledToTheLongestSideAsked) {
    QTemporaryDir folder;
    QImage wide(1600, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const struct {
        const char* file;
        const char* format;
        int maxSide;
        QSize expected;
    } cases[] = {
        {"wide.png", "PNG", 4000, QSize(1600, 400)},
        {"wide.jpg", "JPEG", 800, QSize(800, 200)},
        {"wide.bmp", "BMP", 400, QSize(400, 100)},
        {"wide.webp", "WEBP", 200, QSize(200, 50)},
        {"wide-scaled-while-read.png", "PNG", 160, QSize(160, 40)},
        // A name that lies about the format still reads by the content.
        {"really-a-png.jpg", "PNG", 1600, QSize(1600, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(wide.save(folder.filePath(c.file), c.format));
        const PictureDecoder::Result result = readNow(folder.filePath(c.file), c.maxSide);
        EXPECT_TRUE(result.error.isEmpty());
        EXPECT_EQ(result.image.size(), c.expected);
    }
    write(folder.filePath("dot.gif"), kOnePixelGif);
    EXPECT_EQ(readNow(folder.filePath("dot.gif"), 100).image.size(), QSize(1, 1));
}

TEST(PictureDecoder, APaletteOrOneBitPictureScaledDownKeepsItsColour) {
    QTemporaryDir folder;
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8}) {
        SCOPED_TRACE(int(format));
        // One flat colour, kept as the first entry of a colour table.
        QImage flat(400, 300, format);
        flat.setColorTable({QColor(255, 165, 0).rgb(), qRgb(0, 0, 0)});
        flat.fill(0);
        const QString path = folder.filePath(QStringLiteral("flat-%1.png").arg(int(format)));
        ASSERT_TRUE(flat.save(path, "PNG"));
        const QImage thumbnail = readNow(path, 80).image;
        ASSERT_EQ(thumbnail.size(), QSize(80, 60));
        for (const QPoint at : {QPoint(10, 10), QPoint(11, 10), QPoint(40, 30)}) {
            EXPECT_EQ(thumbnail.pixelColor(at), QColor(255, 165, 0)) << at.x() << "," << at.y();
        }
    }
}

TEST(PictureDecoder, AFileThatIsNoPictureOrFarTooLargeGivesAMessageAndNoImage) {
    QTemporaryDir folder;
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath("whole.jpg"), "JPEG"));
    QFile whole(folder.filePath("whole.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray jpeg = whole.readAll();

    write(folder.filePath("notes.png"), "shopping list: milk, bread");
    write(folder.filePath("empty.png"), QByteArray());
    write(folder.filePath("header-only.jpg"), jpeg.left(20));
    write(folder.filePath("fifty-megapixels.bmp"), bmpHeader(10000, 5000));
    const QByteArray drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
    write(folder.filePath("drawing.png"), drawing);
    write(folder.filePath("bomb.svgz"), svgzBomb());
    write(folder.filePath("bomb.png"), svgzBomb());
    ASSERT_TRUE(picture.save(folder.filePath("scan.tif"), "TIFF"));
    // A regular file past the bound of any picture file, its first bytes a PNG's.
    write(folder.filePath("endless.png"), encoded(picture, "PNG"));
    QFile endless(folder.filePath("endless.png"));
    ASSERT_TRUE(endless.open(QIODevice::ReadWrite) && endless.resize(PictureDecoder::kMaxFileBytes + 1));
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"notes.png", "无法读取该图片，请选择其他图片"},
        {"empty.png", "无法读取该图片，请选择其他图片"},
        {"header-only.jpg", "无法读取该图片，请选择其他图片"},
        {"missing.png", "无法读取该图片，请选择其他图片"},
        {"fifty-megapixels.bmp", "图片太大，请选择其他图片"},
        // Only raster formats, whatever the name: a drawing is refused unread.
        {"drawing.png", "无法读取该图片，请选择其他图片"},
        {"bomb.svgz", "无法读取该图片，请选择其他图片"},
        {"bomb.png", "无法读取该图片，请选择其他图片"},
        {"scan.tif", "无法读取该图片，请选择其他图片"},
        {"endless.png", "图片太大，请选择其他图片"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const PictureDecoder::Result result = readNow(folder.filePath(c.file), 2048);
        EXPECT_TRUE(result.image.isNull());
        EXPECT_EQ(result.error, QString::fromUtf8(c.message));
    }
}

TEST(PictureDecoder, DownloadedBytesAreReadOnlyWhenTheyAreARasterPicture) {
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize expected;
    } cases[] = {
        {"png", encoded(picture, "PNG"), QSize(30, 20)},
        {"jpeg", encoded(picture, "JPEG"), QSize(30, 20)},
        {"svgz bomb", svgzBomb(), QSize(0, 0)},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>", QSize(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readNow(c.bytes, 0).image.size(), c.expected);
    }
}

TEST(PictureDecoder, APictureOverQtsOwnMemoryLimitIsTooLargeUnlessItsReaderScalesItDown) {
    QTemporaryDir folder;
    // 1600 x 1500 pixels take 9.6 MB at four bytes a pixel, 19.2 MB at eight.
    QImage deep(1600, 1500, QImage::Format_RGBA64);
    deep.fill(Qt::red);
    ASSERT_TRUE(deep.save(folder.filePath("deep.png"), "PNG"));
    QImage plain(1600, 1500, QImage::Format_RGB32);
    plain.fill(Qt::red);
    ASSERT_TRUE(plain.save(folder.filePath("plain.png"), "PNG"));
    const AllocationLimit limit(8);
    const struct {
        const char* file;
        int maxSide;
        const char* message;
        QSize expected;
    } cases[] = {
        {"plain.png", 4000, "图片太大，请选择其他图片", QSize(0, 0)},
        {"deep.png", 4000, "图片太大，请选择其他图片", QSize(0, 0)},
        {"plain.png", 800, "", QSize(800, 750)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.maxSide));
        const PictureDecoder::Result result = readNow(folder.filePath(c.file), c.maxSide);
        EXPECT_EQ(result.error, QString::fromUtf8(c.message));
        EXPECT_EQ(result.image.size(), c.expected);
    }
}

TEST(PictureDecoder, OnlyARegularFileIsOpenedAndNothingElseBlocks) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath("fifo.png");
    ASSERT_TRUE(BlockingFiles::makeFifo(fifo));
    ASSERT_TRUE(BlockingFiles::makeLink(fifo, folder.filePath("link-to-fifo.png")));
    ASSERT_TRUE(BlockingFiles::makeLink("/dev/zero", folder.filePath("zero.png")));
    ASSERT_TRUE(QDir(folder.path()).mkdir("x.png"));
    for (const char* name : {"fifo.png", "link-to-fifo.png", "zero.png", "x.png"}) {
        SCOPED_TRACE(name);
        PictureDecoder::Result result;
        ASSERT_TRUE(
            BlockingFiles::returnsUnaided([&] { result = readNow(folder.filePath(name), 160); }, {fifo}));
        EXPECT_TRUE(result.image.isNull());
        EXPECT_EQ(result.error, QStringLiteral("无法读取该图片，请选择其他图片"));
    }
}

TEST(PictureDecoder, DecodesWaitingForTheBudgetLeaveTheBackgroundPoolToOtherWork) {
    QTemporaryDir folder;
    const QString path = folder.filePath("large.jpg");
    QImage picture(2400, 1800, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(path, "JPEG"));
    BudgetHold hold(PictureDecoder::budget());
    ASSERT_TRUE(hold.holds());
    // Sixteen, and more than the pool has threads.
    const int decodes = std::max(16, QThread::idealThreadCount() + 1);
    auto decoded = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < decodes; ++i) {
        PictureDecoder::read(path, 2048, [decoded](const PictureDecoder::Result& result) {
            if (result.image.size() == QSize(2048, 1536)) {
                ++*decoded;
            }
        });
    }
    ASSERT_TRUE(waitFor([decodes] { return PictureDecoder::budget().waiting() == decodes; }))
        << "every decode waits for its share in the budget's queue, none of them on a thread of the pool";

    auto ran = std::make_shared<std::atomic<bool>>(false);
    Dispatch::background([ran] { *ran = true; });
    ASSERT_TRUE(waitFor([ran] { return ran->load(); }));
    EXPECT_EQ(*decoded, 0) << "no decode runs without its share";

    hold.release();
    ASSERT_TRUE(waitFor([decoded, decodes] { return *decoded == decodes; }));
}

TEST(PictureDecoder, EachDecodeHoldsWhatItTakesOfTheBudgetSoTwoLargeOnesNeverRunTogether) {
    QTemporaryDir folder;
    QImage picture(2000, 2000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    constexpr qint64 kFullColour = 4;
    constexpr qint64 kWhole = 2000LL * 2000 * kFullColour;
    constexpr qint64 kHalf = 1000LL * 1000 * kFullColour;
    const struct {
        const char* name;
        const char* format;
        int maxSide;
        // The least the decode may count: the most it may hold at its height.
        qint64 holds;
    } cases[] = {
        // A reader that scales holds up to twice the side asked (JPEG decodes at the nearest
        // eighth at or above it): four times the picture it hands back.
        {"jpeg scaled while read", "JPEG", 1000, 4 * kHalf},
        {"png scaled while read", "PNG", 1000, 4 * kHalf},
        // Scaled after reading: the whole picture as read and again in full colour.
        {"webp scaled after reading", "WEBP", 1000, 2 * kWhole},
        // Read as it is: the picture as read and the one handed back.
        {"png read whole", "PNG", 0, 2 * kWhole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".") + c.format);
        ASSERT_TRUE(picture.save(path, c.format));
        // A small budget: room for one such decode and half another.
        const qint64 room = c.holds * 3 / 2;
        BudgetHold rest(PictureDecoder::budget(), PictureDecoder::kDecodingBytes - room);
        ASSERT_TRUE(rest.holds());
        FirstDecodeHeld decodes(path, c.maxSide, 3);
        ASSERT_TRUE(waitFor([&decodes] {
            return decodes.answered() > 1 ||
                   (decodes.answered() == 1 && PictureDecoder::budget().waiting() == 2);
        }));
        EXPECT_EQ(decodes.answered(), 1) << "a second decode ran while the first held its share";
        EXPECT_EQ(PictureDecoder::budget().waiting(), 2);

        decodes.release();
        ASSERT_TRUE(waitFor([&decodes] { return decodes.decoded() == 3; }));
        Dispatch::waitForBackground();
    }
}

TEST(PictureDecoder, APictureChangedWhileItsReadWaitedIsDecodedWithinAShareForItAsItIsNow) {
    QTemporaryDir folder;
    const QString path = folder.filePath("changing.png");
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::darkRed);
    ASSERT_TRUE(small.save(path, "PNG"));
    constexpr int kSide = 1000;
    QImage large(kSide, kSide, QImage::Format_RGB32);
    large.fill(Qt::darkBlue);
    // The least the larger decode holds: the picture it hands back, in full colour.
    constexpr qint64 kLargeResult = qint64(kSide) * kSide * 4;

    BudgetHold hold(PictureDecoder::budget());
    ASSERT_TRUE(hold.holds());
    auto size = std::make_shared<QSize>();
    auto roomLeft = std::make_shared<std::atomic<bool>>(true);
    auto answered = std::make_shared<std::atomic<bool>>(false);
    PictureDecoder::read(path, 0, [size, roomLeft, answered](const PictureDecoder::Result& result) {
        *size = result.image.size();
        // Asked while this decode still holds its share.
        *roomLeft = PictureDecoder::budget()
                        .tryTake(PictureDecoder::kDecodingBytes - kLargeResult + 1)
                        .has_value();
        *answered = true;
    });
    ASSERT_TRUE(waitFor([] { return PictureDecoder::budget().waiting() == 1; }));
    write(path, encoded(large, "PNG"));

    hold.release();
    ASSERT_TRUE(waitFor([answered] { return answered->load(); }));
    Dispatch::waitForBackground();
    EXPECT_EQ(*size, QSize(kSide, kSide));
    EXPECT_FALSE(*roomLeft) << "decoded within the share of the small picture it was before";
}

TEST(PictureDecoder, AReadNoLongerWantedIsDroppedAndNeverAnswered) {
    QTemporaryDir folder;
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder.filePath("picture.png"), "PNG"));
    write(folder.filePath("notes.png"), "shopping list: milk, bread");
    constexpr int kUntilTold = 1000;
    const struct {
        const char* name;
        const char* file;
        // Times the read is wanted when asked, before it no longer is; kUntilTold: until the
        // test says so while it waits for its share.
        int wantedAnswers;
    } cases[] = {
        // Not even opened: a file that is no picture would be answered with a refusal.
        {"before the pool comes to it", "notes.png", 0},
        {"while it waits for its share", "picture.png", kUntilTold},
        {"once its header is read, its share free at once", "picture.png", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<BudgetHold> hold;
        if (c.wantedAnswers == kUntilTold) {
            hold.emplace(PictureDecoder::budget());
            ASSERT_TRUE(hold->holds());
        }
        auto answers = std::make_shared<std::atomic<int>>(c.wantedAnswers);
        auto answered = std::make_shared<std::atomic<bool>>(false);
        PictureDecoder::read(
            folder.filePath(c.file), 0, [answered](const PictureDecoder::Result&) { *answered = true; },
            [answers] { return answers->fetch_sub(1) > 0; });
        Dispatch::waitForBackground();
        if (hold) {
            ASSERT_EQ(PictureDecoder::budget().waiting(), 1);
            *answers = 0;
            hold.reset();
            Dispatch::waitForBackground();
        }
        EXPECT_FALSE(*answered);
        EXPECT_EQ(PictureDecoder::budget().waiting(), 0);
    }
}
