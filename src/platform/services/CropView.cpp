/*
 * Lets the user place a picture under a fixed square and cuts that square out. The whole placement
 * is middle_ and zoom_: drags change the first, the wheel changes both, and keepPlaced then
 * corrects middle_ so the square stays covered or the picture centred. pictureFrame derives the
 * drawn rectangle from them and cropRect turns the square back into picture pixels, so the cut
 * follows what is drawn. choose hands that rectangle to crop on a background thread and reports
 * the result on the main thread.
 */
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

// How far a picture spanning `start` to `end` along one side moves to be placed against a frame
// spanning `frameStart` to `frameEnd`: to cover it when larger, to its middle when smaller.
double placing(double start, double end, double frameStart, double frameEnd) {
    // A picture from 0 to 100 against a frame from 50 to 250 moves by 150 - 50 = 100, to lie from
    // 100 to 200. Past this test the picture is at least as long as the frame, so at most one of
    // the two gaps below can be open.
    if (end - start < frameEnd - frameStart) {
        return (frameStart + frameEnd) / 2 - (start + end) / 2;
    }
    if (start > frameStart) {
        return frameStart - start;
    }
    if (end < frameEnd) {
        return frameEnd - end;
    }
    return 0;
}

// Where a square of `side` pixels starts along a side of the picture `length` pixels long,
// asked to start at `start`: inside the picture when the square is shorter, else so that it
// holds the whole picture.
int squareStart(double start, int side, int length) {
    // One bound is always 0, and min and max keep them in the order std::clamp requires. With a
    // length of 1000 and a side of 400 the start lies in 0 to 600; with a length of 300 it lies in
    // -100 to 0.
    return std::clamp(qRound(start), std::min(0, length - side), std::max(0, length - side));
}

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
    // The bar's height is taken off twice because the square is centred: what is kept free below
    // is also free above. A view of 800 by 600 gives min(800, 472) = 472, from 64 to 536 down the
    // view.
    const double side = std::min(bounds().width(), bounds().height() - 2 * kBarHeight);
    return QRectF(bounds().center().x() - side / 2, bounds().center().y() - side / 2, side, side);
}

double CropView::scale() const {
    if (picture_.isNull()) {
        return 1;
    }
    const double shorter = std::min(picture_.width(), picture_.height());
    // View points per picture pixel. A picture of 2000 by 1000 under a square of 400 gets 0.4 at
    // zoom 1 and is drawn 800 by 400; at its minimum zoom of 0.5 it is drawn 400 by 200.
    return squareFrame().width() / shorter * zoom_;
}

double CropView::minimumZoom() const {
    if (picture_.isNull()) {
        return 1;
    }
    // The cast keeps this from being an integer division, which would give 0 for any picture that
    // is not square.
    return double(std::min(picture_.width(), picture_.height())) /
           std::max(picture_.width(), picture_.height());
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
    // In a view of 400 by 800 the square starts at (0, 200). A centred picture of 2000 by 1000 at
    // zoom 1 starts at x = -200, so the left is 200 / 0.4 = 500 and the side 1000. At zoom 0.5 the
    // top becomes -100 / 0.2 = -500: a negative start means the square begins before the picture
    // does.
    return QRectF((square.left() - shown.left()) * perPoint, (square.top() - shown.top()) * perPoint,
                  square.width() * perPoint, square.height() * perPoint);
}

void CropView::zoomBy(double factor) {
    const QPointF anchor = squareFrame().center();
    // The clamp may cut the factor short, so the middle is moved by the ratio really reached: from
    // 3, a factor of 2 ends at 4 and the distance to the anchor grows by 4/3.
    const double before = zoom_;
    zoom_ = std::clamp(zoom_ * factor, minimumZoom(), kMaxZoom);
    // The point under the frame's middle stays there.
    middle_ = anchor + (middle_ - anchor) * (zoom_ / before);
    keepPlaced();
    update();
}

void CropView::keepPlaced() {
    const QRectF square = squareFrame();
    const QRectF shown = pictureFrame();
    middle_ += QPointF(placing(shown.left(), shown.right(), square.left(), square.right()),
                       placing(shown.top(), shown.bottom(), square.top(), square.bottom()));
}

QImage CropView::crop(const QImage& picture, const QRectF& rect) {
    const int side = std::max(1, qRound(rect.width()));
    const int left = squareStart(rect.left(), side, picture.width());
    const int top = squareStart(rect.top(), side, picture.height());
    // The side is compared as well as the start, since a square longer than the picture can also
    // start at 0.
    if (left >= 0 && top >= 0 && side <= picture.width() && side <= picture.height()) {
        const QImage square = picture.copy(left, top, side, side);
        return side <= kMaxSide
                   ? square
                   : square.scaled(kMaxSide, kMaxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The picture lies inside the square along a side: it is scaled first, so the square is
    // never made larger than it is handed back.
    const int out = std::min(side, kMaxSide);
    // For a picture of 3000 by 1000 and a square of 3000 starting at -1000 down, out is 1024 and
    // the scale about 0.341: the picture becomes 1024 by 341 and is drawn 341 down.
    const double scale = double(out) / side;
    const QImage shown =
        out == side ? picture
                    : picture.scaled(qRound(picture.width() * scale), qRound(picture.height() * scale),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format has no alpha, so transparent parts of the picture come out over kFill here, as
    // they do on the screen.
    QImage square(out, out, QImage::Format_RGB32);
    square.fill(kFill);
    QPainter painter(&square);
    painter.drawImage(QPoint(qRound(-left * scale), qRound(-top * scale)), shown);
    return square;
}

void CropView::choose() {
    // choosing_ is not set back, so a second press starts no second cut.
    if (choosing_ || picture_.isNull()) {
        return;
    }
    choosing_ = true;
    // The job gets its own handle on the shared pixels and a fixed rectangle, so later drags or
    // the end of the view do not affect the cut.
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
    // Only the first layout centres the picture; later ones keep where the user put it and correct
    // it for the new bounds.
    if (!placed_) {
        middle_ = squareFrame().center();
        placed_ = true;
    }
    keepPlaced();
}

void CropView::draw(QPainter& painter) {
    const QRectF square = squareFrame();
    painter.fillRect(square, kFill);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureFrame(), picture_);
    // A path fills by the odd-even rule by default, so the square inside the bounds is left out
    // and only its surroundings are dimmed.
    QPainterPath outside;
    outside.addRect(bounds());
    outside.addRect(square);
    painter.fillPath(outside, kDim);
    painter.setPen(QPen(Qt::white, 1));
    // Half a point in, the line of width 1 lies wholly inside the square.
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
    // Steps are added to the corrected middle, so a drag pushed beyond the limit moves the picture
    // again as soon as it turns back.
    middle_ += at - lastTouch_;
    lastTouch_ = at;
    keepPlaced();
    update();
}

void CropView::touchesEnded(const Touch& touch) {
    // The last position counts as a move, which must come before dragging_ is cleared or it would
    // be ignored.
    touchesMoved(touch);
    dragging_ = false;
}

void CropView::touchesCancelled() {
    dragging_ = false;
}

void CropView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common wheel. Two notches zoom by 1.21, and a notch back
    // divides by 1.1, undoing one forward within the zoom limits.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        zoomBy(std::pow(kWheelStep, notches));
    }
    event->accept();
}
