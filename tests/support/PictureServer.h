#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A picture server a test starts on 127.0.0.1, for what the fake API server cannot do: a
// picture that stalls after its first byte, a body sent without its length, a redirect (at
// once or when the test lets it go). It counts the requests of each path with their Host
// headers and sees each connection the app closes. Lives on the
// test's thread, so it answers while the test waits on the event loop.
class PictureServer : public QObject {
    Q_OBJECT
public:
    // Listens on `host`: another of this machine's own addresses only for a test of how the
    // app treats them.
    explicit PictureServer(const QHostAddress& host = QHostAddress::LocalHost);
    ~PictureServer() override;

    bool isListening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // "http://<host>:<port>", and with `path` after it.
    QString baseUrl() const;
    QString address(const QString& path) const;
    // Makes this server the app's API server in the app's settings.
    void pointAppHere() const;

    // Answers `body` with its length.
    void serve(const QString& path, const QByteArray& body);
    // Answers `body` without its length, ending it by closing the connection.
    void serveWithoutLength(const QString& path, const QByteArray& body);
    // Announces a picture of a few kilobytes, sends its first byte and then nothing more.
    void stall(const QString& path);
    // Answers "302 Found" towards `location`.
    void redirect(const QString& path, const QString& location);
    // The same, once releaseHeld() lets the answers waiting for it go.
    void holdRedirect(const QString& path, const QString& location);
    void releaseHeld();

    int requests(const QString& path) const { return requests_.value(path); }
    // The Host header of each request of `path`, in order.
    QList<QByteArray> hostHeaders(const QString& path) const { return hosts_.value(path); }
    int requestCount() const;
    int openConnections() const { return open_; }
    // Open connections that still wait for the rest of a stalled picture. Connections Qt opens
    // ahead for requests that are then cancelled stay open idle, as any kept-alive connection
    // does, and are free for the next request: they are not counted here.
    int stalledConnections() const { return int(stalled_.size()); }

private:
    enum class Kind { Body, BodyWithoutLength, Stall, Redirect, HeldRedirect };
    struct Answer {
        Kind kind = Kind::Body;
        QByteArray data; // the body, or the redirect's location
    };

    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path);

    QTcpServer server_;
    QHash<QString, Answer> answers_;
    QHash<QString, int> requests_;
    QHash<QString, QList<QByteArray>> hosts_;
    // Held answers: each connection with the location it waits to be sent to.
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> held_;
    QHash<QTcpSocket*, QByteArray> received_;
    QSet<QTcpSocket*> stalled_;
    int open_ = 0;
};
