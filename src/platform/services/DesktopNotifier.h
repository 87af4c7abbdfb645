#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QSystemTrayIcon;

// Shows a notification on the desktop, outside the app's window: through the freedesktop
// notification service where one is reached, else as the system tray's message where there is
// a tray. Activating it (its default action, a click on the tray message) runs the callback
// given with it. A notice of the service stays until the salesperson or the app takes it away,
// so one who was away from the screen still finds it; a tray message cannot be taken away, so
// it shows for a while only.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static DesktopNotifier& sharedInstance();

    // Answers the notice's number (above 0), or 0 when the desktop took none.
    quint64 notify(const QString& title, const QString& body, std::function<void()> activated);
    // Takes the notice off the desktop if it is still there; a notice whose id the service has
    // not answered yet goes as soon as it does.
    void withdraw(quint64 notice);
    // The name of the D-Bus connection the notification service is reached on; none: the
    // session bus. On a connection straight to a peer, that peer is the service (tests give
    // their own, or a name that reaches nothing).
    void setConnectionName(std::optional<QString> name);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    DesktopNotifier() = default;

    // A notice shown through the service, with the id the service gave it (0 until it
    // answers) and whether it was withdrawn before that.
    struct Shown {
        uint id = 0;
        bool withdrawn = false;
        std::function<void()> activated;
    };

    bool notifyOverDBus(quint64 notice, const QString& title, const QString& body,
                        std::function<void()> activated);
    bool notifyInTray(const QString& title, const QString& body, std::function<void()> activated);
    void listen();
    void close(uint id);
    // The notice the service gave `id`, or none.
    std::optional<quint64> noticeOf(uint id) const;

    std::optional<QString> connectionName_;
    // The connection whose signals this listens to.
    QString listenedTo_;
    quint64 lastNotice_ = 0;
    QHash<quint64, Shown> shown_;
    std::function<void()> trayActivated_;
    QPointer<QSystemTrayIcon> tray_;
};
