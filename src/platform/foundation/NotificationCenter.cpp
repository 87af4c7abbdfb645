#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler) {
    if (!owner || !handler) {
        return;
    }
    QMutexLocker lock(&mutex_);
    const bool firstForOwner = std::none_of(observers_.begin(), observers_.end(),
                                            [owner](const Observer& o) { return o.owner == owner; });
    observers_.push_back({nextId_++, owner, name, std::move(handler)});
    if (firstForOwner) {
        QObject::connect(owner, &QObject::destroyed, owner, [this, owner] { dropOwner(owner); },
                         Qt::DirectConnection);
    }
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name) {
    QMutexLocker lock(&mutex_);
    std::erase_if(observers_, [&](const Observer& o) {
        return o.owner == owner && (name.isEmpty() || o.name == name);
    });
}

void NotificationCenter::dropOwner(QObject* owner) {
    QMutexLocker lock(&mutex_);
    // The QPointer is already null while the owner is being destroyed, so clear those too.
    std::erase_if(observers_, [owner](const Observer& o) { return o.owner.isNull() || o.owner == owner; });
}

int NotificationCenter::observerCount(const QString& name) const {
    QMutexLocker lock(&mutex_);
    return int(std::count_if(observers_.begin(), observers_.end(),
                             [&](const Observer& o) { return o.name == name && !o.owner.isNull(); }));
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo) {
    Notification notification{name, object, userInfo};
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        deliver(notification);
        return;
    }
    QMetaObject::invokeMethod(app, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const Notification& notification) {
    // Snapshot first: a handler may add or remove observers while we deliver.
    std::vector<std::pair<quint64, QPointer<QObject>>> targets;
    std::vector<Handler> handlers;
    {
        QMutexLocker lock(&mutex_);
        for (const Observer& o : observers_) {
            if (o.name == notification.name && !o.owner.isNull()) {
                targets.emplace_back(o.id, o.owner);
                handlers.push_back(o.handler);
            }
        }
    }
    for (size_t i = 0; i < handlers.size(); ++i) {
        bool stillObserving = false;
        {
            QMutexLocker lock(&mutex_);
            const quint64 id = targets[i].first;
            stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                         [id](const Observer& o) { return o.id == id; });
        }
        if (stillObserving && !targets[i].second.isNull()) {
            handlers[i](notification);
        }
    }
}
