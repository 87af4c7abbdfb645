#include "platform/services/PictureDecoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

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

} // namespace

TEST(PictureDecoder, ReadsPicturesInEveryFormatQtReadsScaledToTheLongestSideAsked) {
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
        // A name that lies about the format still reads by the content.
        {"really-a-png.jpg", "PNG", 1600, QSize(1600, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(wide.save(folder.filePath(c.file), c.format));
        const PictureDecoder::Result result = PictureDecoder::read(folder.filePath(c.file), c.maxSide);
        EXPECT_TRUE(result.error.isEmpty());
        EXPECT_EQ(result.image.size(), c.expected);
    }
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
        const QImage thumbnail = PictureDecoder::read(path, 80).image;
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
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"notes.png", "无法读取该图片，请选择其他图片"},
        {"empty.png", "无法读取该图片，请选择其他图片"},
        {"header-only.jpg", "无法读取该图片，请选择其他图片"},
        {"missing.png", "无法读取该图片，请选择其他图片"},
        {"fifty-megapixels.bmp", "图片太大，请选择其他图片"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const PictureDecoder::Result result = PictureDecoder::read(folder.filePath(c.file), 2048);
        EXPECT_TRUE(result.image.isNull());
        EXPECT_EQ(result.error, QString::fromUtf8(c.message));
    }
}
