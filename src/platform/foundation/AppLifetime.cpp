#include "platform/foundation/AppLifetime.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>

#include <mutex>

namespace {

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

QList<QPointer<QObject>>& ending() {
    static QList<QPointer<QObject>> objects;
    return objects;
}

// Whether endAll is in the application's list of routines: it is dropped once it has run.
bool& routineAdded() {
    static bool added = false;
    return added;
}

// Runs inside the application object's destructor, on its thread, before static destruction.
void endAll() {
    QList<QPointer<QObject>> objects;
    {
        std::lock_guard guard(lock());
        objects.swap(ending());
        routineAdded() = false;
    }
    while (!objects.isEmpty()) {
        delete objects.takeLast().data();
    }
}

} // namespace

namespace AppLifetime {

void endWithApplication(QObject* object) {
    if (!object) {
        return;
    }
    std::lock_guard guard(lock());
    if (!routineAdded()) {
        qAddPostRoutine(endAll);
        routineAdded() = true;
    }
    QList<QPointer<QObject>>& objects = ending();
    objects.removeIf([](const QPointer<QObject>& gone) { return gone.isNull(); });
    objects.append(object);
}

} // namespace AppLifetime
