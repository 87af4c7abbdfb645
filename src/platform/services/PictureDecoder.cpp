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
    if (maxSide > 0 && std::max(size.width(), size.height()) > maxSide) {
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {QImage(), kUnreadable};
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
