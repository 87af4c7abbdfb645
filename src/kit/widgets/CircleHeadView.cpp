/*
 * Keeps a head picture already cut to an ellipse in headImage_ and paints it over a ring. setSex()
 * replaces the picture at once, while setHeadImageUrl() starts a load that ends in showLoaded();
 * whichever stores last is shown. Painting goes from back to front: the ring's full disc, a
 * smaller white disc, then the picture.
 */
#include "kit/widgets/CircleHeadView.h"

#include "platform/services/RemoteImageLoader.h"
#include "kit/style/KQFlatSettings.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kRingWidth = 2.5;
constexpr double kLoadedInset = 10;

void fillDisc(QPainter& painter, const QPointF& center, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(center, radius, radius);
}

} // namespace

CircleHeadView::~CircleHeadView() { download_.cancel(); }

void CircleHeadView::setSex(int sex) {
    sex_ = sex;
    headImage_ = circleImage(Image::named(sex == 1 ? QStringLiteral("WanHeadx") : QStringLiteral("ManHeadx")), 0);
    update();
}

void CircleHeadView::setHeadImageUrl(const QString& url) {
    // Stored before the load starts, because showLoaded() accepts a picture only for the address
    // held here. An empty address therefore also shuts out a picture still on its way.
    headImageUrl_ = url;
    RemoteImageDownload previous = download_;
    download_ = RemoteImageDownload();
    if (!url.isEmpty()) {
        download_ = RemoteImageLoader::sharedInstance().load(
            QUrl(url), this, [this, url](const QImage& image) { showLoaded(url, image); });
    }
    // After the new load started, so that a download of the same address carries on.
    previous.cancel();
}

Image CircleHeadView::circleImage(const Image& picture, double inset) {
    if (picture.isNull()) {
        return Image();
    }
    const QSizeF size = picture.size();
    return Image::drawn(size.toSize(), [&](QPainter& painter) {
        // A 100 x 80 picture with an inset of 10 is scaled into an 80 x 60 oval at (10, 10); a
        // picture that is not square gives an ellipse, not a circle.
        const QRectF oval = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
        QPainterPath clip;
        clip.addEllipse(oval);
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        picture.draw(painter, oval);
    });
}

QPointF CircleHeadView::getCenterPoint(const QRectF& rect) { return rect.center(); }

// A 60 x 40 rectangle gives 20; a negative side gives 0 instead of a negative radius.
double CircleHeadView::getRadius(const QRectF& rect) { return std::max(0.0, std::min(rect.width(), rect.height()) / 2); }

QRectF CircleHeadView::getCircleRect(const QRectF& rect) {
    const double radius = getRadius(rect);
    return QRectF(0, 0, 2 * radius, 2 * radius);
}

void CircleHeadView::draw(QPainter& painter) {
    const QRectF area = bounds();
    const QPointF center = getCenterPoint(area);
    const double radius = getRadius(area);
    drawOuterEllipse(painter, center, radius);
    drawInnerEllipse(painter, center, radius);
    drawHeadEllipse(painter, getCircleRect(area));
}

void CircleHeadView::drawOuterEllipse(QPainter& painter, const QPointF& center, double radius) {
    fillDisc(painter, center, radius, KQFlatSettings::headRing());
}

// Leaves the ring showing around a white disc.
void CircleHeadView::drawInnerEllipse(QPainter& painter, const QPointF& center, double radius) {
    // With a radius of 20 the white disc has 17.5, leaving a ring of 2.5; below 2.5 the disc
    // shrinks to nothing.
    fillDisc(painter, center, std::max(0.0, radius - kRingWidth), Qt::white);
}

void CircleHeadView::drawHeadEllipse(QPainter& painter, const QRectF& circle) const {
    headImage_.draw(painter, circle);
}

void CircleHeadView::showLoaded(const QString& url, const QImage& image) {
    if (url != headImageUrl_) {
        return;
    }
    // This load has ended, so the handle is dropped and a later address change has nothing old to
    // cancel.
    download_ = RemoteImageDownload();
    headImage_ = image.isNull() ? Image() : circleImage(Image(QPixmap::fromImage(image)), kLoadedInset);
    update();
}
