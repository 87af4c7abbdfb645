// How long a background task waits to start while 16 large photos decode, against the same task
// on an idle pool: a queue read of the upload worker asked while the album decodes the thumbnails
// of 16 large photos. Each photo (11 megapixels, BMP, read whole and scaled after, as a WebP is
// too, but quicker to read) takes most of the decoding budget, so they decode one at a time; the
// fifteen waiting for their share hold no thread of the pool, so the task starts as on an idle
// pool. Each figure is the median of its measures, as one late wake-up of a thread on a busy
// machine says nothing of the pool.

#include "platform/foundation/Dispatch.h"
#include "platform/services/PictureDecoder.h"
#include "platform/services/ThumbnailCache.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QSize kPhotoSize(3600, 3000);
constexpr int kDecodes = 16;
constexpr int kRounds = 5;
constexpr int kIdleProbes = 99;

// A photo-like picture: smooth shading with fine detail.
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

// Microseconds from handing a task to the background pool to its start.
double startDelay() {
    auto started = std::make_shared<std::promise<Clock::time_point>>();
    std::future<Clock::time_point> start = started->get_future();
    const Clock::time_point asked = Clock::now();
    Dispatch::background([started] { started->set_value(Clock::now()); });
    return std::chrono::duration<double, std::micro>(start.get() - asked).count();
}

// The start delay of a task asked while `count` decodes of `path` are under way (one decoding, the
// others waiting for their share), once they have all ended; negative when a decode failed.
double startDelayDuring(const QString& path, int count) {
    auto left = std::make_shared<std::latch>(count);
    auto ended = std::make_shared<std::atomic<int>>(0);
    auto failed = std::make_shared<std::atomic<bool>>(false);
    for (int i = 0; i < count; ++i) {
        PictureDecoder::read(path, ThumbnailCache::kSide,
                             [left, ended, failed](const PictureDecoder::Result& result) {
                                 if (result.image.isNull()) {
                                     *failed = true;
                                 }
                                 ++*ended;
                                 left->count_down();
                             });
    }
    while (PictureDecoder::budget().waiting() < count - 1 && *ended == 0) {
        std::this_thread::yield();
    }
    const double delay = startDelay();
    left->wait();
    return *failed ? -1 : delay;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.bmp"));
    if (!photo().save(path, "bmp")) {
        std::fprintf(stderr, "cannot write the photo\n");
        return 1;
    }
    // Starts the pool's threads and loads the reader, counted in no figure.
    startDelayDuring(path, 1);

    std::vector<double> idle;
    for (int probe = 0; probe < kIdleProbes; ++probe) {
        idle.push_back(startDelay());
    }
    std::vector<double> busy;
    for (int round = 0; round < kRounds; ++round) {
        const double delay = startDelayDuring(path, kDecodes);
        if (delay < 0) {
            std::fprintf(stderr, "a decode failed\n");
            return 1;
        }
        busy.push_back(delay);
    }
    const double during = median(busy);
    const double reference = median(idle);
    std::printf("bench background_task_start_during_%d_large_decodes: %.1f us, reference %.1f us, ratio %.2f "
                "(goal 10)\n",
                kDecodes, during, reference, during / reference);
    return 0;
}
