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
    const QString key = keyOf(path);
    auto bound = guarded(context, std::move(done));
    if (const QImage* known = memory_.object(key)) {
        bound(*known);
        return;
    }
    QList<Done>& waiting = waiting_[key];
    waiting.append(std::move(bound));
    if (waiting.size() > 1) {
        return;
    }
    Dispatch::background([this, path, key] {
        const QImage image = PictureDecoder::read(path, kSide).image;
        Dispatch::main(this, [this, key, image] { decoded(key, image); });
    });
}

void ThumbnailCache::decoded(const QString& key, const QImage& image) {
    if (!image.isNull()) {
        memory_.insert(key, new QImage(image), kilobytesOf(image));
    }
    const QList<Done> waiting = waiting_.take(key);
    for (const Done& done : waiting) {
        done(image);
    }
}
