#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// The limit of every wait for work a test set going: it only stops a hang. A machine shared with
// other builds and test runs (load 26 on 8 cores) took 37 s over a pass of 50 look-ups that takes
// 8 s alone, each of its commits waiting for a busy disk; the limit lies several times above
// that, so that no wait fails for the machine's load, and a test that passes waits no longer.
constexpr int kWorkWaitMs = 300000;

// Runs the event loop until `condition` holds or `timeoutMs` passes; answers the condition.
// For waiting on queued work and network replies without sleeping. The answer must be checked:
// a wait whose limit runs out is a failure, never a pause.
template <typename Condition> [[nodiscard]] bool waitFor(Condition condition, int timeoutMs = kWorkWaitMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}
