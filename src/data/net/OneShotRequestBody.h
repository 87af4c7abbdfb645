#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of a POST, readable once. Qt's HTTP layer sends a request again by itself when its
// connection closes before the reply starts, whether the connection was kept alive or new, and
// whatever the method: the server may well have acted on the first one. It can only do so by
// rewinding the body, which this one refuses once read: the request then fails with
// QNetworkReply::ContentReSendError, and whether to send it again is its caller's choice.
class OneShotRequestBody : public QIODevice {
    Q_OBJECT
public:
    explicit OneShotRequestBody(QByteArray body, QObject* parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return body_.size(); }
    // Any move once a byte has been read is refused.
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray body_;
    bool read_ = false;
};
