#include "platform/foundation/Clock.h"

#include "platform/foundation/Timer.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <cmath>

namespace {
QMutex clockMutex;
std::optional<QDateTime> fixedNow;
// How far the fixed now was set by hand in all: the monotonic clock did not move with it.
qint64 setByHandMs = 0;
std::optional<QTimeZone> fixedZone;

// The system's monotonic clock, counted from the wall clock's time when the process first read
// it, so that the two differ only by what the wall clock was set since.
qint64 steadyMSecs() {
    using namespace std::chrono;
    static const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    static const steady_clock::time_point start = steady_clock::now();
    return startMs + duration_cast<milliseconds>(steady_clock::now() - start).count();
}
} // namespace

QDateTime Clock::now() {
    return QDateTime::fromMSecsSinceEpoch(currentMSecs(), timeZone());
}

qint64 Clock::currentMSecs() {
    QMutexLocker lock(&clockMutex);
    return fixedNow ? fixedNow->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

qint64 Clock::monotonicMSecs() {
    QMutexLocker lock(&clockMutex);
    return fixedNow ? fixedNow->toMSecsSinceEpoch() - setByHandMs : steadyMSecs();
}

QTimeZone Clock::timeZone() {
    QMutexLocker lock(&clockMutex);
    return fixedZone ? *fixedZone : QTimeZone::systemTimeZone();
}

void Clock::setNow(std::optional<QDateTime> fixed) {
    QMutexLocker lock(&clockMutex);
    if (!fixed)
        setByHandMs = 0;
    fixedNow = std::move(fixed);
}

void Clock::setByHand(qint64 ms) {
    QMutexLocker lock(&clockMutex);
    if (!fixedNow)
        fixedNow = QDateTime::currentDateTime();
    fixedNow = fixedNow->addMSecs(ms);
    setByHandMs += ms;
}

void Clock::setTimeZone(std::optional<QTimeZone> zone) {
    QMutexLocker lock(&clockMutex);
    fixedZone = std::move(zone);
}

void Clock::setTimersDriven(bool driven) {
    Timer::setDriven(driven);
}

bool Clock::timersDriven() {
    return Timer::isDriven();
}

void Clock::advance(double seconds) {
    const std::optional<QDateTime> start = [] {
        QMutexLocker lock(&clockMutex);
        return fixedNow;
    }();
    Timer::advance(std::llround(seconds * 1000.0), [&start](qint64 reached) {
        if (start) {
            setNow(start->addMSecs(reached));
        }
    });
}
