// Peak resident memory of the album showing 16 photos of 33 megapixels at once: every
// thumbnail is asked together, as the album's grid asks for the pictures it shows, and decoded
// on the background pool. The reference is one such photo shown alone, read whole (WebP, whose
// reader cannot scale while reading): what every photo cost before decodes shared a budget.
// Each format is measured apart: PNG is scaled by its reader while read, so its sixteen cost
// little; WebP is read whole and scaled after, which is where the budget has to hold.

#include "platform/services/ThumbnailCache.h"
#include "support/PeakRssSampler.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 33 megapixels, as a phone's main camera takes them.
const QSize kPhotoSize(7008, 4672);
constexpr int kPhotos = 16;
// A thumbnail's first request must be a decode, not the picture found in memory.
int nextFolder = 0;

// A photo-like picture: smooth shading with fine detail, so that it compresses as a photo does.
QImage photo() {
    QImage image(kPhotoSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] = qRgb((x / 27 + y / 5) & 0xFF, (x * 3 + y) / 97 & 0xFF, ((x ^ y) * 7) & 0xFF);
        }
    }
    return image;
}

// `count` copies of the photo at `original`, in a folder of their own.
QStringList copies(const QString& original, const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList paths;
    for (int index = 0; index < count; ++index) {
        const QString path = QDir(folder).filePath(QStringLiteral("photo-%1").arg(index));
        QFile::copy(original, path);
        paths.append(path);
    }
    return paths;
}

// Asks every thumbnail at once and waits until all are handed back; false when one failed.
bool showThumbnails(const QStringList& paths) {
    QObject context;
    int left = int(paths.size());
    bool allShown = true;
    bool done = paths.isEmpty();
    for (const QString& path : paths) {
        ThumbnailCache::sharedInstance().thumbnail(path, &context, [&](const QImage& thumbnail) {
            allShown = allShown && !thumbnail.isNull();
            done = --left == 0;
        });
    }
    runUntil(done);
    return allShown;
}

// The peak resident growth, in MiB, of showing `count` copies of the photo; negative when a
// thumbnail failed.
double peakOfShowing(const QString& original, const QString& root, int count) {
    const QStringList paths = copies(original, QDir(root).filePath(QString::number(nextFolder++)), count);
    bool shown = false;
    const double peak = peakRssGrowthMiB([&] { shown = showThumbnails(paths); });
    return shown ? peak : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const QImage picture = photo();
    double oneReadWhole = 0;
    for (const char* format : {"webp", "png"}) {
        const QString original = root.filePath(QStringLiteral("original.") + QLatin1String(format));
        if (!picture.save(original, format)) {
            std::fprintf(stderr, "cannot write a %s photo\n", format);
            return 1;
        }
        // Loads the format's reader and starts the pool's threads, counted in no figure.
        peakOfShowing(original, root.path(), 1);
        if (oneReadWhole == 0) {
            oneReadWhole = peakOfShowing(original, root.path(), 1);
        }
        const double many = peakOfShowing(original, root.path(), kPhotos);
        if (oneReadWhole <= 0 || many < 0) {
            std::fprintf(stderr, "a %s thumbnail failed\n", format);
            return 1;
        }
        std::printf("bench album_%d_photos_33mp_%s_peak_rss: %.1f MiB, reference %.1f MiB, ratio %.2f (goal 2)\n",
                    kPhotos, format, many, oneReadWhole, many / oneReadWhole);
    }
    return 0;
}
