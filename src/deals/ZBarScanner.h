#pragma once

#include <QImage>
#include <QRectF>
#include <QStringList>

// ZBar's image scanner with the settings a reader gives it: the symbologies it looks for and
// the crop, the part of the picture it looks at, in normalised coordinates ((0, 0) top left
// to (1, 1) bottom right). A plain value: a copy may scan on any thread.
class ZBarScanner {
public:
    enum class Symbology { QrCode, Interleaved2of5 };

    void setEnabled(Symbology symbology, bool enabled);
    bool isEnabled(Symbology symbology) const;
    void setScanCrop(const QRectF& crop) { crop_ = crop; }
    QRectF scanCrop() const { return crop_; }

    // The texts of the symbols found inside the crop, in ZBar's order; UTF-8 as ZBar decodes it.
    QStringList scanImage(const QImage& image) const;
    // The crop in the pixels of a picture of that size, on whole pixels, inside the picture.
    QRect cropRect(const QSize& size) const;

private:
    QRectF crop_{0, 0, 1, 1};
    bool qrCode_ = true;
    bool interleaved2of5_ = true;
};
