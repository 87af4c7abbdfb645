#pragma once

#include "platform/services/RemoteImageDownload.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class RemoteImageRoute;
class Timer;

// Pictures from http and https addresses, kept in memory and on disk (under the caches
// folder). Every caller gets a handle of its own: callers of the same address share one
// download, and one caller's cancel never stops another's wait. A picture's own address and
// each of its redirects go only where its RemoteImageRoute allows.
//
// Main thread only. Reading the disk, decoding and writing the disk run on the background
// pool; completions run on the main thread, and only while their context object lives.
class RemoteImageLoader : public QObject {
    Q_OBJECT
public:
    // Gets the picture, or a null image when the address is refused (not http or https),
    // the download fails, is larger than the bounds or the data is no picture.
    using Completion = std::function<void(const QImage& image)>;

    // The largest download taken as a picture: an avatar, a bill or a notice's picture is a
    // few hundred kilobytes, and a server's answer must not fill the memory.
    static constexpr qint64 kMaxDownloadBytes = 4 * 1024 * 1024;
    // The most pixels a picture may announce (4096 x 4096, 64 MB once decoded): a small file
    // can announce a picture far too large to decode.
    static constexpr qint64 kMaxPixels = 4096LL * 4096LL;
    // The longest a picture may take over the network, from its first request to its last
    // byte, its redirects and name lookups included: Qt opens only six connections to a
    // server, so six pictures trickling in would hold back every other one of that server, and
    // a chain of slow redirects must not hold one longer than a single slow answer may. At
    // 4 MB a picture is still whole over a link of 140 KB/s.
    static constexpr double kTransferTimeoutSeconds = 30;
    // The most redirects followed for one picture: a server moves a picture once or twice,
    // and a loop must not cost dozens of requests a picture.
    static constexpr int kMaxRedirects = 3;

    explicit RemoteImageLoader(QObject* parent = nullptr);
    ~RemoteImageLoader() override;

    // The process-wide loader, made on first use.
    static RemoteImageLoader& sharedInstance();

    // Starts the download of `url`, or joins the one under way. A picture held in memory is
    // handed over before load() returns; anything else arrives later.
    RemoteImageDownload load(const QUrl& url, QObject* context, Completion completion);
    // The picture when it is held in memory, else a null image.
    QImage cachedImage(const QUrl& url) const;

private:
    friend class RemoteImageDownload;

    struct Waiter {
        quint64 id = 0;
        QPointer<QObject> context;
        Completion completion;
    };
    struct Job {
        quint64 number = 0;
        QList<Waiter> waiters;
        QPointer<QNetworkReply> reply;
        // Made when the picture is not on disk: where its requests may go, and the time they
        // have in all (the route's child).
        QPointer<RemoteImageRoute> route;
        QPointer<Timer> deadline;
    };

    static bool isFetchable(const QUrl& url);
    QString diskPath(const QString& key) const;
    void cancel(const QString& key, quint64 waiter);
    void lookOnDisk(const QString& key, quint64 number);
    // Starts the picture's way over the network: its route, its deadline and its first request.
    void download(const QString& key, quint64 number);
    // Asks `address` for the picture of `key` where its route allows, after `redirects`
    // redirects from its own address.
    void request(const QString& key, quint64 number, const QUrl& address, int redirects);
    void fetch(const QString& key, quint64 number, const QUrl& address, const QNetworkRequest& request,
               int redirects);
    void followRedirect(const QString& key, quint64 number, const QUrl& target, int redirects);
    void decodeDownloaded(const QString& key, quint64 number, const QByteArray& data);
    // Runs `work` on the background pool and hands the picture it gives to `then` on this
    // thread (the decode it starts may end on another thread of the pool, or wait for its share
    // of the decoding budget without holding one).
    void inBackground(const QString& key, quint64 number,
                      std::function<void(const std::function<void(const QImage&)>& handed)> work,
                      std::function<void(const QImage&)> then);
    void finish(const QString& key, quint64 number, const QImage& image);
    // Takes the job of `key` out, stopping its transfer and its deadline.
    Job takeJob(const QString& key);

    // Gone once the application has ended (it runs a worker thread).
    QPointer<QNetworkAccessManager> network_;
    QCache<QString, QImage> memory_;
    QHash<QString, Job> jobs_;
    quint64 nextNumber_ = 0;
};
