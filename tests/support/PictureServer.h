#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A picture server a test starts on 127.0.0.1, for what the fake API server cannot do: a
// picture that stalls after its first byte, a body sent without its length, a redirect. It
// counts the requests of each path and sees each connection the app closes. Lives on the
// test's thread, so it answers while the test waits on the event loop.
class PictureServer : public QObject {
    Q_OBJECT
public:
    PictureServer();
    ~PictureServer() override;

    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port><path>".
    QString address(const QString& path) const;

    // Answers `body` with its length.
    void serve(const QString& path, const QByteArray& body);
    // Answers `body` without its length, ending it by closing the connection.
    void serveWithoutLength(const QString& path, const QByteArray& body);
    // Announces a picture of a few kilobytes, sends its first byte and then nothing more.
    void stall(const QString& path);
    // Answers "302 Found" towards `location`.
    void redirect(const QString& path, const QString& location);

    int requests(const QString& path) const { return requests_.value(path); }
    int requestCount() const;
    int openConnections() const { return open_; }
    // Open connections that still wait for the rest of a stalled picture. Connections Qt opens
    // ahead for requests that are then cancelled stay open idle, as any kept-alive connection
    // does, and are free for the next request: they are not counted here.
    int stalledConnections() const { return int(stalled_.size()); }

private:
    enum class Kind { Body, BodyWithoutLength, Stall, Redirect };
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
    QHash<QTcpSocket*, QByteArray> received_;
    QSet<QTcpSocket*> stalled_;
    int open_ = 0;
};
