/*
 * Paints camera frames and converts between view points, frame pixels and the scan window.
 * pictureRect is the common base: draw paints into it, while scanWindowInUprightFrame and
 * pointOfInterest calculate back from it, so a change there moves what is shown, read and focused
 * together. showVideoFrame keeps the latest frame and asks for a repaint. The window, masks and
 * hints are subviews placed once, from the size given to the constructor.
 */
#include "deals/AVCamPreviewView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

AVCamPreviewView::AVCamPreviewView(const QSizeF& size) : View(QRectF(QPointF(0, 0), size)) {
    setBackgroundColor(KQFlatSettings::cameraBackground());
    const double w = size.width();
    const double h = size.height();

    const QRectF scan = scanWindowRect();
    auto* window = new ImageView(scan);
    window->setImage(Image::named(QStringLiteral("screen")));
    addSubview(window);

    // The top and bottom masks span the full width and the side masks only the window's height, so
    // no two overlap and no area is dimmed twice.
    for (const QRectF& mask : {QRectF(0, 0, w, scan.top()), QRectF(0, scan.top(), scan.left(), scan.height()),
                               QRectF(scan.right(), scan.top(), w - scan.right(), scan.height()),
                               QRectF(0, scan.bottom(), w, h - scan.bottom())}) {
        auto* view = new View(mask);
        view->setBackgroundColor(KQFlatSettings::cameraMask());
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }

    const QStringList hints{QStringLiteral("请将购车发票上的车架号置于此区域"),
                            QStringLiteral("尝试对齐边缘")};
    for (qsizetype i = 0; i < hints.size(); ++i) {
        auto* label = new Label(QRectF(0, h / 4 + 20 * double(i), w, 20));
        label->setText(hints[i]);
        label->setTextColor(KQFlatSettings::cameraHintText());
        label->setFont(KQFlatSettings::cameraHintFont());
        label->setTextAlignment(Qt::AlignCenter);
        label->setShadowColor(KQFlatSettings::cameraHintShadow());
        label->setShadowOffset(QPointF(0, 1));
        addSubview(label);
    }
}

QRectF AVCamPreviewView::scanWindowRect() const {
    const double w = bounds().width();
    const double h = bounds().height();
    // On whole points, so the masks meet the window without a seam or an overlap.
    const double left = std::round(w / 16);
    const double top = std::round(9 * h / 20);
    // Rounds the far edges and subtracts, rather than rounding the size. At width 390 the edges
    // 24.375 and 365.625 become 24 and 366, so the window is 342 wide; rounding 341.25 by itself
    // would end it at 365.
    return QRectF(left, top, std::round(w / 16 + 7 * w / 8) - left, std::round(9 * h / 20 + h / 10) - top);
}

// Holds only while upright_ is set: otherwise pictureRect gives the turned picture, whose width
// stands for the frame's height.
QRect AVCamPreviewView::scanWindowInUprightFrame(const QSize& frame) const {
    const QRectF picture = pictureRect(frame);
    if (picture.isEmpty()) {
        return QRect();
    }
    const QRectF scan = scanWindowRect();
    // Pixels per view point, the same on both axes because the upright picture keeps the frame's
    // proportions. A 1280-pixel-wide frame in a 400-point-wide view gives 3.2, so the window's
    // edges at 25 and 375 fall on pixels 80 and 1200.
    const double scale = frame.width() / picture.width();
    const int left = int(std::floor((scan.left() - picture.left()) * scale));
    const int top = int(std::floor((scan.top() - picture.top()) * scale));
    const int right = int(std::ceil((scan.right() - picture.left()) * scale));
    const int bottom = int(std::ceil((scan.bottom() - picture.top()) * scale));
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), frame));
}

void AVCamPreviewView::setFramesUpright(bool upright) {
    upright_ = upright;
    update();
}

void AVCamPreviewView::showVideoFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

QRectF AVCamPreviewView::pictureRect(const QSize& frame) const {
    if (frame.isEmpty()) {
        return QRectF();
    }
    // Turned, the frame is as wide as the landscape frame is high.
    const QSizeF picture =
        upright_
            ? QSizeF(bounds().width(), bounds().width() * frame.height() / frame.width())
            : QSizeF(frame.height(), frame.width()).scaled(bounds().size(), Qt::KeepAspectRatioByExpanding);
    // A turned picture may overhang the view, which makes the origin negative: a 1920 x 1080 frame
    // in a 400 x 800 view becomes 450 x 800 at (-25, 0).
    return QRectF(
        QPointF((bounds().width() - picture.width()) / 2, (bounds().height() - picture.height()) / 2),
        picture);
}

QPointF AVCamPreviewView::pointOfInterest(const QPointF& viewPoint) const {
    // Before the first frame the whole view counts as the picture, so a tap still gives a point.
    const QRectF picture = frame_.isNull() ? bounds() : pictureRect(frame_.size());
    const double u = std::clamp((viewPoint.x() - picture.left()) / picture.width(), 0.0, 1.0);
    // Clamped, since a tap may land above or below an upright picture that is lower than the view.
    const double v = std::clamp((viewPoint.y() - picture.top()) / picture.height(), 0.0, 1.0);
    // A turned frame is turned back a quarter turn anticlockwise into the landscape frame.
    return upright_ ? QPointF(u, v) : QPointF(v, 1 - u);
}

void AVCamPreviewView::draw(QPainter& painter) {
    if (frame_.isNull()) {
        return;
    }
    const QRectF picture = pictureRect(frame_.size());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (upright_) {
        painter.drawImage(picture, frame_);
    } else {
        // The order matters: with the origin at the picture's top right, the quarter turn makes
        // the frame's x axis run down the view and its y axis run left. The target rectangle
        // therefore takes the picture's height as its width.
        painter.translate(picture.topRight());
        painter.rotate(90);
        painter.drawImage(QRectF(0, 0, picture.height(), picture.width()), frame_);
    }
    painter.restore();
}
