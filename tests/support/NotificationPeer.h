#pragma once

#include <QDBusConnection>
#include <QDBusServer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A desktop's notification service for a test: the freedesktop interface on a private D-Bus
// connection (no bus daemon), where DesktopNotifier shows its notices while the peer lives. It
// keeps every notice it is asked for and every close it is sent, gives ids of its own, and
// activates a notice as a click on it does.
class NotificationPeer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        uint id = 0;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        int expireTimeout = -1;
    };

    NotificationPeer();
    ~NotificationPeer() override;

    // Whether the app's side is connected and the service answers on the peer's side.
    bool isReady() const { return ready_; }
    QList<Notice> notices() const { return notices_; }
    // The ids the app closed, in the order it did.
    QList<uint> closed() const { return closed_; }

    // A click on the notice: its default action, then its closing, as a desktop does. Answers
    // once the app has heard both.
    bool activate(uint id);

public Q_SLOTS:
    // The service's methods, as the app calls them.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

private Q_SLOTS:
    void heard();

private:
    void emitSignal(const QString& interface, const QString& name, const QVariantList& arguments);

    QDBusServer server_;
    QString appSide_;
    QDBusConnection serviceSide_{QString()};
    bool ready_ = false;
    uint nextId_ = 500; // far from the app's own numbering of its notices
    QList<Notice> notices_;
    QList<uint> closed_;
    int heard_ = 0;
};
