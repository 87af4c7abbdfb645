#pragma once

#include "platform/foundation/Notification.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// Named notifications between screens and services. Observers are tied to an owner object
// and disappear with it; handlers always run on the main thread. A post made on the main
// thread is delivered before post() returns, one made elsewhere is queued to the main thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    void addObserver(QObject* owner, const QString& name, Handler handler);
    void removeObserver(QObject* owner, const QString& name = QString());
    void post(const QString& name, const QVariant& object = QVariant(), const QVariantMap& userInfo = {});
    int observerCount(const QString& name) const;

private:
    struct Observer {
        quint64 id;
        QPointer<QObject> owner;
        QString name;
        Handler handler;
    };

    void deliver(const Notification& notification);
    void dropOwner(QObject* owner);

    mutable QMutex mutex_;
    std::vector<Observer> observers_;
    quint64 nextId_ = 1;
};
