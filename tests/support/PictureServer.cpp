/*
 * Speaks just enough HTTP/1.1 over plain sockets to give each path the answer a test has set for
 * it; setting a path again replaces its answer. accept() ties each connection to read(), which
 * cuts the incoming bytes into requests, counts them and passes each path to answer(). A held
 * redirect is parked with its socket until releaseHeld() writes it. Everything runs from the event
 * loop of one thread, so the shared tables need no lock.
 */
#include "support/PictureServer.h"

#include "platform/foundation/Settings.h"

#include <QTcpSocket>
#include <QUrl>

#include <numeric>
#include <utility>

namespace {

// What a stalled picture announces: far more than the one byte it sends.
constexpr int kStalledLength = 4096;

QByteArray head(const QByteArray& status, const QList<QByteArray>& fields) {
    QByteArray text = "HTTP/1.1 " + status + "\r\n";
    for (const QByteArray& field : fields) {
        text += field + "\r\n";
    }
    return text + "\r\n";
}

// The zero length tells the client that the response ends with its header, so the connection can
// stay in use.
QByteArray redirectTo(const QByteArray& location) {
    return head("302 Found", {"Location: " + location, "Content-Length: 0"});
}

} // namespace

PictureServer::PictureServer(const QHostAddress& host) {
    connect(&server_, &QTcpServer::newConnection, this, &PictureServer::accept);
    // No port is given, so the system picks a free one, which port() reads back.
    server_.listen(host);
}

PictureServer::~PictureServer() {
    // The connections still open go with the server; what they would tell this object is moot.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        // server_ is the first member and so is destroyed last: a socket closing then would run
        // the disconnected handler on tables that are already gone.
        socket->disconnect(this);
    }
}

QString PictureServer::baseUrl() const {
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(server_.serverAddress().toString());
    base.setPort(port());
    return base.toString();
}

QString PictureServer::address(const QString& path) const {
    return baseUrl() + path;
}

void PictureServer::pointAppHere() const {
    Settings::instance().setValue(QStringLiteral("api/baseUrl"), baseUrl());
}

void PictureServer::serve(const QString& path, const QByteArray& body) {
    answers_.insert(path, {Kind::Body, body});
}

void PictureServer::serveWithoutLength(const QString& path, const QByteArray& body) {
    answers_.insert(path, {Kind::BodyWithoutLength, body});
}

void PictureServer::stall(const QString& path) {
    answers_.insert(path, {Kind::Stall, QByteArray()});
}

void PictureServer::redirect(const QString& path, const QString& location) {
    answers_.insert(path, {Kind::Redirect, location.toUtf8()});
}

void PictureServer::holdRedirect(const QString& path, const QString& location) {
    answers_.insert(path, {Kind::HeldRedirect, location.toUtf8()});
}

void PictureServer::releaseHeld() {
    // Emptying the list first means each held answer is sent once. A socket deleted in the
    // meantime has left a null QPointer and is passed over.
    for (const auto& [socket, location] : std::exchange(held_, {})) {
        if (socket) {
            socket->write(redirectTo(location));
        }
    }
}

int PictureServer::requestCount() const {
    return std::accumulate(requests_.cbegin(), requests_.cend(), 0);
}

void PictureServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++open_;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --open_;
            // Both tables are keyed by the socket's address, which a later socket may be given
            // again, so its entries go before it is deleted.
            received_.remove(socket);
            stalled_.remove(socket);
            socket->deleteLater();
        });
    }
}

void PictureServer::read(QTcpSocket* socket) {
    QByteArray& received = received_[socket];
    // A header may arrive in pieces: what has no blank line yet stays here until the next
    // readyRead.
    received += socket->readAll();
    // Requests without a body, one after the other on a kept connection.
    for (qsizetype end = received.indexOf("\r\n\r\n"); end >= 0; end = received.indexOf("\r\n\r\n")) {
        const QList<QByteArray> lines = received.left(end).split('\n');
        received.remove(0, end + 4);
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // "GET /a.png HTTP/1.1" splits into three parts, the second being the path with any query.
        // A line without a space is counted under the empty path.
        const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine[1]) : QString();
        ++requests_[path];
        for (const QByteArray& line : lines) {
            // Header names are case-insensitive, hence the lower-case comparison; the value kept
            // is the original text after the five characters of the name and colon.
            if (line.toLower().startsWith("host:")) {
                hosts_[path].append(line.mid(5).trimmed());
            }
        }
        answer(socket, path);
    }
}

void PictureServer::answer(QTcpSocket* socket, const QString& path) {
    const auto found = answers_.constFind(path);
    if (found == answers_.constEnd()) {
        socket->write(head("404 Not Found", {"Content-Length: 0"}));
        return;
    }
    switch (found->kind) {
    case Kind::Body:
        socket->write(head("200 OK", {"Content-Type: image/png",
                                      "Content-Length: " + QByteArray::number(found->data.size())}) +
                      found->data);
        break;
    case Kind::BodyWithoutLength:
        // With no length given, the closing of the connection marks the end of the body;
        // disconnectFromHost() first lets the pending bytes go out.
        socket->write(head("200 OK", {"Content-Type: image/jpeg", "Connection: close"}) + found->data);
        socket->disconnectFromHost();
        break;
    case Kind::Stall:
        socket->write(head("200 OK", {"Content-Type: image/png",
                                      "Content-Length: " + QByteArray::number(kStalledLength)}) +
                      "\x89");
        // With 4095 announced bytes still owed, the client keeps waiting; the socket counts as
        // stalled until it disconnects.
        stalled_.insert(socket);
        break;
    case Kind::Redirect:
        socket->write(redirectTo(found->data));
        break;
    case Kind::HeldRedirect:
        held_.append({socket, found->data});
        break;
    }
}
