#pragma once

#include <QColor>
#include <QImage>

// The phone's image blur effect: a picture blurred with a radius in points, its colours'
// saturation scaled (1 leaves them as they are), then a tint laid over it. With a mask, only
// where the mask is opaque is blurred; elsewhere the picture stays sharp.
class ImageBlur {
public:
    static QImage applyBlur(const QImage& image, double radius, const QColor& tint, double saturation,
                            const QImage& mask = QImage());
};
