#include "platform/services/PictureDecoder.h"

#include <QImageReader>

#include <algorithm>

namespace {

const QString kUnreadable = QStringLiteral("无法读取该图片，请选择其他图片");
const QString kTooLarge = QStringLiteral("图片太大，请选择其他图片");

} // namespace

PictureDecoder::Result PictureDecoder::read(const QString& path, int maxSide) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return read(reader, maxSide);
}

PictureDecoder::Result PictureDecoder::read(QImageReader& reader, int maxSide, qint64 maxPixels) {
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        return {QImage(), kUnreadable};
    }
    if (qint64(size.width()) * size.height() > maxPixels) {
        return {QImage(), kTooLarge};
    }
    const bool tooLarge = maxSide > 0 && std::max(size.width(), size.height()) > maxSide;
    const QSize target = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
    // JPEG is decoded scaled down, which saves the memory of the whole picture. Others are
    // scaled after reading, from full colour: their readers scale a palette or one-bit
    // picture as it stands, which turns a flat colour into a dotted pattern.
    const bool decoderScales = reader.format() == "jpeg";
    if (tooLarge && decoderScales) {
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {QImage(), kUnreadable};
    }
    if (tooLarge && !decoderScales) {
        image = image
                    .convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32)
                    .scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return {image, QString()};
}

QStringList PictureDecoder::nameFilters() {
    QStringList filters;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        filters.append(QStringLiteral("*.") + QString::fromLatin1(format));
    }
    return filters;
}
