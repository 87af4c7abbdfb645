#pragma once

#include <QAbstractHttpServer>

class FakeServer;
struct FakeResponse;
class QTcpSocket;

// The HTTP side of the fake server: reads each request, asks the FakeServer what to answer,
// and writes it; a held answer and a dropped connection are made on the raw socket.
class FakeHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeHttpServer(FakeServer* owner);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    static void writeRaw(QTcpSocket* socket, const FakeResponse& response);

    FakeServer* owner_;
    qint64 requestsReceived_ = 0;
};
