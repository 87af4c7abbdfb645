#include "platform/ui/LongPressGestureRecognizer.h"

#include <QLineF>

namespace {

constexpr double kAllowableMovement = 10;

} // namespace

LongPressGestureRecognizer::LongPressGestureRecognizer(QObject* parent) : GestureRecognizer(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &Timer::timeout, this, [this] { begin(); });
}

void LongPressGestureRecognizer::touchBegan(const Touch&) {
    timer_.start(minimumPressDuration_);
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch) {
    if (state() == State::Possible) {
        if (QLineF(firstTouch().globalPosition, touch.globalPosition).length() > kAllowableMovement) {
            timer_.stop();
            fail();
        }
        return;
    }
    changed();
}

void LongPressGestureRecognizer::touchEnded(const Touch&) {
    timer_.stop();
    if (state() == State::Possible) {
        fail();
        return;
    }
    end();
}

void LongPressGestureRecognizer::reset() {
    timer_.stop();
    GestureRecognizer::reset();
}
