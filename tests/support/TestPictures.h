#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QWidget>

// Pictures for tests: PNG bytes to serve, and the colour a widget shows at a point.
namespace TestPictures {

inline QByteArray png(const QColor& color, int side = 120) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour shown at `point` (in points) of what the widget draws, children included.
inline QColor colorAt(QWidget* widget, const QPointF& point) {
    return widget->grab().toImage().pixelColor(point.toPoint() * widget->devicePixelRatio());
}

} // namespace TestPictures
