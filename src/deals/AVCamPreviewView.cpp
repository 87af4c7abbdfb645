#include "deals/AVCamPreviewView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

#include <QPainter>

#include <cmath>

AVCamPreviewView::AVCamPreviewView(const QSizeF& size) : View(QRectF(QPointF(0, 0), size)) {
    setBackgroundColor(KQFlatSettings::cameraBackground());
    const double w = size.width();
    const double h = size.height();

    const QRectF scan = scanWindowRect();
    auto* window = new ImageView(scan);
    window->setImage(Image::named(QStringLiteral("screen")));
    addSubview(window);

    for (const QRectF& mask : {QRectF(0, 0, w, scan.top()), QRectF(0, scan.top(), scan.left(), scan.height()),
                               QRectF(scan.right(), scan.top(), w - scan.right(), scan.height()),
                               QRectF(0, scan.bottom(), w, h - scan.bottom())}) {
        auto* view = new View(mask);
        view->setBackgroundColor(KQFlatSettings::cameraMask());
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }

    const QStringList hints{QStringLiteral("请将购车发票上的车架号置于此区域"), QStringLiteral("尝试对齐边缘")};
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
    return QRectF(left, top, std::round(w / 16 + 7 * w / 8) - left, std::round(9 * h / 20 + h / 10) - top);
}

void AVCamPreviewView::showVideoFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

QRectF AVCamPreviewView::pictureRect() const {
    // Upright, the frame is as wide as the landscape frame is high.
    const QSizeF picture = QSizeF(frame_.height(), frame_.width()).scaled(bounds().size(), Qt::KeepAspectRatioByExpanding);
    return QRectF(QPointF((bounds().width() - picture.width()) / 2, (bounds().height() - picture.height()) / 2), picture);
}

QPointF AVCamPreviewView::pointOfInterest(const QPointF& viewPoint) const {
    const QRectF picture = frame_.isNull() ? bounds() : pictureRect();
    const double u = (viewPoint.x() - picture.left()) / picture.width();
    const double v = (viewPoint.y() - picture.top()) / picture.height();
    // Turned back a quarter turn anticlockwise into the landscape frame.
    return QPointF(std::clamp(v, 0.0, 1.0), std::clamp(1 - u, 0.0, 1.0));
}

void AVCamPreviewView::draw(QPainter& painter) {
    if (frame_.isNull()) {
        return;
    }
    const QRectF picture = pictureRect();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(picture.topRight());
    painter.rotate(90);
    painter.drawImage(QRectF(0, 0, picture.height(), picture.width()), frame_);
    painter.restore();
}
