#include "platform/foundation/ClockSchedule.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Guarded.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 milliseconds(double seconds) { return std::llround(std::max(0.0, seconds) * 1000); }

} // namespace

ClockSchedule::ClockSchedule(QList<Step> steps, QObject* parent) : QObject(parent), steps_(std::move(steps)) {
    timer_.setSingleShot(true);
    connect(&timer_, &Timer::timeout, this, &ClockSchedule::checkDue);
}

void ClockSchedule::start() {
    if (started_ || isFinished()) {
        return;
    }
    started_ = true;
    dueMSecs_ = Clock::currentMSecs() + milliseconds(steps_.first().afterSeconds);
    arm();
}

void ClockSchedule::checkDue() {
    if (!started_) {
        return;
    }
    if (isFinished() || Clock::currentMSecs() < dueMSecs_) {
        arm();
        return;
    }
    const std::function<void()> action = steps_.at(next_).action;
    ++next_;
    if (!isFinished()) {
        dueMSecs_ += milliseconds(steps_.at(next_).afterSeconds);
    }
    // An action may end the schedule's owner, and the schedule with it.
    const auto next = guarded(this, [this] { checkDue(); });
    if (action) {
        action();
    }
    next();
}

void ClockSchedule::arm() {
    if (isFinished()) {
        timer_.stop();
        return;
    }
    constexpr qint64 kLongestWait = 60 * 60 * 1000;
    timer_.start(double(std::clamp<qint64>(dueMSecs_ - Clock::currentMSecs(), 0, kLongestWait)) / 1000);
}
