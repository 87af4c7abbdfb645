/*
 * Draws a widget or a plain colour into an image of a known format.
 */
#include "util/Utility_Image.h"

#include <QPixmap>
#include <QWidget>

#include <cmath>

QImage Utility_Image::renderImageFromView(QWidget* view) {
    if (!view) {
        return QImage();
    }
    const QImage image = view->grab().toImage();
    // An opaque view needs no alpha, so RGB32 drops it.
    const bool opaque = view->testAttribute(Qt::WA_OpaquePaintEvent) || view->autoFillBackground();
    return image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

QImage Utility_Image::createImageWithColor(const QColor& color, const QRectF& rect) {
    // Rounds up to cover the whole rectangle: 10.2 x 5 gives 11 x 5 pixels, and a zero side gives
    // a null image.
    const QSize pixels(int(std::ceil(rect.width())), int(std::ceil(rect.height())));
    if (pixels.isEmpty()) {
        return QImage();
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}
