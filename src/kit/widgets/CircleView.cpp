/*
 * Draws a red arc whose length follows progress_ and whose angle follows rotation_.
 * startRotating() lets a looping animation advance rotation_ and ask for a redraw at each step;
 * stopRotating() ends it and puts the angle back to zero.
 */
#include "kit/widgets/CircleView.h"

#include "platform/ui/Animator.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kTurnMilliseconds = 1000;  // four quarter turns of 0.25 s
constexpr int kTurns = 250;              // a thousand quarter turns
constexpr double kStartDegrees = -60;    // one o'clock, angles growing clockwise
constexpr double kFullSweepDegrees = 330;

} // namespace

CircleView::CircleView(const QRectF& frame) : View(frame) { setBackgroundColor(Qt::transparent); }

void CircleView::startRotating() {
    rotating_ = true;
    // rotating_ is already set, so isRotating() answers true even where animations are instant and
    // nothing spins. A running spin is kept, not doubled.
    if (spin_ || Animator::isInstant()) {
        return;
    }
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(rotation_);
    spin_->setEndValue(rotation_ + 360.0);
    spin_->setDuration(kTurnMilliseconds);
    spin_->setLoopCount(kTurns);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        rotation_ = value.toDouble();
        update();
    });
    // The animation deletes itself after stopping, and the QPointer then becomes null.
    spin_->start(QAbstractAnimation::DeleteWhenStopped);
}

void CircleView::stopRotating() {
    rotating_ = false;
    if (spin_) {
        spin_->stop();
    }
    rotation_ = 0;
    update();
}

void CircleView::draw(QPainter& painter) {
    const QRectF area = bounds();
    // A width of 40 gives a radius of 17; the pen, 2 wide, reaches 18 and stays inside the edge.
    const double radius = area.width() / 2 - 3;
    painter.translate(area.center());
    painter.rotate(rotation_);
    painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath arc;
    const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
    // Qt counts angles counter-clockwise on screen, so a clockwise arc has a negative sweep.
    arc.arcMoveTo(circle, -kStartDegrees);
    // At progress 0.5 the arc starts at 60 degrees, one o'clock, and sweeps -165, which is
    // clockwise.
    arc.arcTo(circle, -kStartDegrees, -kFullSweepDegrees * double(progress_));
    painter.drawPath(arc);
}
