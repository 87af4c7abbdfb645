#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The app's named images, drawn as SVG under resources/images/ (":/images/<name>.svg"). A
// name may be given as "back", "back.png", "back@2x" or "back@2x.png": all mean the same
// image, whose SVG size is its size in points (one point is one logical pixel of the
// window). Pixmaps are made at the device pixel ratio asked for, or the screen's when none
// is given, and kept in QPixmapCache.
//
// An empty name means "no image" and gives a null pixmap. A name that has no image gives a
// visible stand-in (a grey box crossed in magenta) and is logged once per name, so a
// missing drawing shows on screen instead of breaking it. Main thread only, like QPixmap.
class ImageNamed {
public:
    static bool exists(const QString& name);

    // The image's own size; the stand-in's size for a missing name; empty for no name.
    static QSize size(const QString& name);

    // The image at its own size, or scaled to the size given.
    static QPixmap pixmap(const QString& name, qreal devicePixelRatio = 0);
    static QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 0);

    // The image at its own size for one and two device pixels per point.
    static QIcon icon(const QString& name);

    // Draws the image stretched over the target while its corners keep their size: the
    // left cap and top cap are kept as they are, the one column after the left cap and
    // the one row after the top cap are stretched, and the rest of the image forms the
    // right and bottom caps. A cap of 0 stretches the whole image that way.
    static void drawStretchable(QPainter& painter, const QRect& target, const QString& name,
                                int leftCap, int topCap);
    // The same drawing as a pixmap of the given size.
    static QPixmap stretchable(const QString& name, const QSize& size, int leftCap, int topCap,
                               qreal devicePixelRatio = 0);
};
