#include "deals/AVCamPreviewView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/style/KQFlatSettings.h"

#include <QPainter>

AVCamPreviewView::AVCamPreviewView(const QSizeF& size) : View(QRectF(QPointF(0, 0), size)) {
    setBackgroundColor(KQFlatSettings::cameraBackground());
    const double w = size.width();
    const double h = size.height();

    auto* window = new ImageView(scanWindowRect());
    window->setImage(Image::named(QStringLiteral("screen")));
    addSubview(window);

    const double top = 9 * h / 20;
    const double band = h / 10;
    for (const QRectF& mask : {QRectF(0, 0, w, top), QRectF(0, top, w / 16, band),
                               QRectF(w / 16 + 7 * w / 8, top, w / 16, band), QRectF(0, top + band, w, h - top - band)}) {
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
        addSubview(label);
    }
}

QRectF AVCamPreviewView::scanWindowRect() const {
    const double w = bounds().width();
    const double h = bounds().height();
    return QRectF(w / 16, 9 * h / 20, 7 * w / 8, h / 10);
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
