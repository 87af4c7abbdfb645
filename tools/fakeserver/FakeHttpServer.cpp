#include "fakeserver/FakeHttpServer.h"

#include "fakeserver/FakeServer.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QTcpSocket>
#include <QTimeZone>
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
    made.receivedRunningMs = Clock::runningMSecs();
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
            made, [this, target, made] { writeIfConnected(target, owner_->actNow(made)); },
            [target] {
                if (target)
                    target->abort();
            });
        return true;
    }
    if (response.held) {
        owner_->keepHeld(
            made, [this, target, response] { writeIfConnected(target, response); },
            [target] {
                if (target)
                    target->abort();
            });
        return true;
    }
    if (response.delayMs > 0) {
        // A timer per request, never a wait: the server's thread goes on answering the others.
        QTimer::singleShot(response.delayMs, Qt::PreciseTimer, this,
                           [this, target, response] { writeIfConnected(target, response); });
        return true;
    }
    write(socket, response);
    return true;
}

void FakeHttpServer::writeIfConnected(const QPointer<QTcpSocket>& target, const FakeResponse& response) {
    if (target && target->state() == QAbstractSocket::ConnectedState)
        write(target, response);
}

void FakeHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    FakeResponse notFound;
    notFound.status = 404;
    notFound.contentType.clear();
    write(socket, notFound);
}

void FakeHttpServer::write(QTcpSocket* socket, const FakeResponse& response) {
    QByteArray http = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
    if (owner_->withData([](FakeData& data) { return data.sendsDate; }))
        http += "Date: " + dateNow() + "\r\n";
    if (!response.contentType.isEmpty()) {
        http += "Content-Type: " + response.contentType + "\r\n";
    }
    http += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    http += response.body;
    socket->write(http);
}

QByteArray FakeHttpServer::dateNow() const {
    const qint64 now = owner_->withData([](FakeData& data) { return data.now() + data.dateOffsetMs; });
    return QLocale::c()
        .toString(QDateTime::fromMSecsSinceEpoch(now, QTimeZone::utc()), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
        .toLatin1() +
        " GMT";
}
