#include "platform/services/DesktopNotifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// Long enough for a salesperson back from elsewhere to notice; the service may keep it longer.
constexpr int kShownMilliseconds = 10000;

} // namespace

DesktopNotifier& DesktopNotifier::sharedInstance() {
    static DesktopNotifier* notifier = new DesktopNotifier;
    return *notifier;
}

bool DesktopNotifier::notify(const QString& title, const QString& body, std::function<void()> activated) {
    if (sender_) {
        return sender_(title, body, std::move(activated));
    }
    activated_ = std::move(activated);
    return notifyOverDBus(title, body) || notifyInTray(title, body);
}

bool DesktopNotifier::notifyOverDBus(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService)) {
        return false;
    }
    if (!listening_) {
        listening_ = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                 SLOT(actionInvoked(uint, QString)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QApplication::applicationName() << uint(0) << QString() << title << body
         << QStringList{kDefaultAction, QStringLiteral("打开")} << QVariantMap() << kShownMilliseconds;
    // Asynchronous, so a slow service never holds up the main thread; the id arrives later.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<uint> reply = *done;
        if (!reply.isError()) {
            shownId_ = reply.value();
        }
        done->deleteLater();
    });
    return true;
}

bool DesktopNotifier::notifyInTray(const QString& title, const QString& body) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
        return false;
    }
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] {
            if (activated_) {
                activated_();
            }
        });
        tray_->show();
    }
    tray_->showMessage(title, body, QSystemTrayIcon::Information, kShownMilliseconds);
    return true;
}

void DesktopNotifier::actionInvoked(uint id, const QString& action) {
    if (id == shownId_ && action == kDefaultAction && activated_) {
        activated_();
    }
}
