#include "platform/ui/Image.h"

#include "platform/ui/ImageNamed.h"

#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

Image::Image(const QPixmap& pixmap) : pixmap_(pixmap) {}

Image Image::named(const QString& name) {
    // Drawn at two pixels per point, sharp also in the doubled screenshots.
    return Image(ImageNamed::pixmap(name, 2.0));
}

Image Image::drawn(const QSize& size, const std::function<void(QPainter&)>& paint) {
    constexpr qreal ratio = 2.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return Image(pixmap);
}

Image Image::filled(const QColor& color) {
    return drawn(QSize(1, 1), [&color](QPainter& painter) { painter.fillRect(QRectF(0, 0, 1, 1), color); });
}

QSizeF Image::size() const { return pixmap_.deviceIndependentSize(); }

Image Image::stretchable(double leftCap, double topCap) const {
    const QSizeF whole = size();
    EdgeInsets caps;
    if (leftCap > 0) {
        caps.left = leftCap;
        caps.right = std::max(0.0, whole.width() - leftCap - 1);
    }
    if (topCap > 0) {
        caps.top = topCap;
        caps.bottom = std::max(0.0, whole.height() - topCap - 1);
    }
    return resizable(caps);
}

Image Image::resizable(const EdgeInsets& caps) const {
    Image copy = *this;
    copy.caps_ = caps;
    copy.hasCaps_ = true;
    return copy;
}

void Image::draw(QPainter& painter, const QRectF& target) const {
    if (isNull() || target.isEmpty()) {
        return;
    }
    if (!hasCaps_) {
        painter.drawPixmap(target, pixmap_, QRectF(QPointF(0, 0), pixmap_.size()));
        return;
    }
    const double ratio = pixmap_.devicePixelRatio();
    const QMargins source(int(caps_.left * ratio), int(caps_.top * ratio), int(caps_.right * ratio),
                          int(caps_.bottom * ratio));
    const QMargins destination(int(caps_.left), int(caps_.top), int(caps_.right), int(caps_.bottom));
    qDrawBorderPixmap(&painter, target.toAlignedRect(), destination, pixmap_, pixmap_.rect(), source);
}

bool Image::operator==(const Image& other) const {
    return pixmap_.cacheKey() == other.pixmap_.cacheKey() && caps_ == other.caps_ &&
           hasCaps_ == other.hasCaps_;
}
