#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// Runs the event loop until `condition` holds or `timeoutMs` passes; answers the condition.
// For waiting on queued work and network replies without sleeping. The default only stops a
// hang: a loaded machine may take many seconds over work that takes milliseconds alone.
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}
