#include "platform/foundation/Clock.h"

#include "platform/foundation/Timer.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {
QMutex clockMutex;
std::optional<QDateTime> fixedNow;
std::optional<QTimeZone> fixedZone;
} // namespace

QDateTime Clock::now() {
    return QDateTime::fromMSecsSinceEpoch(currentMSecs(), timeZone());
}

qint64 Clock::currentMSecs() {
    QMutexLocker lock(&clockMutex);
    return fixedNow ? fixedNow->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

QTimeZone Clock::timeZone() {
    QMutexLocker lock(&clockMutex);
    return fixedZone ? *fixedZone : QTimeZone::systemTimeZone();
}

void Clock::setNow(std::optional<QDateTime> fixed) {
    QMutexLocker lock(&clockMutex);
    fixedNow = std::move(fixed);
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
