#include "platform/foundation/Timer.h"

#include <QList>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Touched on the main thread only.
bool driven = false;
qint64 drivenNow = 0;
qint64 starts = 0;
QList<Timer*> armedTimers;

// Whole milliseconds, as far as a QTimer takes them.
int millisecondsOf(double seconds) {
    return int(std::clamp(std::round(seconds * 1000.0), 0.0, double(std::numeric_limits<int>::max())));
}

} // namespace

Timer::Timer(QObject* parent) : QObject(parent) {
    connect(&wallClock_, &QTimer::timeout, this, &Timer::fire);
}

Timer::~Timer() {
    disarm();
}

void Timer::setInterval(double seconds) {
    seconds_ = seconds;
}

void Timer::start(double seconds) {
    seconds_ = seconds;
    start();
}

void Timer::start() {
    stop();
    const int milliseconds = millisecondsOf(seconds_);
    if (driven && milliseconds > 0) {
        armed_ = true;
        due_ = drivenNow + milliseconds;
        order_ = starts++;
        armedTimers.append(this);
        return;
    }
    wallClock_.setSingleShot(singleShot_);
    wallClock_.start(milliseconds);
}

void Timer::stop() {
    wallClock_.stop();
    disarm();
}

bool Timer::isActive() const {
    return armed_ || wallClock_.isActive();
}

void Timer::disarm() {
    if (armed_) {
        armed_ = false;
        armedTimers.removeOne(this);
    }
}

void Timer::fire() {
    if (singleShot_) {
        stop();
    }
    Q_EMIT timeout();
}

void Timer::singleShot(double seconds, QObject* context, std::function<void()> block) {
    if (!context) {
        return;
    }
    auto* timer = new Timer(context);
    timer->setSingleShot(true);
    connect(timer, &Timer::timeout, context, [timer, block = std::move(block)] {
        timer->deleteLater();
        block();
    });
    timer->start(seconds);
}

void Timer::setDriven(bool on) {
    if (driven == on) {
        return;
    }
    // Timers still waiting go on by the wall clock: a single shot for the time it had left, a
    // repeating one from now.
    for (Timer* timer : QList<Timer*>(armedTimers)) {
        const qint64 left = timer->due_ - drivenNow;
        timer->disarm();
        timer->wallClock_.setSingleShot(timer->singleShot_);
        timer->wallClock_.start(timer->singleShot_ ? int(left) : millisecondsOf(timer->seconds_));
    }
    driven = on;
    drivenNow = 0;
}

std::optional<qint64> Timer::untilNextDue() {
    const auto next = std::min_element(armedTimers.begin(), armedTimers.end(),
                                       [](Timer* a, Timer* b) { return a->due_ < b->due_; });
    if (next == armedTimers.end()) {
        return std::nullopt;
    }
    return (*next)->due_ - drivenNow;
}

bool Timer::isDriven() {
    return driven;
}

void Timer::advance(qint64 milliseconds, const std::function<void(qint64)>& reached) {
    const qint64 from = drivenNow;
    const qint64 until = drivenNow + std::max<qint64>(0, milliseconds);
    while (true) {
        const auto next = std::min_element(armedTimers.begin(), armedTimers.end(), [](Timer* a, Timer* b) {
            return std::pair(a->due_, a->order_) < std::pair(b->due_, b->order_);
        });
        if (next == armedTimers.end() || (*next)->due_ > until) {
            break;
        }
        const QPointer<Timer> timer = *next;
        drivenNow = timer->due_;
        reached(drivenNow - from);
        if (timer->singleShot_) {
            timer->disarm();
        } else {
            timer->due_ = drivenNow + std::max(1, millisecondsOf(timer->seconds_));
            timer->order_ = starts++;
        }
        Q_EMIT timer->timeout();
    }
    drivenNow = until;
    reached(until - from);
}
