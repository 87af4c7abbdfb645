#include "platform/services/PictureDecoder.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <memory>
#include <optional>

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

// A read asked for. Its bytes are opened afresh at each look, so that a read waiting for its
// share of the budget holds no open file.
struct Job {
    QString path;
    QByteArray bytes;
    bool fromFile = false;
    int maxSide = 0;
    qint64 maxPixels = PictureDecoder::kMaxPixels;
    PictureDecoder::Done done;
    DecodeBudget::Wanted wanted;

    bool isWanted() const { return !wanted || wanted(); }
};

// The picture's bytes, opened to read; null, with the refusal in `error`, when they cannot be.
std::unique_ptr<QIODevice> openBytes(const Job& job, QString& error) {
    if (!job.fromFile) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(job.bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    std::unique_ptr<QFile> file = RegularFile::open(job.path, PictureDecoder::kMaxFileBytes);
    if (!file) {
        const bool tooLarge =
            RegularFile::isRegular(job.path) && QFileInfo(job.path).size() > PictureDecoder::kMaxFileBytes;
        error = tooLarge ? kTooLarge : kUnreadable;
    }
    return file;
}

// Reads the header, and decodes once it holds a share that covers what the decode takes: `held`,
// or one the budget gives at once. Else it asks the budget for one and comes back here, on the
// pool, with it; the header is read again then, as the file may have changed meanwhile.
void attempt(const std::shared_ptr<const Job>& job, std::optional<DecodeBudget::Share> held) {
    if (!job->isWanted()) {
        return;
    }
    QString error;
    const std::unique_ptr<QIODevice> device = openBytes(*job, error);
    if (!device) {
        job->done({QImage(), error});
        return;
    }
    const QByteArray format = rasterFormatOf(*device);
    if (format.isEmpty()) {
        job->done({QImage(), kUnreadable});
        return;
    }
    QImageReader reader(device.get(), format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(job->fromFile);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        job->done({QImage(), kUnreadable});
        return;
    }
    if (pixelsOf(size) > job->maxPixels) {
        job->done({QImage(), kTooLarge});
        return;
    }
    const int maxSide = job->maxSide;
    const bool scaling = maxSide > 0 && std::max(size.width(), size.height()) > maxSide;
    const QSize target = scaling ? size.scaled(maxSide, maxSide, Qt::KeepAspectRatio) : size;
    const QImage::Format decoded = reader.imageFormat();
    const bool scaledByReader = scaling && readerScales(format, decoded);
    const qint64 bytes = decodeBytes(size, target, decoded, scaling, scaledByReader);
    if (!held || !held->covers(bytes)) {
        held.reset();
        held = PictureDecoder::budget().tryTake(bytes);
    }
    if (!held) {
        // Waits in the budget's queue, the file closed and the pool's thread free.
        PictureDecoder::budget().request(
            bytes, [job](DecodeBudget::Share share) { attempt(job, std::move(share)); }, job->wanted);
        return;
    }
    // No longer wanted while its share was coming: dropped before the decode starts.
    if (!job->isWanted()) {
        return;
    }
    if (scaledByReader) {
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        job->done({QImage(), overQtLimit(size, decoded) ? kTooLarge : kUnreadable});
        return;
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
    job->done({image, QString()});
}

void start(std::shared_ptr<const Job> job) {
    Dispatch::background([job = std::move(job)] { attempt(job, std::nullopt); });
}

} // namespace

void PictureDecoder::read(const QString& path, int maxSide, Done done, DecodeBudget::Wanted wanted) {
    auto job = std::make_shared<Job>();
    job->path = path;
    job->fromFile = true;
    job->maxSide = maxSide;
    job->done = std::move(done);
    job->wanted = std::move(wanted);
    start(std::move(job));
}

void PictureDecoder::read(const QByteArray& bytes, int maxSide, qint64 maxPixels, Done done) {
    auto job = std::make_shared<Job>();
    job->bytes = bytes;
    job->maxSide = maxSide;
    job->maxPixels = maxPixels;
    job->done = std::move(done);
    start(std::move(job));
}

DecodeBudget& PictureDecoder::budget() {
    static DecodeBudget shared(kDecodingBytes);
    return shared;
}

QStringList PictureDecoder::nameFilters() {
    return {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
            QStringLiteral("*.webp"), QStringLiteral("*.gif"),  QStringLiteral("*.bmp")};
}
