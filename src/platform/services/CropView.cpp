#include "platform/services/CropView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/services/PickerBar.h"
#include "platform/ui/Button.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBarHeight = 64;
constexpr double kButtonWidth = 80;
constexpr double kMargin = 10;
// One wheel notch zooms by this factor.
constexpr double kWheelStep = 1.1;
const QColor kDim(0, 0, 0, 150);

} // namespace

CropView::CropView(const QImage& picture, const QRectF& frame)
    : View(frame), picture_(picture), bar_(new View) {
    setBackgroundColor(Qt::black);
    setClipsToBounds(true);
    bar_->setBackgroundColor(PickerBar::kBackground);
    addSubview(bar_);
    cancelButton_ = PickerBar::addButton(QStringLiteral("取消"), bar_);
    chooseButton_ = PickerBar::addButton(QStringLiteral("选取"), bar_);
    connect(cancelButton_, &Control::touchUpInside, this, [this] { Q_EMIT cancelled(); });
    connect(chooseButton_, &Control::touchUpInside, this, [this] { choose(); });
}

QRectF CropView::squareFrame() const {
    const double side = std::min(bounds().width(), bounds().height() - 2 * kBarHeight);
    return QRectF(bounds().center().x() - side / 2, bounds().center().y() - side / 2, side, side);
}

double CropView::scale() const {
    if (picture_.isNull()) {
        return 1;
    }
    const double shorter = std::min(picture_.width(), picture_.height());
    return squareFrame().width() / shorter * zoom_;
}

QRectF CropView::pictureFrame() const {
    const QSizeF size = QSizeF(picture_.size()) * scale();
    return QRectF(middle_.x() - size.width() / 2, middle_.y() - size.height() / 2, size.width(),
                  size.height());
}

QRectF CropView::cropRect() const {
    const QRectF square = squareFrame();
    const QRectF shown = pictureFrame();
    const double perPoint = 1 / scale();
    return QRectF((square.left() - shown.left()) * perPoint, (square.top() - shown.top()) * perPoint,
                  square.width() * perPoint, square.height() * perPoint);
}

void CropView::zoomBy(double factor) {
    const QPointF anchor = squareFrame().center();
    const double before = zoom_;
    zoom_ = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
    // The point under the frame's middle stays there.
    middle_ = anchor + (middle_ - anchor) * (zoom_ / before);
    keepCovered();
    update();
}

void CropView::keepCovered() {
    const QRectF square = squareFrame();
    const QRectF shown = pictureFrame();
    QPointF move;
    if (shown.left() > square.left()) {
        move.rx() = square.left() - shown.left();
    } else if (shown.right() < square.right()) {
        move.rx() = square.right() - shown.right();
    }
    if (shown.top() > square.top()) {
        move.ry() = square.top() - shown.top();
    } else if (shown.bottom() < square.bottom()) {
        move.ry() = square.bottom() - shown.bottom();
    }
    middle_ += move;
}

QImage CropView::crop(const QImage& picture, const QRectF& rect) {
    const int side = std::min({qRound(rect.width()), picture.width(), picture.height()});
    const int left = std::clamp(qRound(rect.left()), 0, picture.width() - side);
    const int top = std::clamp(qRound(rect.top()), 0, picture.height() - side);
    const QImage square = picture.copy(left, top, side, side);
    return side <= kMaxSide
               ? square
               : square.scaled(kMaxSide, kMaxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CropView::choose() {
    if (choosing_ || picture_.isNull()) {
        return;
    }
    choosing_ = true;
    const QImage picture = picture_;
    const QRectF rect = cropRect();
    // Bound here, on the main thread, as the view may be gone when the cut is done.
    auto report = guarded(this, [this](const QImage& square) { Q_EMIT cropped(square); });
    Dispatch::background([report, picture, rect]() mutable {
        const QImage square = crop(picture, rect);
        Dispatch::main([report, square]() mutable { report(square); });
    });
}

void CropView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    bar_->setFrame(QRectF(0, bounds().height() - kBarHeight, width, kBarHeight));
    cancelButton_->setFrame(QRectF(kMargin, 0, kButtonWidth, kBarHeight));
    chooseButton_->setFrame(QRectF(width - kMargin - kButtonWidth, 0, kButtonWidth, kBarHeight));
    if (!placed_) {
        middle_ = squareFrame().center();
        placed_ = true;
    }
    keepCovered();
}

void CropView::draw(QPainter& painter) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureFrame(), picture_);
    const QRectF square = squareFrame();
    QPainterPath outside;
    outside.addRect(bounds());
    outside.addRect(square);
    painter.fillPath(outside, kDim);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CropView::touchesBegan(const Touch& touch) {
    dragging_ = true;
    lastTouch_ = touch.locationIn(this);
}

void CropView::touchesMoved(const Touch& touch) {
    if (!dragging_) {
        return;
    }
    const QPointF at = touch.locationIn(this);
    middle_ += at - lastTouch_;
    lastTouch_ = at;
    keepCovered();
    update();
}

void CropView::touchesEnded(const Touch& touch) {
    touchesMoved(touch);
    dragging_ = false;
}

void CropView::touchesCancelled() {
    dragging_ = false;
}

void CropView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        zoomBy(std::pow(kWheelStep, notches));
    }
    event->accept();
}
