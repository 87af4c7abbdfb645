#include "support/MainThreadGaps.h"

#include <algorithm>

MainThreadGaps::MainThreadGaps() {
    clock_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &MainThreadGaps::tick);
}

void MainThreadGaps::start() {
    lastTickNs_ = clock_.nsecsElapsed();
    running_ = true;
    timer_.start();
}

void MainThreadGaps::pause() {
    tick();
    running_ = false;
    timer_.stop();
}

qint64 MainThreadGaps::longestMs() const {
    qint64 longest = longestNs_;
    if (running_)
        longest = std::max(longest, clock_.nsecsElapsed() - lastTickNs_);
    return longest / 1000000;
}

void MainThreadGaps::tick() {
    const qint64 now = clock_.nsecsElapsed();
    longestNs_ = std::max<qint64>(longestNs_, now - lastTickNs_);
    lastTickNs_ = now;
}
