#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

// Solid-colour and rounded images for buttons and bars, and the resizing of photos before
// they are uploaded. Sizes are in points; "scale 1" means one pixel per point.
class ImageAdditions {
public:
    // A 1 x 1 image of the colour.
    static QImage imageWithColor(const QColor& color);
    // An image of the size at the screen's scale on a transparent ground, filled with the
    // colour as a rounded rectangle of that corner radius, or whole when the radius is 0.
    static QImage imageWithColor(const QColor& color, const QSizeF& size, qreal roundSize);

    // The image stretched to exactly that size at scale 1; the aspect ratio is not kept.
    static QImage scaleToSize(const QImage& image, const QSizeF& size);
    static QImage compressImage(const QImage& image, const QSizeF& size);
    static QImage imageWithImage(const QImage& image, const QSizeF& size);

    // The image at its own size with that opacity (0 to 1).
    static QImage imageWithAlpha(const QImage& image, qreal alpha);
    // The background at its own size with `image` at its own size in the top-right corner.
    static QImage addImage(const QImage& image, const QImage& toImage);
};
