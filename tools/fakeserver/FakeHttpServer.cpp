#include "fakeserver/FakeHttpServer.h"

#include "fakeserver/FakeServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

QString methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    default: return QStringLiteral("OTHER");
    }
}

FakeRequest received(const QHttpServerRequest& request) {
    FakeRequest made;
    made.method = methodName(request.method());
    made.path = request.url().path();
    made.query = request.url().query(QUrl::FullyEncoded);
    for (const auto& item : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded)) {
        made.queryItems.append(item);
    }
    made.body = request.body();
    made.json = QJsonDocument::fromJson(made.body).object();
    made.headers = request.headers();
    return made;
}

} // namespace

FakeHttpServer::FakeHttpServer(FakeServer* owner) : owner_(owner) {}

bool FakeHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Headers and body go out in separate writes; without this the body waits for the
    // client's delayed acknowledgement of the headers (some 40 ms per reply).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FakeRequest made = received(request);
    made.number = ++requestsReceived_;
    const FakeResponse response = owner_->respond(made);
    const QPointer<QTcpSocket> target(socket);
    if (response.dropConnection) {
        QTimer::singleShot(0, this, [target] {
            if (target) target->abort();
        });
        return true;
    }
    if (response.actsOnRelease) {
        owner_->keepHeld(
            made,
            [owner = owner_, target, made] {
                const FakeResponse late = owner->actNow(made);
                if (target && target->state() == QAbstractSocket::ConnectedState) writeRaw(target, late);
            },
            [target] {
                if (target) target->abort();
            });
        return true;
    }
    if (response.held) {
        owner_->keepHeld(
            made,
            [target, response] {
                if (target && target->state() == QAbstractSocket::ConnectedState) writeRaw(target, response);
            },
            [target] {
                if (target) target->abort();
            });
        return true;
    }
    // The responder always names a content type.
    if (response.contentType.isEmpty()) {
        writeRaw(socket, response);
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(response.body, response.contentType, QHttpServerResponder::StatusCode(response.status));
    return true;
}

void FakeHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void FakeHttpServer::writeRaw(QTcpSocket* socket, const FakeResponse& response) {
    QByteArray http = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
    if (!response.contentType.isEmpty()) {
        http += "Content-Type: " + response.contentType + "\r\n";
    }
    http += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    http += response.body;
    socket->write(http);
}
