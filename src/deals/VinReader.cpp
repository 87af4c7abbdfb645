/*
 * Turns video frames into text on background threads and delivers it on the main thread. read
 * picks the strip, then hands the frame to a worker that prepares the picture and calls the
 * recognise function, which by default borrows a Tesseract engine. Each read carries the cancel
 * flag that was current when it started, and that flag is looked at before, during and after
 * recognition.
 */
#include "deals/VinReader.h"

#include "deals/TesseractEngine.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"

#include <QThread>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kMostEngines = 4;
constexpr double kContrast = 1.1;
constexpr double kExposureEv = 0.7;
constexpr double kDotsPerMeterAt72Dpi = 72 / 0.0254;

// 72 / 0.0254 is about 2834.6, stored as 2835 dots per metre. Only the resolution mark changes;
// the picture is not scaled.
QImage at72Dpi(const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    result.setDotsPerMeterX(int(std::lround(kDotsPerMeterAt72Dpi)));
    result.setDotsPerMeterY(int(std::lround(kDotsPerMeterAt72Dpi)));
    return result;
}

} // namespace

VinReader::VinReader(QObject* parent)
    : VinReader(
          [](const QImage& strip, const std::atomic<bool>& cancelled) {
              return readWithTesseract(strip, kDeadlineMs, cancelled);
          },
          std::clamp(QThread::idealThreadCount(), 1, kMostEngines), parent) {}

// At least one read is allowed, since a limit of 0 would drop every frame.
VinReader::VinReader(Recognize recognize, int maxInFlight, QObject* parent)
    : QObject(parent), recognize_(std::move(recognize)), maxInFlight_(std::max(1, maxInFlight)) {}

VinReader::~VinReader() {
    cancelled_->store(true);
}

bool VinReader::read(const QImage& frame) {
    const int running = counts_->inFlight.load();
    if (running >= maxInFlight_) {
        return false;
    }
    // No value means a phone's frame, which prepareStrip crops and turns by itself; an empty
    // rectangle means the window misses the frame, which is then dropped.
    const std::optional<QRect> strip =
        uprightStrip_ ? std::optional<QRect>(uprightStrip_(frame.size())) : std::nullopt;
    if (strip && strip->isEmpty()) {
        return false;
    }
    counts_->inFlight.store(running + 1);
    counts_->peak.store(std::max(counts_->peak.load(), running + 1));

    auto handBack =
        guarded(this, [this](const QString& text, const std::shared_ptr<std::atomic<bool>>& cancelled) {
            // Tested again on the main thread, because a cancel can come after the recognition
            // ended but before its text is delivered.
            if (!cancelled->load() && handler_) {
                handler_(text);
            }
        });
    // The worker gets its own copies of the function, counters and flag, so it can finish after
    // the reader is destroyed without touching its members.
    Dispatch::background([frame, strip, recognize = recognize_, counts = counts_, cancelled = cancelled_,
                          handBack = std::move(handBack)]() mutable {
        // A read cancelled before it started reads nothing.
        QString text = cancelled->load()
                           ? QString()
                           : recognize(strip ? prepareStrip(frame, *strip) : prepareStrip(frame), *cancelled);
        counts->inFlight.fetch_sub(1);
        Dispatch::main([text = std::move(text), cancelled = std::move(cancelled),
                        handBack = std::move(handBack)]() mutable { handBack(text, cancelled); });
    });
    return true;
}

// Reads in flight keep the old flag, which stays true, and later reads get a fresh one. Setting
// the old flag back to false instead would revive the reads just cancelled.
void VinReader::cancelAll() {
    cancelled_->store(true);
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
}

int VinReader::inFlight() const {
    return counts_->inFlight.load();
}

int VinReader::peakInFlight() const {
    return counts_->peak.load();
}

// For a frame of 1000 by 500 the exact strip is x 425 to 487.5 and y 62.5 to 1000; made integral
// it starts at (425, 62) and is 63 wide and 938 high.
QRect VinReader::cropRect(const QSize& frame) {
    const double w = frame.width();
    const double h = frame.height();
    const QRectF strip(h * 17 / 20, w / 16, h / 8, w * 15 / 16);
    // Made integral as the platform does: the origin rounded down, the far edges up.
    const int left = int(std::floor(strip.left()));
    const int top = int(std::floor(strip.top()));
    const QRect integral(left, top, int(std::ceil(strip.right())) - left,
                         int(std::ceil(strip.bottom())) - top);
    return integral.intersected(QRect(QPoint(0, 0), frame));
}

// The gain is 2 to the power 0.7, about 1.62, so a grey of 128 becomes 208. Greys from 155 up end
// as 255 and those up to 11 as 0. The conversion to ARGB32 comes first because the rows are read
// as QRgb.
QImage VinReader::blackAndWhite(const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const double gain = std::pow(2.0, kExposureEv);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = row[x];
            const double luma =
                (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255.0;
            const double value = ((luma - 0.5) * kContrast + 0.5) * gain;
            const int grey = std::clamp(int(std::lround(value * 255)), 0, 255);
            row[x] = qRgba(grey, grey, grey, qAlpha(pixel));
        }
    }
    return result;
}

// The turn swaps the sides: a strip 90 wide and 1200 high comes out 1200 wide and 90 high.
QImage VinReader::upright(const QImage& strip) {
    return at72Dpi(strip.transformed(QTransform().rotate(90)));
}

QImage VinReader::prepareStrip(const QImage& frame) {
    return upright(blackAndWhite(frame.copy(cropRect(frame.size()))));
}

QImage VinReader::prepareStrip(const QImage& frame, const QRect& strip) {
    // Clipped first, because QImage::copy fills the parts of a rectangle outside the picture with
    // empty pixels.
    return at72Dpi(blackAndWhite(frame.copy(strip.intersected(frame.rect()))));
}

// Gives an empty text when no engine can be had, which a caller cannot tell from a strip with
// nothing to read. The engine goes back after the recognition, ready for another read.
QString VinReader::readWithTesseract(const QImage& strip, int deadlineMs,
                                     const std::atomic<bool>& cancelled) {
    std::unique_ptr<TesseractEngine> engine = TesseractEngine::acquire();
    if (!engine) {
        return QString();
    }
    QString text = engine->recognize(strip, deadlineMs, cancelled);
    TesseractEngine::release(std::move(engine));
    return text;
}
