#pragma once

#include <QCoreApplication>
#include <QEventLoop>

// Runs the event loop until `done` is set by work it delivers.
inline void runUntil(const bool& done) {
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
