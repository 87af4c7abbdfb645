#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QWidget;

// Images made from views and solid colours.
class Utility_Image {
public:
    // The view as currently drawn, at the screen's scale; without alpha when the view paints
    // its whole area. A null image for no view.
    static QImage renderImageFromView(QWidget* view);
    // An image of the rectangle's size (scale 1) filled with the colour.
    static QImage createImageWithColor(const QColor& color, const QRectF& rect);
};
