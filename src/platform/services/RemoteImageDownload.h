#pragma once

#include <QPointer>
#include <QString>

class RemoteImageLoader;

// One caller's wait for a picture of the RemoteImageLoader. Cancelling it drops only this
// caller's completion; the download itself stops once nobody waits for it any more. An empty
// handle (the picture was handed over at once) cancels nothing.
class RemoteImageDownload {
public:
    RemoteImageDownload() = default;

    void cancel();

private:
    friend class RemoteImageLoader;
    RemoteImageDownload(RemoteImageLoader* loader, const QString& key, quint64 waiter);

    QPointer<RemoteImageLoader> loader_;
    QString key_;
    quint64 waiter_ = 0;
};
