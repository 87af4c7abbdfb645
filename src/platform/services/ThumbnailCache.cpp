#include "platform/services/ThumbnailCache.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/services/PictureDecoder.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Thumbnails kept in memory, counted in kilobytes.
constexpr int kMemoryKilobytes = 24 * 1024;

int kilobytesOf(const QImage& image) {
    return std::max(1, int(image.sizeInBytes() / 1024));
}

} // namespace

ThumbnailCache::ThumbnailCache(QObject* parent) : QObject(parent), memory_(kMemoryKilobytes) {}

ThumbnailCache& ThumbnailCache::sharedInstance() {
    // Never destroyed: decodes still running at the end of the process hand back to it.
    static ThumbnailCache* const instance = new ThumbnailCache;
    return *instance;
}

QString ThumbnailCache::keyOf(const QString& path) {
    const QFileInfo file(path);
    return file.absoluteFilePath() + QLatin1Char('\n') +
           QString::number(file.lastModified().toMSecsSinceEpoch());
}

bool ThumbnailCache::contains(const QString& path) const {
    return memory_.contains(keyOf(path));
}

void ThumbnailCache::thumbnail(const QString& path, QObject* context, Done done) {
    if (!context) {
        return;
    }
    const QString key = keyOf(path);
    if (const QImage* known = memory_.object(key)) {
        done(*known);
        return;
    }
    if (!contexts_.contains(context)) {
        contexts_.insert(context);
        connect(context, &QObject::destroyed, this, [this, context] { contextGone(context); });
    }
    Job& job = jobs_[key];
    // Guarded as well: an asker's answer may end another asker.
    job.askers.append({context, guarded(context, std::move(done))});
    if (job.askers.size() > 1) {
        return;
    }
    job.wanted = std::make_shared<std::atomic<bool>>(true);
    PictureDecoder::read(
        path, kSide,
        [this, key](const PictureDecoder::Result& result) {
            Dispatch::main(this, [this, key, image = result.image] { decoded(key, image); });
        },
        [wanted = job.wanted] { return wanted->load(); });
}

void ThumbnailCache::contextGone(QObject* context) {
    contexts_.remove(context);
    for (auto job = jobs_.begin(); job != jobs_.end();) {
        job->askers.removeIf([context](const Asker& asker) { return asker.context == context; });
        if (job->askers.isEmpty()) {
            // Not decoded unless it has started already.
            job->wanted->store(false);
            job = jobs_.erase(job);
        } else {
            ++job;
        }
    }
}

void ThumbnailCache::decoded(const QString& key, const QImage& image) {
    if (!image.isNull()) {
        memory_.insert(key, new QImage(image), kilobytesOf(image));
    }
    // Taken out first: an asker may ask again.
    const Job job = jobs_.take(key);
    if (job.wanted) {
        // A decode asked again after its askers went is answered by this one.
        job.wanted->store(false);
    }
    for (const Asker& asker : job.askers) {
        asker.done(image);
    }
}
