#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

#include <QLineF>

namespace {

constexpr double kHysteresis = 10;
constexpr qint64 kVelocityWindowMs = 100;
constexpr qint64 kShortestVelocityWindowMs = 16;

} // namespace

QPointF PanGestureRecognizer::translationInView(const View*) const {
    return currentTouch().globalPosition - origin_;
}

void PanGestureRecognizer::setTranslation(const QPointF& translation, const View*) {
    origin_ = currentTouch().globalPosition - translation;
}

QPointF PanGestureRecognizer::startLocationInView(const View* view) const {
    return firstTouch().locationIn(view ? static_cast<const QWidget*>(view) : (this->view() ? this->view()->window() : nullptr));
}

QPointF PanGestureRecognizer::velocityInView(const View*) const {
    if (samples_.size() < 2) {
        return {};
    }
    const Touch& oldest = samples_.front();
    const Touch& newest = samples_.back();
    const qint64 elapsed = newest.timestamp - oldest.timestamp;
    if (elapsed < kShortestVelocityWindowMs) {
        return {};
    }
    return (newest.globalPosition - oldest.globalPosition) * (1000.0 / double(elapsed));
}

void PanGestureRecognizer::touchBegan(const Touch& touch) {
    origin_ = touch.globalPosition;
    samples_.clear();
    addSample(touch);
}

void PanGestureRecognizer::touchMoved(const Touch& touch) {
    addSample(touch);
    if (state() == State::Possible) {
        if (QLineF(firstTouch().globalPosition, touch.globalPosition).length() >= kHysteresis) {
            begin();
        }
        return;
    }
    changed();
}

void PanGestureRecognizer::touchEnded(const Touch& touch) {
    addSample(touch);
    if (state() == State::Possible) {
        fail();
        return;
    }
    end();
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    samples_.clear();
}

void PanGestureRecognizer::addSample(const Touch& touch) {
    samples_.push_back(touch);
    while (samples_.size() > 2 && touch.timestamp - samples_.front().timestamp > kVelocityWindowMs) {
        samples_.pop_front();
    }
}
