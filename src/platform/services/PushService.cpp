#include "platform/services/PushService.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Dispatch.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>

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
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readLines(socket); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
                readLines(socket);
                socket->deleteLater();
            });
            readLines(socket);
        }
    });
    return true;
}

void PushService::stopListening() {
    delete server_;
    server_ = nullptr;
}

void PushService::readLines(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        deliverLine(socket->readLine().trimmed());
    }
}

void PushService::deliverLine(const QByteArray& line) {
    const bool opened = line.startsWith(kOpenedPrefix);
    const QJsonDocument document = QJsonDocument::fromJson(opened ? line.mid(kOpenedPrefix.size()) : line);
    if (document.isObject()) {
        deliverRemoteNotification(document.object(), opened);
    }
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
