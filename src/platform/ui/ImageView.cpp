#include "platform/ui/ImageView.h"

#include <QPainter>

ImageView::ImageView(const QRectF& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(const Image& image) : ImageView(QRectF(QPointF(0, 0), image.size())) { image_ = image; }

void ImageView::setImage(const Image& image) {
    image_ = image;
    update();
}

void ImageView::setHighlightedImage(const Image& image) {
    highlightedImage_ = image;
    update();
}

void ImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    update();
}

QSizeF ImageView::sizeThatFits(const QSizeF&) const { return image_.size(); }

void ImageView::draw(QPainter& painter) {
    const Image& shown = highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
    if (shown.isNull()) {
        return;
    }
    const QRectF area = bounds();
    QSizeF size = shown.size();
    switch (contentMode_) {
    case ContentMode::ScaleToFill:
        shown.draw(painter, area);
        return;
    case ContentMode::ScaleAspectFit:
        size.scale(area.size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::ScaleAspectFill:
        size.scale(area.size(), Qt::KeepAspectRatioByExpanding);
        painter.setClipRect(area);
        break;
    case ContentMode::Center:
        break;
    }
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(area.center());
    shown.draw(painter, target);
}
