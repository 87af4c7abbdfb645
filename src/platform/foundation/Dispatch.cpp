#include "platform/foundation/Dispatch.h"

#include "platform/foundation/AppLifetime.h"
#include "platform/foundation/Timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <mutex>

namespace {

std::mutex& poolLock() {
    static std::mutex mutex;
    return mutex;
}

// Made at first use; deleted, once its blocks have run, when the application object ends.
QThreadPool* backgroundPool() {
    static QPointer<QThreadPool> pool;
    std::lock_guard guard(poolLock());
    if (!pool) {
        pool = new QThreadPool;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            pool->moveToThread(app->thread());
        }
        AppLifetime::endWithApplication(pool);
    }
    return pool;
}

} // namespace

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
    QPointer<QObject> guard(context);
    // The timer must be started on the main thread; hop there first when needed.
    auto start = [guard, seconds, block = std::move(block)]() mutable {
        Timer::singleShot(qMax(0.0, seconds), guard.data(), std::move(block));
    };
    if (isMainThread()) {
        start();
    } else {
        main(context, std::move(start));
    }
}

void background(std::function<void()> block) { backgroundPool()->start(std::move(block)); }

bool waitForBackground(int milliseconds) { return backgroundPool()->waitForDone(milliseconds); }

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace Dispatch
