#pragma once

#include <QAbstractHttpServer>
#include <QPointer>

class FakeServer;
struct FakeResponse;
class QTcpSocket;

// The HTTP side of the fake server: reads each request, asks the FakeServer what to answer,
// and writes it on the raw socket (a held answer and a dropped connection need it anyway).
// Every reply carries a "Date" from the server's own clock, as the API server's do, unless the
// data says the server sends none.
class FakeHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeHttpServer(FakeServer* owner);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // The one place a reply is written.
    void write(QTcpSocket* socket, const FakeResponse& response);
    // Writes a reply that went out later than its request came (held or delayed), unless the
    // client has gone meanwhile.
    void writeIfConnected(const QPointer<QTcpSocket>& target, const FakeResponse& response);
    // The server's clock now, as an HTTP-date ("Sun, 06 Nov 1994 08:49:37 GMT").
    QByteArray dateNow() const;

    FakeServer* owner_;
    qint64 requestsReceived_ = 0;
};
