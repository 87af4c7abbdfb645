#include "platform/ui/StripedProgressBar.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kStepSeconds = 1.0 / 30;

} // namespace

StripedProgressBar::StripedProgressBar(const QRectF& frame)
    : View(frame), fillColor_(SystemColor::systemBlue()), stripeTimer_(new Timer(this)) {
    stripeTimer_->setInterval(kStepSeconds);
    connect(stripeTimer_, &Timer::timeout, this, [this] { stepStripes(); });
}

StripedProgressBar::~StripedProgressBar() = default;

void StripedProgressBar::setProgress(double progress, bool animated) {
    progress_.set(progress, animated);
}

void StripedProgressBar::setFillColor(const QColor& color) {
    fillColor_ = color;
    update();
}

void StripedProgressBar::setStripeColor(const QColor& color) {
    stripeColor_ = color;
    update();
}

void StripedProgressBar::setStripeWidth(double width) {
    stripeWidth_ = std::max(1.0, width);
    update();
}

bool StripedProgressBar::isStripeAnimating() const {
    return stripeTimer_->isActive();
}

void StripedProgressBar::setStripeAnimating(bool animating) {
    if (animating && !stripeTimer_->isActive()) {
        stripeTimer_->start();
    } else if (!animating) {
        stripeTimer_->stop();
    }
}

void StripedProgressBar::stepStripes() {
    stripeOffset_ = std::fmod(stripeOffset_ + StripeSpeed * kStepSeconds, 2 * stripeWidth_);
    update();
}

void StripedProgressBar::draw(QPainter& painter) {
    // The border is the view's own; the fill and its stripes keep inside it.
    const double inset = borderWidth();
    const QRectF track = bounds().adjusted(inset, inset, -inset, -inset);
    if (progress_.shown() <= 0 || track.isEmpty()) {
        return;
    }
    const double radius = std::max(0.0, cornerRadius() - inset);
    QRectF filled = track;
    filled.setWidth(std::max(2 * radius, track.width() * progress_.shown()));
    QPainterPath shape;
    shape.addRoundedRect(filled, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fillColor_);
    painter.save();
    painter.setClipPath(shape);
    const double period = 2 * stripeWidth_;
    const double slant = filled.height();
    for (double x = filled.left() - period - slant + stripeOffset_; x < filled.right(); x += period) {
        QPainterPath stripe;
        stripe.moveTo(x, filled.bottom());
        stripe.lineTo(x + stripeWidth_, filled.bottom());
        stripe.lineTo(x + stripeWidth_ + slant, filled.top());
        stripe.lineTo(x + slant, filled.top());
        stripe.closeSubpath();
        painter.fillPath(stripe, stripeColor_);
    }
    painter.restore();
}
