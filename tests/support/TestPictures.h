#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

// Pictures for tests: PNG bytes to serve, a photographed bill, and the colour a widget shows
// at a point.
namespace TestPictures {

// A bill as a photo shows it: a white sheet with printed lines and a red stamp on a grey desk.
inline QImage bill(const QSize& size) {
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(120, 124, 130));
    QPainter painter(&photo);
    const QRectF sheet(size.width() * 0.1, size.height() * 0.08, size.width() * 0.8, size.height() * 0.84);
    painter.fillRect(sheet, QColor(250, 250, 246));
    painter.setPen(QPen(QColor(90, 90, 90), qMax(1, size.height() / 150)));
    for (int line = 1; line < 9; ++line) {
        const double y = sheet.top() + sheet.height() * line / 10;
        painter.drawLine(QPointF(sheet.left() + sheet.width() * 0.08, y),
                         QPointF(sheet.right() - sheet.width() * (line % 3 == 0 ? 0.4 : 0.08), y));
    }
    painter.setPen(QPen(QColor(200, 40, 40), qMax(2, size.height() / 80)));
    const double stamp = sheet.height() * 0.22;
    painter.drawEllipse(QRectF(sheet.right() - stamp * 1.4, sheet.bottom() - stamp * 1.3, stamp, stamp));
    return photo;
}

// PNG bytes of a plain picture of that colour.
inline QByteArray png(const QColor& color, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray png(const QColor& color, int side = 120) {
    return png(color, QSize(side, side));
}

// The colour shown at `point` (in points) of what the widget draws, children included.
inline QColor colorAt(QWidget* widget, const QPointF& point) {
    return widget->grab().toImage().pixelColor(point.toPoint() * widget->devicePixelRatio());
}

} // namespace TestPictures
