#pragma once

#include "platform/ui/EdgeInsets.h"

#include <QPixmap>

#include <functional>

class QPainter;

// A picture shown by image views and buttons, sized in points. It may carry cap insets:
// drawn into a larger rectangle, the caps keep their size and only the middle stretches.
class Image {
public:
    Image() = default;
    explicit Image(const QPixmap& pixmap);
    // One of the app's drawings (see ImageNamed): null for an empty name, a visible stand-in
    // for a name without a drawing.
    static Image named(const QString& name);
    // A picture of `size` points painted by `paint` (at two pixels per point).
    static Image drawn(const QSize& size, const std::function<void(QPainter&)>& paint);
    // One point of one colour, for stretching over a whole background.
    static Image filled(const QColor& color);

    bool isNull() const { return pixmap_.isNull(); }
    QSizeF size() const;
    const QPixmap& pixmap() const { return pixmap_; }
    bool hasCaps() const { return hasCaps_; }
    EdgeInsets capInsets() const { return caps_; }

    // The old-style stretchable image: the single column after `leftCap` and the single row
    // after `topCap` stretch; a cap of 0 stretches the whole width or height.
    Image stretchable(double leftCap, double topCap) const;
    // Caps given on all four sides; the part between them stretches.
    Image resizable(const EdgeInsets& caps) const;

    void draw(QPainter& painter, const QRectF& target) const;

    bool operator==(const Image& other) const;

private:
    QPixmap pixmap_;
    EdgeInsets caps_;
    bool hasCaps_ = false;
};
