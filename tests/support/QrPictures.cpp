/*
 * Encodes text with libqrencode and paints each dark module as a filled square, giving a picture
 * that can then be placed on a plain grey frame.
 */
#include "support/QrPictures.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace QrPictures {

QImage code(const QString& text, int module) {
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    // Encoding fails when, for instance, the text is too long for a QR code; the caller then gets
    // a null image.
    if (!qr) {
        return QImage();
    }
    constexpr int kQuietZone = 4;
    // A symbol 21 modules wide at 4 pixels each gives (21 + 8) * 4 = 116 pixels.
    const int side = (qr->width + 2 * kQuietZone) * module;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < qr->width; ++y) {
        for (int x = 0; x < qr->width; ++x) {
            // Only the lowest bit of a module's byte tells dark from light.
            if (qr->data[y * qr->width + x] & 1) {
                painter.fillRect((x + kQuietZone) * module, (y + kQuietZone) * module, module, module, Qt::black);
            }
        }
    }
    return picture;
}

QImage frame(const QImage& picture, const QSize& size, const QPoint& at) {
    QImage made(size, QImage::Format_RGB32);
    made.fill(QColor(96, 96, 96));
    QPainter painter(&made);
    painter.drawImage(at, picture);
    return made;
}

} // namespace QrPictures
