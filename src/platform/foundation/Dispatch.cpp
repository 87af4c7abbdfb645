#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace Dispatch {

void main(std::function<void()> block) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}

void main(QObject* context, std::function<void()> block) {
    if (!context) {
        return;
    }
    QMetaObject::invokeMethod(context, std::move(block), Qt::QueuedConnection);
}

void after(double seconds, QObject* context, std::function<void()> block) {
    if (!context) {
        return;
    }
    const int milliseconds = qMax(0, int(seconds * 1000.0 + 0.5));
    QPointer<QObject> guard(context);
    // The timer must be started on the main thread; hop there first when needed.
    auto start = [guard, milliseconds, block = std::move(block)]() mutable {
        if (guard) {
            QTimer::singleShot(milliseconds, guard.data(), std::move(block));
        }
    };
    if (isMainThread()) {
        start();
    } else {
        main(context, std::move(start));
    }
}

void background(std::function<void()> block) { QThreadPool::globalInstance()->start(std::move(block)); }

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace Dispatch
