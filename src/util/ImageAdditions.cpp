/*
 * Builds solid-colour images and derives resized, faded or overlaid copies, leaving the source
 * images unchanged. Drawing goes through a QPainter on a premultiplied canvas, while resizing uses
 * QImage's own scaling. An empty target size or a null main image gives a null image.
 */
#include "util/ImageAdditions.h"

#include "util/Utility_Image.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

QSize pixelsFor(const QSizeF& points, qreal scale) {
    // Rounds up so that no fraction of a point is cut off: 10.2 points at scale 2 need 20.4 pixels
    // and get 21.
    return QSize(int(std::ceil(points.width() * scale)), int(std::ceil(points.height() * scale)));
}

// A transparent image of the given pixel size and scale, ready to paint on.
QImage transparentCanvas(const QSize& pixels, qreal scale) {
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised pixels, so without the fill the unpainted corners would
    // show garbage.
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

QImage ImageAdditions::imageWithColor(const QColor& color) {
    return Utility_Image::createImageWithColor(color, QRectF(0, 0, 1, 1));
}

QImage ImageAdditions::imageWithColor(const QColor& color, const QSizeF& size, qreal roundSize) {
    const qreal scale = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize pixels = pixelsFor(size, scale);
    if (pixels.isEmpty()) {
        return QImage();
    }
    QImage image = transparentCanvas(pixels, scale);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), size);
    if (roundSize > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The default pen would add an outline around the filled shape.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(area, roundSize, roundSize);
    } else {
        painter.fillRect(area, color);
    }
    return image;
}

QImage ImageAdditions::scaleToSize(const QImage& image, const QSizeF& size) {
    const QSize pixels = pixelsFor(size, 1.0);
    if (image.isNull() || pixels.isEmpty()) {
        return QImage();
    }
    QImage scaled = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Makes one pixel count as one point, whatever ratio the source image carried.
    scaled.setDevicePixelRatio(1.0);
    return scaled;
}

QImage ImageAdditions::compressImage(const QImage& image, const QSizeF& size) {
    return scaleToSize(image, size);
}

QImage ImageAdditions::imageWithImage(const QImage& image, const QSizeF& size) {
    return scaleToSize(image, size);
}

QImage ImageAdditions::imageWithAlpha(const QImage& image, qreal alpha) {
    if (image.isNull()) {
        return QImage();
    }
    // Taking over the source's pixel size and ratio makes the drawn image cover the canvas
    // exactly.
    QImage result = transparentCanvas(image.size(), image.devicePixelRatio());
    QPainter painter(&result);
    painter.setOpacity(alpha);
    painter.drawImage(QPointF(0, 0), image);
    return result;
}

QImage ImageAdditions::addImage(const QImage& image, const QImage& toImage) {
    if (toImage.isNull()) {
        return QImage();
    }
    // The conversion gives the painter a format it can draw on with alpha; an indexed image, for
    // instance, cannot be painted on.
    QImage result = toImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // Measured in points, so images of different pixel ratios line up: a 30-point image on a
    // 100-point background starts at 70. A wider image starts at a negative offset and loses its
    // left part.
    const qreal left = toImage.deviceIndependentSize().width() - image.deviceIndependentSize().width();
    painter.drawImage(QPointF(left, 0), image);
    return result;
}
