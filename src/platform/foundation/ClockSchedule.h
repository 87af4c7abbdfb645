#pragma once

#include "platform/foundation/Timer.h"

#include <QList>
#include <QObject>

#include <functional>

// Actions run one after another on the main thread, each a fixed time after the one before,
// timed by the Clock: the app's timer wakes the schedule when the next action falls due, and
// checkDue() runs every action whose time has come. Tests move the Clock on (driving the timer
// with Clock::advance, or fixing it and calling checkDue()), so no test waits on the wall clock.
class ClockSchedule : public QObject {
    Q_OBJECT
public:
    struct Step {
        double afterSeconds; // after the step before, or after start() for the first
        std::function<void()> action;
    };

    explicit ClockSchedule(QList<Step> steps, QObject* parent = nullptr);

    // Counts the first step's time from now. Once only.
    void start();
    void checkDue();
    bool isFinished() const { return next_ >= steps_.size(); }
    // How many steps have run.
    qsizetype stepsRun() const { return next_; }

private:
    void arm();

    QList<Step> steps_;
    qsizetype next_ = 0;
    qint64 dueMSecs_ = 0;
    bool started_ = false;
    Timer timer_;
};
