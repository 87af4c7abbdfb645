#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QSystemTrayIcon;

// Shows a notification on the desktop, outside the app's window: through the freedesktop
// notification service on the session bus where one runs, else as the system tray's message
// where there is a tray. Activating it (its default action, a click on the tray message) runs
// the callback given with it. Tests install a sender of their own.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // Answers whether the desktop took the notification.
    using Sender =
        std::function<bool(const QString& title, const QString& body, std::function<void()> activated)>;

    static DesktopNotifier& sharedInstance();

    bool notify(const QString& title, const QString& body, std::function<void()> activated);
    // Who shows notifications; none: the desktop's services.
    void setSender(Sender sender) { sender_ = std::move(sender); }

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);

private:
    DesktopNotifier() = default;

    bool notifyOverDBus(const QString& title, const QString& body);
    bool notifyInTray(const QString& title, const QString& body);

    Sender sender_;
    // The callback of the last notification shown, with the id the service gave it.
    std::function<void()> activated_;
    uint shownId_ = 0;
    bool listening_ = false;
    QPointer<QSystemTrayIcon> tray_;
};
