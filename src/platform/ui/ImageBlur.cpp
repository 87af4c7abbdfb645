#include "platform/ui/ImageBlur.h"

#include <QPainter>

#include <vector>

#include <algorithm>
#include <cmath>

namespace {

// One box pass along rows (horizontal) or columns, over premultiplied ARGB pixels.
void boxPass(QImage& image, int radius, bool horizontal) {
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<QRgb> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[line];
        };
        for (int i = 0; i < length; ++i) {
            source[size_t(i)] = pixel(i);
        }
        for (int i = 0; i < length; ++i) {
            int a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k, ++n) {
                const QRgb p = source[size_t(k)];
                a += qAlpha(p);
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            pixel(i) = qRgba(r / n, g / n, b / n, a / n);
        }
    }
}

void saturate(QImage& image, double factor) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const double grey = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
            auto channel = [&](int value) {
                return std::clamp(int(std::lround(grey + (value - grey) * factor)), 0, qAlpha(p));
            };
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), qAlpha(p));
        }
    }
}

} // namespace

QImage ImageBlur::applyBlur(const QImage& image, double radius, const QColor& tint, double saturation,
                            const QImage& mask) {
    if (image.isNull()) {
        return image;
    }
    QImage blurred = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes each way come close to a Gaussian of the radius.
    const int pixels = int(std::lround(radius * image.devicePixelRatio() / 1.5));
    if (pixels > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(blurred, pixels, true);
            boxPass(blurred, pixels, false);
        }
    }
    if (!qFuzzyCompare(saturation, 1.0)) {
        saturate(blurred, saturation);
    }
    QPainter painter(&blurred);
    if (tint.isValid() && tint.alpha() > 0) {
        painter.fillRect(blurred.rect(), tint);
    }
    if (!mask.isNull()) {
        // Keep the sharp picture where the mask is clear.
        QImage sharp = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter cut(&sharp);
        cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        cut.drawImage(sharp.rect(), mask);
        cut.end();
        painter.drawImage(0, 0, sharp);
    }
    painter.end();
    blurred.setDevicePixelRatio(image.devicePixelRatio());
    return blurred;
}
