#pragma once

#include <QMarginsF>
#include <QRectF>

// Insets of a rectangle in points, in the order top, left, bottom, right. Positive values
// shrink the rectangle; negative values grow it.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    QRectF inset(const QRectF& rect) const {
        return rect.adjusted(left, top, -right, -bottom);
    }
    bool operator==(const EdgeInsets&) const = default;
};
