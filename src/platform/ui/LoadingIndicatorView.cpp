#include "platform/ui/LoadingIndicatorView.h"

#include <QPainter>

#include <cmath>

namespace {

// About thirty frames a second while turning.
constexpr int kFrameMilliseconds = 33;

} // namespace

LoadingIndicatorView::LoadingIndicatorView(const QRectF& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(Qt::transparent);
    connect(&repaint_, &QTimer::timeout, this, [this] { update(); });
}

void LoadingIndicatorView::setBackgroundImage(const Image& image) {
    background_ = image;
    update();
}

void LoadingIndicatorView::setSpinnerImage(const Image& image) {
    spinner_ = image;
    update();
}

void LoadingIndicatorView::setSecondsPerTurn(double seconds) {
    if (seconds > 0) {
        secondsPerTurn_ = seconds;
    }
}

void LoadingIndicatorView::startAnimating() {
    if (animating_) {
        return;
    }
    animating_ = true;
    turning_.start();
    repaint_.start(kFrameMilliseconds);
    update();
}

void LoadingIndicatorView::stopAnimating() {
    if (!animating_) {
        return;
    }
    animating_ = false;
    repaint_.stop();
    update();
}

double LoadingIndicatorView::angle() const {
    const double turns = double(turning_.elapsed()) / (secondsPerTurn_ * 1000.0);
    return (turns - std::floor(turns)) * 360.0;
}

void LoadingIndicatorView::draw(QPainter& painter) {
    const QRectF area = bounds();
    background_.draw(painter, area);
    if (!animating_ || spinner_.isNull()) {
        return;
    }
    painter.save();
    painter.translate(area.center());
    painter.rotate(angle());
    painter.translate(-area.center());
    spinner_.draw(painter, area);
    painter.restore();
}
