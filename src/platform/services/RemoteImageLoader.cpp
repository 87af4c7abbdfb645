#include "platform/services/RemoteImageLoader.h"

#include "platform/foundation/AppLifetime.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RefusalLog.h"
#include "platform/foundation/Timer.h"
#include "platform/services/PictureDecoder.h"
#include "platform/services/RemoteImageRoute.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcRemoteImages, "zelvaro.remoteimages")

namespace {

// Pictures kept in memory, counted in kilobytes.
constexpr int kMemoryKilobytes = 48 * 1024;

QString keyOf(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

int kilobytesOf(const QImage& image) { return std::max(1, int(image.sizeInBytes() / 1024)); }

// A server as a refusal names it: scheme, host and port.
QString serverOf(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                               QUrl::RemoveFragment);
}

// Gets a picture decoded on the background pool, null when there is none.
using Handed = std::function<void(const QImage& image)>;

// Decodes `data` when it is a raster picture whose header announces no more pixels than a
// picture may have.
void decodeBounded(const QByteArray& data, const Handed& handed) {
    PictureDecoder::read(data, 0, RemoteImageLoader::kMaxPixels,
                         [handed](const PictureDecoder::Result& result) { handed(result.image); });
}

void readPicture(const QString& path, const Handed& handed) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > RemoteImageLoader::kMaxDownloadBytes) {
        handed(QImage());
        return;
    }
    decodeBounded(file.readAll(), handed);
}

// Decodes downloaded bytes and, when they are a picture, keeps them on disk as they came.
void decodeAndStore(const QByteArray& data, const QString& path, const Handed& handed) {
    decodeBounded(data, [data, path, handed](const QImage& image) {
        if (!image.isNull()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(data);
                file.commit();
            }
        }
        handed(image);
    });
}

} // namespace

RemoteImageLoader::RemoteImageLoader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), memory_(kMemoryKilobytes) {
    AppLifetime::endWithApplication(network_);
}

RemoteImageLoader::~RemoteImageLoader() {
    for (const Job& job : std::as_const(jobs_)) {
        if (job.reply) {
            job.reply->disconnect(this);
            job.reply->abort();
        }
    }
}

RemoteImageLoader& RemoteImageLoader::sharedInstance() {
    // Never destroyed: callers may hold handles until the very end.
    static RemoteImageLoader* const instance = new RemoteImageLoader;
    return *instance;
}

RemoteImageDownload RemoteImageLoader::load(const QUrl& url, QObject* context, Completion completion) {
    const QString key = keyOf(url);
    if (const QImage* held = memory_.object(key)) {
        completion(*held);
        return RemoteImageDownload();
    }
    static quint64 nextWaiter = 0;
    const Waiter waiter{++nextWaiter, context, std::move(completion)};
    auto running = jobs_.find(key);
    if (running != jobs_.end()) {
        running->waiters.append(waiter);
        return RemoteImageDownload(this, key, waiter.id);
    }
    Job job;
    job.number = ++nextNumber_;
    job.waiters.append(waiter);
    jobs_.insert(key, job);
    if (isFetchable(url)) {
        lookOnDisk(key, job.number);
    } else {
        QMetaObject::invokeMethod(this, [this, key, number = job.number] { finish(key, number, QImage()); },
                                  Qt::QueuedConnection);
    }
    return RemoteImageDownload(this, key, waiter.id);
}

QImage RemoteImageLoader::cachedImage(const QUrl& url) const {
    const QImage* held = memory_.object(keyOf(url));
    return held ? *held : QImage();
}

bool RemoteImageLoader::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

QString RemoteImageLoader::diskPath(const QString& key) const {
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return Paths::cachesDirectory() + "/RemoteImages/" + QString::fromLatin1(name);
}

void RemoteImageLoader::cancel(const QString& key, quint64 waiter) {
    auto job = jobs_.find(key);
    if (job == jobs_.end()) {
        return;
    }
    job->waiters.removeIf([waiter](const Waiter& each) { return each.id == waiter; });
    if (job->waiters.isEmpty()) {
        takeJob(key);
    }
}

void RemoteImageLoader::lookOnDisk(const QString& key, quint64 number) {
    const QString path = diskPath(key);
    inBackground(key, number, [path](const Handed& handed) { readPicture(path, handed); },
                 [this, key, number](const QImage& image) {
                     if (image.isNull()) {
                         download(key, number);
                     } else {
                         finish(key, number, image);
                     }
                 });
}

void RemoteImageLoader::download(const QString& key, quint64 number) {
    Job& job = jobs_[key];
    job.route = new RemoteImageRoute(this);
    auto* deadline = new Timer(job.route);
    job.deadline = deadline;
    deadline->setSingleShot(true);
    connect(deadline, &Timer::timeout, this, [this, key, number] {
        RefusalLog::write(lcRemoteImages(), QStringLiteral("picture loader"),
                          QStringLiteral("a picture from %1 did not come within %2 seconds")
                              .arg(serverOf(QUrl(key)))
                              .arg(kTransferTimeoutSeconds));
        finish(key, number, QImage());
    });
    deadline->start(kTransferTimeoutSeconds);
    request(key, number, QUrl(key), 0);
}

void RemoteImageLoader::request(const QString& key, quint64 number, const QUrl& address, int redirects) {
    const auto job = jobs_.constFind(key);
    if (job == jobs_.constEnd() || job->number != number || !job->route) {
        return;
    }
    job->route->judge(address, [this, key, number, address,
                                redirects](const RemoteImageRoute::Verdict& verdict) {
        const auto job = jobs_.constFind(key);
        if (job == jobs_.constEnd() || job->number != number) {
            return;
        }
        if (verdict.request) {
            fetch(key, number, address, *verdict.request, redirects);
            return;
        }
        RefusalLog::write(
            lcRemoteImages(), QStringLiteral("picture loader"),
            redirects == 0
                ? QStringLiteral("a picture at %1 is not fetched: %2").arg(serverOf(address), verdict.refusal)
                : QStringLiteral("a redirect from %1 to %2 is not followed: %3")
                      .arg(QUrl(key).host(), serverOf(address), verdict.refusal));
        finish(key, number, QImage());
    });
}

void RemoteImageLoader::fetch(const QString& key, quint64 number, const QUrl& address,
                              const QNetworkRequest& request, int redirects) {
    if (!network_) {
        finish(key, number, QImage());
        return;
    }
    QNetworkRequest sent(request);
    // Redirects are followed here, one at a time, where the picture's route allows.
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network_->get(sent);
    jobs_[key].reply = reply;
    // A download past the bound stops there; its announced size stops it before it starts.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxDownloadBytes || total > kMaxDownloadBytes) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, number, address, redirects] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (reply->error() == QNetworkReply::NoError && status >= 300 && status < 400 && !location.isEmpty()) {
            // Against the address asked for, not the one connected to: a relative location
            // stays on the server by its name.
            followRedirect(key, number, address.resolved(location), redirects);
            return;
        }
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            finish(key, number, QImage());
            return;
        }
        // The last byte is in: the deadline is met, however long decoding waits for the pool.
        const auto job = jobs_.constFind(key);
        if (job != jobs_.constEnd() && job->deadline) {
            job->deadline->stop();
        }
        // The progress check may come after the last bytes: the bound holds here either way.
        const QByteArray data = reply->read(kMaxDownloadBytes + 1);
        if (data.size() > kMaxDownloadBytes) {
            finish(key, number, QImage());
            return;
        }
        decodeDownloaded(key, number, data);
    });
}

void RemoteImageLoader::followRedirect(const QString& key, quint64 number, const QUrl& target,
                                       int redirects) {
    if (redirects >= kMaxRedirects) {
        RefusalLog::write(lcRemoteImages(), QStringLiteral("picture loader"),
                          QStringLiteral("a picture from %1 redirected more than %2 times")
                              .arg(QUrl(key).host())
                              .arg(kMaxRedirects));
        finish(key, number, QImage());
        return;
    }
    request(key, number, target, redirects + 1);
}

void RemoteImageLoader::decodeDownloaded(const QString& key, quint64 number, const QByteArray& data) {
    const QString path = diskPath(key);
    inBackground(key, number, [data, path](const Handed& handed) { decodeAndStore(data, path, handed); },
                 [this, key, number](const QImage& image) { finish(key, number, image); });
}

void RemoteImageLoader::inBackground(const QString& key, quint64 number,
                                     std::function<void(const Handed& handed)> work,
                                     std::function<void(const QImage&)> then) {
    auto done = guarded(this, [this, key, number, then = std::move(then)](const QImage& image) {
        const auto job = jobs_.constFind(key);
        if (job != jobs_.constEnd() && job->number == number) {
            then(image);
        }
    });
    Dispatch::background([done, work = std::move(work)] {
        work([done](const QImage& image) { Dispatch::main([done, image] { done(image); }); });
    });
}

void RemoteImageLoader::finish(const QString& key, quint64 number, const QImage& image) {
    const auto job = jobs_.constFind(key);
    if (job == jobs_.constEnd() || job->number != number) {
        return;
    }
    if (!image.isNull()) {
        memory_.insert(key, new QImage(image), kilobytesOf(image));
    }
    // Taken out first: a completion may start or cancel downloads of its own.
    const QList<Waiter> waiters = takeJob(key).waiters;
    for (const Waiter& waiter : waiters) {
        if (waiter.context) {
            waiter.completion(image);
        }
    }
}

RemoteImageLoader::Job RemoteImageLoader::takeJob(const QString& key) {
    Job job = jobs_.take(key);
    if (job.reply) {
        job.reply->disconnect(this);
        job.reply->abort();
        job.reply->deleteLater();
    }
    // Later: the deadline may be what ends the job, inside its own signal.
    if (job.route) {
        job.route->deleteLater();
    }
    return job;
}
