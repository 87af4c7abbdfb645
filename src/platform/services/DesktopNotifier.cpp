/*
 * Sends notices to the D-Bus notification service and falls back to the tray when that cannot be
 * reached. A notice sent over D-Bus gets an entry in shown_ under the app's own number, and the
 * asynchronous reply fills in the service's id. Signals from the service carry that id, which
 * noticeOf maps back to the entry to run its callback or forget it. Tray messages have no entry,
 * so withdraw does nothing for them.
 */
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
// The service keeps a notice with this expiry until it is closed.
constexpr int kNeverExpires = 0;
// Long enough for a salesperson back from elsewhere to notice; the tray may keep it longer.
constexpr int kTrayMilliseconds = 10000;

QDBusConnection connectionOf(const std::optional<QString>& name) {
    return name ? QDBusConnection(*name) : QDBusConnection::sessionBus();
}

} // namespace

DesktopNotifier& DesktopNotifier::sharedInstance() {
    // Made on first use and never deleted, so no destructor runs after the application object is
    // gone.
    static DesktopNotifier* notifier = new DesktopNotifier;
    return *notifier;
}

void DesktopNotifier::setConnectionName(std::optional<QString> name) {
    // The next notice sent over D-Bus calls listen, which compares connection names and connects
    // the signals anew if they differ.
    connectionName_ = std::move(name);
    // The notices shown through the connection before are out of reach.
    shown_.clear();
}

quint64 DesktopNotifier::notify(const QString& title, const QString& body, std::function<void()> activated) {
    // Counting starts at 1, which leaves 0 free to mean that no notice was shown; a failed attempt
    // still uses up its number.
    const quint64 notice = ++lastNotice_;
    // The tray side runs only if D-Bus declined, so the callback is copied for the first and moved
    // only into the second.
    if (notifyOverDBus(notice, title, body, activated) || notifyInTray(title, body, std::move(activated))) {
        return notice;
    }
    return 0;
}

bool DesktopNotifier::notifyOverDBus(quint64 notice, const QString& title, const QString& body,
                                     std::function<void()> activated) {
    QDBusConnection bus = connectionOf(connectionName_);
    // A connection straight to a peer has no bus to ask: the peer is the service.
    if (!bus.isConnected() || (bus.interface() && !bus.interface()->isServiceRegistered(kService))) {
        return false;
    }
    // Comes before the call, so the signals are already connected when the service shows the
    // notice.
    listen();
    // Entered with id 0 before the call goes out, so that a withdraw made before the reply finds
    // something to mark.
    shown_.insert(notice, {0, false, std::move(activated)});
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The uint(0) asks for a new notice instead of replacing one. The action list holds pairs of
    // key and label, and the key comes back in ActionInvoked.
    call << QApplication::applicationName() << uint(0) << QString() << title << body
         << QStringList{kDefaultAction, QStringLiteral("打开")} << QVariantMap() << kNeverExpires;
    // Asynchronous, so a slow service never holds up the main thread; the id arrives later.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, notice](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        const auto shown = shown_.find(notice);
        // The entry is gone if setConnectionName cleared the table while the reply was on its way.
        if (shown == shown_.end()) {
            return;
        }
        if (reply.isError()) {
            qInfo("DesktopNotifier: the notification service refused a notice: %s",
                  qUtf8Printable(reply.error().message()));
            shown_.erase(shown);
            return;
        }
        shown->id = reply.value();
        // Withdrawn before its id was known: the close that withdraw had to put off is sent now.
        if (shown->withdrawn) {
            shown_.erase(shown);
            close(reply.value());
        }
    });
    return true;
}

void DesktopNotifier::listen() {
    QDBusConnection bus = connectionOf(connectionName_);
    if (listenedTo_ == bus.name()) {
        return;
    }
    // A peer's signals carry no bus name: they come from the peer itself.
    const QString sender = bus.interface() ? kService : QString();
    const bool actions = bus.connect(sender, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                     SLOT(actionInvoked(uint, QString)));
    const bool closings = bus.connect(sender, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                                      SLOT(notificationClosed(uint, uint)));
    // The name is noted only when both signals are connected; otherwise the next notice tries
    // again.
    if (actions && closings) {
        listenedTo_ = bus.name();
    }
}

void DesktopNotifier::withdraw(quint64 notice) {
    const auto shown = shown_.find(notice);
    if (shown == shown_.end()) {
        return;
    }
    // Without an id there is nothing to close yet, so the entry stays, marked, for the reply to
    // finish.
    if (shown->id == 0) {
        shown->withdrawn = true;
        return;
    }
    // Copied first, as erasing the entry invalidates the iterator.
    const uint id = shown->id;
    shown_.erase(shown);
    close(id);
}

void DesktopNotifier::close(uint id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    // One the service closed already is answered with an error, which changes nothing.
    connectionOf(connectionName_).asyncCall(call);
}

std::optional<quint64> DesktopNotifier::noticeOf(uint id) const {
    for (auto shown = shown_.cbegin(); shown != shown_.cend(); ++shown) {
        // Entries still waiting for their reply all have id 0, so 0 must never match.
        if (shown->id == id && id != 0) {
            return shown.key();
        }
    }
    return std::nullopt;
}

void DesktopNotifier::actionInvoked(uint id, const QString& action) {
    const std::optional<quint64> notice = noticeOf(id);
    // Ids not in shown_ yield no notice, so signals about anything else are passed over. The entry
    // stays after its action and goes when the service reports it closed.
    if (notice && action == kDefaultAction) {
        // The callback may show or withdraw notices.
        const std::function<void()> activated = shown_.value(*notice).activated;
        if (activated) {
            activated();
        }
    }
}

void DesktopNotifier::notificationClosed(uint id, uint) {
    // A notice closed through withdraw has already left the table, so its closing signal finds
    // nothing here.
    if (const std::optional<quint64> notice = noticeOf(id)) {
        shown_.remove(*notice);
    }
}

bool DesktopNotifier::notifyInTray(const QString& title, const QString& body,
                                   std::function<void()> activated) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
        return false;
    }
    // The tray's click signal does not say which message it belongs to, so one callback is held,
    // that of the latest message.
    trayActivated_ = std::move(activated);
    // The icon is made once and reused; its handler reads trayActivated_ at the click, so it need
    // not be connected again for later messages.
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] {
            if (trayActivated_) {
                trayActivated_();
            }
        });
        tray_->show();
    }
    tray_->showMessage(title, body, QSystemTrayIcon::Information, kTrayMilliseconds);
    return true;
}
