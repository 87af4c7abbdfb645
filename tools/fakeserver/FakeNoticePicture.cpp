#include "fakeserver/FakeNoticePicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

QByteArray FakeNoticePicture::png() {
    QImage image(280, 150, QImage::Format_RGB32);
    image.fill(QColor(120, 190, 240));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 214, 90));
        painter.drawEllipse(QPointF(236, 34), 18, 18);
        painter.setBrush(QColor(80, 84, 92));
        painter.drawRect(0, 112, 280, 38);
        painter.setBrush(Qt::white);
        for (int x = 10; x < 280; x += 50) {
            painter.drawRect(x, 129, 26, 4);
        }
        QPainterPath body;
        body.moveTo(52, 112);
        body.lineTo(52, 92);
        body.lineTo(92, 86);
        body.lineTo(118, 64);
        body.lineTo(176, 64);
        body.lineTo(204, 86);
        body.lineTo(232, 92);
        body.lineTo(232, 112);
        body.closeSubpath();
        painter.setBrush(QColor(215, 45, 50));
        painter.drawPath(body);
        painter.setBrush(QColor(200, 230, 250));
        painter.drawRect(QRectF(124, 70, 22, 16));
        painter.drawRect(QRectF(152, 70, 22, 16));
        painter.setBrush(QColor(30, 30, 34));
        painter.drawEllipse(QPointF(92, 112), 14, 14);
        painter.drawEllipse(QPointF(194, 112), 14, 14);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
