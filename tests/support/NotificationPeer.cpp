/*
 * Runs a D-Bus server inside the test process and opens the app's end of a peer connection to it
 * under a unique name, which DesktopNotifier is then told to use. Calls that arrive on the service
 * side land in the exported slots and are recorded, and signals travel back over the same
 * connection. Messages on one connection keep their order, so activate() can wait for a marker
 * sent last.
 */
#include "support/NotificationPeer.h"

#include "platform/services/DesktopNotifier.h"
#include "support/WaitFor.h"

#include <QDBusMessage>
#include <QDir>
#include <QUuid>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The peer's own signal, sent after those the app listens to: once it arrives, they have too.
const QString kMarkerInterface = QStringLiteral("org.zelvaro.TestPeer");
const QString kMarker = QStringLiteral("Heard");
constexpr uint kDismissedByUser = 2;
constexpr uint kClosedByCall = 3;

} // namespace

NotificationPeer::NotificationPeer()
    : server_(QStringLiteral("unix:tmpdir=") + QDir::tempPath()),
      appSide_(QStringLiteral("notification-peer-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    server_.setAnonymousAuthenticationAllowed(true);
    connect(&server_, &QDBusServer::newConnection, this, [this](const QDBusConnection& connection) {
        serviceSide_ = connection;
        ready_ = serviceSide_.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    });
    QDBusConnection app = QDBusConnection::connectToPeer(server_.address(), appSide_);
    app.connect(QString(), kPath, kMarkerInterface, kMarker, this, SLOT(heard()));
    // The handler above sets ready_ only once the service object is registered, so the constructor
    // waits for it before weighing in the app side's state.
    EXPECT_TRUE(waitFor([this] { return ready_; }));
    ready_ = ready_ && app.isConnected();
    DesktopNotifier::sharedInstance().setConnectionName(appSide_);
}

NotificationPeer::~NotificationPeer() {
    // Switches the notifier to another connection name before this peer's own connection is taken
    // down.
    DesktopNotifier::sharedInstance().setConnectionName(QStringLiteral("no notification peer"));
    QDBusConnection::disconnectFromPeer(appSide_);
}

uint NotificationPeer::Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                              const QString& body, const QStringList& actions, const QVariantMap&,
                              int expireTimeout) {
    // A replacement keeps its id and a new notice takes the next one: two calls with 0 give 500
    // and 501. A replacing call is still appended as an entry of its own.
    const uint id = replacesId != 0 ? replacesId : nextId_++;
    notices_.append({id, appName, summary, body, actions, expireTimeout});
    return id;
}

void NotificationPeer::CloseNotification(uint id) {
    closed_.append(id);
    emitSignal(kInterface, QStringLiteral("NotificationClosed"), {id, kClosedByCall});
}

bool NotificationPeer::activate(uint id) {
    // Taken before anything is sent: with heard_ at 2, the wait ends only when it reaches 3.
    const int before = heard_;
    emitSignal(kInterface, QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
    emitSignal(kInterface, QStringLiteral("NotificationClosed"), {id, kDismissedByUser});
    emitSignal(kMarkerInterface, kMarker, {});
    return waitFor([this, before] { return heard_ > before; });
}

void NotificationPeer::heard() {
    ++heard_;
}

void NotificationPeer::emitSignal(const QString& interface, const QString& name,
                                  const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, interface, name);
    signal.setArguments(arguments);
    serviceSide_.send(signal);
}
