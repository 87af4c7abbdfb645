/*
 * Finds codes in a picture with the ZBar library. scanImage() turns the normalised crop into whole
 * pixels with cropRect(), packs that part as grey bytes and gives them to a ZBar scanner made for
 * that one call. As no ZBar object outlives a call, changed settings apply from the next scan.
 */
#include "deals/ZBarScanner.h"

#include <zbar.h>

#include <cmath>
#include <memory>

// The conditional picks the flag itself, which is then assigned.
void ZBarScanner::setEnabled(Symbology symbology, bool enabled) {
    (symbology == Symbology::QrCode ? qrCode_ : interleaved2of5_) = enabled;
}

bool ZBarScanner::isEnabled(Symbology symbology) const {
    return symbology == Symbology::QrCode ? qrCode_ : interleaved2of5_;
}

QRect ZBarScanner::cropRect(const QSize& size) const {
    // Edges round outwards so that partly covered pixels count: 0.25 to 0.75 of a width of 101
    // runs from 25 to 76, which is 51 pixels.
    const int left = int(std::floor(crop_.left() * size.width()));
    const int top = int(std::floor(crop_.top() * size.height()));
    const int right = int(std::ceil(crop_.right() * size.width()));
    const int bottom = int(std::ceil(crop_.bottom() * size.height()));
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), size));
}

QStringList ZBarScanner::scanImage(const QImage& image) const {
    const QRect area = cropRect(image.size());
    if (image.isNull() || area.isEmpty()) {
        return {};
    }
    // ZBar reads 8-bit grey ("Y800") rows without padding.
    const QImage grey = image.copy(area).convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(qsizetype(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        // QImage pads rows to four bytes, so a row of 51 pixels takes 52; only the 51 are copied.
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    }

    const std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)> scanner(
        zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, qrCode_ ? 1 : 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE,
                                        interleaved2of5_ ? 1 : 0);
    const std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> picture(
        zbar::zbar_image_create(), &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(picture.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(picture.get(), unsigned(grey.width()), unsigned(grey.height()));
    // The null handler leaves the bytes to `pixels`, which is declared before `picture` and so
    // outlives it.
    zbar::zbar_image_set_data(picture.get(), pixels.constData(), unsigned(pixels.size()), nullptr);

    QStringList texts;
    // Zero means nothing found and a negative result an error; both return an empty list.
    if (zbar::zbar_scan_image(scanner.get(), picture.get()) > 0) {
        for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(picture.get()); symbol;
             symbol = zbar::zbar_symbol_next(symbol)) {
            texts.append(QString::fromUtf8(zbar::zbar_symbol_get_data(symbol),
                                           qsizetype(zbar::zbar_symbol_get_data_length(symbol))));
        }
    }
    return texts;
}
