#include "platform/services/PictureDecoder.h"

#include "platform/foundation/RegularFile.h"
#include "platform/services/DecodeBudget.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

const QString kUnreadable = QStringLiteral("无法读取该图片，请选择其他图片");
const QString kTooLarge = QStringLiteral("图片太大，请选择其他图片");

// Bytes a pixel takes in full colour, which pictures are scaled from.
constexpr qint64 kFullColourBytes = 4;
// A reader that scales holds the picture at up to twice the size asked on each side (JPEG
// decodes at the nearest eighth at or above it), so four times its pixels.
constexpr qint64 kScaledOversize = 4;
// Rows of the whole width a scaling reader holds at once (JPEG works in bands of up to 16
// rows), at up to eight bytes a pixel (PNG of sixteen bits a channel).
constexpr qint64 kRowsHeld = 16;
constexpr qint64 kWidestPixelBytes = 8;

DecodeBudget& budget() {
    static DecodeBudget shared(PictureDecoder::kDecodingBytes);
    return shared;
}

qint64 pixelsOf(const QSize& size) { return qint64(size.width()) * size.height(); }

// The format by the first bytes, among those read; empty for anything else.
QByteArray rasterFormatOf(QIODevice& device) {
    const QByteArray head = device.peek(12);
    if (head.startsWith("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    if (head.startsWith("\x89PNG\r\n\x1A\n")) {
        return "png";
    }
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        return "gif";
    }
    if (head.startsWith("BM")) {
        return "bmp";
    }
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        return "webp";
    }
    return {};
}

// Bytes a pixel takes as the reader hands it over; full colour when the header does not say.
double bytesPerPixel(QImage::Format format) {
    const int bits = format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
    return bits > 0 ? bits / 8.0 : double(kFullColourBytes);
}

// JPEG's reader scales well. PNG's does too, except for a one-bit picture, which it scales as it
// stands: a flat colour turns into a dotted pattern. The others cannot scale while reading.
bool readerScales(const QByteArray& format, QImage::Format decoded) {
    return format == "jpeg" ||
           (format == "png" && decoded != QImage::Format_Mono && decoded != QImage::Format_MonoLSB);
}

// The memory a decode holds at its height: the picture as read (by a scaling reader, at most
// its oversize and a band of rows), turned to full colour when it is scaled after reading,
// and the picture handed back.
qint64 decodeBytes(const QSize& size, const QSize& target, QImage::Format decoded, bool scaling, bool scaledByReader) {
    const qint64 result = pixelsOf(target) * kFullColourBytes;
    if (scaledByReader) {
        return kScaledOversize * result + size.width() * kRowsHeld * kWidestPixelBytes;
    }
    const qint64 asRead = qint64(pixelsOf(size) * bytesPerPixel(decoded));
    const qint64 fullColour = scaling ? pixelsOf(size) * kFullColourBytes : 0;
    return asRead + fullColour + result;
}

// Qt refuses to allocate a picture over its own limit; one that failed for that reason is too
// large rather than broken.
bool overQtLimit(const QSize& size, QImage::Format decoded) {
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limitBytes > 0 && pixelsOf(size) * bytesPerPixel(decoded) > limitBytes;
}

PictureDecoder::Result decode(QIODevice& device, int maxSide, qint64 maxPixels, bool upright) {
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        return {QImage(), kUnreadable};
    }
    const QByteArray format = rasterFormatOf(device);
    if (format.isEmpty()) {
        return {QImage(), kUnreadable};
    }
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(upright);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        return {QImage(), kUnreadable};
    }
    if (pixelsOf(size) > maxPixels) {
        return {QImage(), kTooLarge};
    }
    const bool scaling = maxSide > 0 && std::max(size.width(), size.height()) > maxSide;
    const QSize target = scaling ? size.scaled(maxSide, maxSide, Qt::KeepAspectRatio) : size;
    const QImage::Format decoded = reader.imageFormat();
    const bool scaledByReader = scaling && readerScales(format, decoded);
    if (scaledByReader) {
        reader.setScaledSize(target);
    }
    const DecodeBudget::Share share = budget().take(decodeBytes(size, target, decoded, scaling, scaledByReader));
    QImage image = reader.read();
    if (image.isNull()) {
        return {QImage(), overQtLimit(size, decoded) ? kTooLarge : kUnreadable};
    }
    if (scaling && !scaledByReader) {
        // Scaled from full colour: a palette or one-bit picture scaled as it stands loses its
        // colour to a dotted pattern. Bounded by the side asked, as the picture may have
        // been turned upright.
        image = image
                    .convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32)
                    .scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return {image, QString()};
}

} // namespace

PictureDecoder::Result PictureDecoder::read(const QString& path, int maxSide) {
    const std::unique_ptr<QFile> file = RegularFile::open(path, kMaxFileBytes);
    if (!file) {
        const bool tooLarge = RegularFile::isRegular(path) && QFileInfo(path).size() > kMaxFileBytes;
        return {QImage(), tooLarge ? kTooLarge : kUnreadable};
    }
    return decode(*file, maxSide, kMaxPixels, true);
}

PictureDecoder::Result PictureDecoder::read(QIODevice& device, int maxSide, qint64 maxPixels) {
    return decode(device, maxSide, maxPixels, false);
}

QStringList PictureDecoder::nameFilters() {
    return {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
            QStringLiteral("*.webp"), QStringLiteral("*.gif"),  QStringLiteral("*.bmp")};
}
