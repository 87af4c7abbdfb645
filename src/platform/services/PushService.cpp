#include "platform/services/PushService.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RefusalLog.h"
#include "platform/foundation/Timer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSysInfo>

Q_LOGGING_CATEGORY(lcPushHook, "zelvaro.push")

namespace {

const QByteArray kOpenedPrefix = "opened ";
constexpr int kSendWaitMs = 3000;

} // namespace

PushService& PushService::sharedInstance() {
    static PushService instance;
    return instance;
}

void PushService::registerForRemoteNotifications(QObject* context,
                                                 std::function<void(const QString& token)> didRegister) {
    ++registrations_;
    Dispatch::main(context, [didRegister = std::move(didRegister)] {
        if (didRegister)
            didRegister(deviceToken());
    });
}

QString PushService::deviceToken() {
    QByteArray seed = QSysInfo::machineUniqueId();
    if (seed.isEmpty()) {
        seed = QSysInfo::machineHostName().toUtf8();
    }
    seed += '/' + BundleInfo::identifier().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex());
}

void PushService::setRemoteNotificationHandler(QObject* context, RemoteHandler handler) {
    handlerContext_ = context;
    handler_ = std::move(handler);
}

void PushService::deliverRemoteNotification(const QJsonObject& payload, bool opened) {
    if (handlerContext_ && handler_) {
        handler_(payload, opened);
    }
}

bool PushService::listen(const QString& name) {
    stopListening();
    server_ = new QLocalServer;
    // A hook left behind by an app that ended without closing it would refuse the name.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        stopListening();
        return false;
    }
    QObject::connect(server_, &QLocalServer::newConnection, server_, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            accept(socket);
        }
    });
    return true;
}

void PushService::accept(QLocalSocket* socket) {
    if (peers_.size() >= kMaxConnections && !dropQuietPeer()) {
        drop(socket, QStringLiteral("more than %1 peers connected at once").arg(kMaxConnections));
        return;
    }
    Peer peer{new Timer(socket), new Timer(socket)};
    peer.quiet->setSingleShot(true);
    peer.quiet->start(kQuietSeconds);
    peer.idle->setSingleShot(true);
    QObject::connect(peer.idle, &Timer::timeout, socket, [this, socket] {
        drop(socket, QStringLiteral("silent for %1 seconds").arg(PushService::kIdleSeconds));
    });
    peer.idle->start(kIdleSeconds);
    peers_.insert(socket, peer);
    QObject::connect(socket, &QObject::destroyed, server_, [this, socket] { peers_.remove(socket); });
    // Past this the socket stops taking data in, so a line without an end holds no more.
    socket->setReadBufferSize(kMaxLineBytes);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readLines(socket); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
        readLines(socket);
        socket->deleteLater();
    });
    readLines(socket);
}

bool PushService::dropQuietPeer() {
    for (auto peer = peers_.cbegin(); peer != peers_.cend(); ++peer) {
        if (!peer.value().quiet->isActive()) {
            drop(peer.key(),
                 QStringLiteral("silent for %1 seconds while the hook was full").arg(kQuietSeconds));
            return true;
        }
    }
    return false;
}

void PushService::drop(QLocalSocket* socket, const QString& why) {
    RefusalLog::write(lcPushHook(), QStringLiteral("push hook"),
                      QStringLiteral("a peer dropped: %1").arg(why));
    peers_.remove(socket);
    socket->abort();
    socket->deleteLater();
}

void PushService::stopListening() {
    delete server_;
    server_ = nullptr;
    peers_.clear();
}

void PushService::readLines(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        if (!deliverLine(socket->readLine().trimmed())) {
            continue;
        }
        const auto peer = peers_.constFind(socket);
        if (peer != peers_.constEnd()) {
            peer->quiet->start();
            peer->idle->start();
        }
    }
    if (socket->bytesAvailable() >= kMaxLineBytes) {
        drop(socket, QStringLiteral("a line longer than %1 bytes").arg(kMaxLineBytes));
    }
}

bool PushService::deliverLine(const QByteArray& line) {
    const bool opened = line.startsWith(kOpenedPrefix);
    const QJsonDocument document = QJsonDocument::fromJson(opened ? line.mid(kOpenedPrefix.size()) : line);
    if (!document.isObject()) {
        return false;
    }
    deliverRemoteNotification(document.object(), opened);
    return true;
}

bool PushService::send(const QString& name, const QByteArray& payload, bool opened) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kSendWaitMs)) {
        return false;
    }
    QByteArray line = (opened ? kOpenedPrefix : QByteArray()) +
                      QByteArray(payload).replace('\n', ' ').replace('\r', ' ') + '\n';
    socket.write(line);
    const bool written = socket.waitForBytesWritten(kSendWaitMs);
    socket.disconnectFromServer();
    return written;
}
