#pragma once

#include <QCoreApplication>

// The process-wide instance of a service that lives on the main thread: made on first use
// (once, whichever thread asks first) and moved to the main thread, where its replies and
// timers then run.
template <class T> T* mainThreadInstance() {
    static T* instance = [] {
        auto* made = new T;
        if (QCoreApplication::instance()) {
            made->moveToThread(QCoreApplication::instance()->thread());
        }
        return made;
    }();
    return instance;
}
