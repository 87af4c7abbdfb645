#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>

// Reads the text under the camera screen's scan window from video frames, off the main thread.
// For each frame of a phone's camera it takes: the strip of the frame that lies under the
// window (cropRect), made black and white (blackAndWhite), turned upright (upright), then
// recognised. A frame that comes upright (a desktop's camera) has its strip where the screen
// says the window lies over it, and is not turned. Texts come back on the main thread to the
// text handler.
//
// At most maxInFlight() frames are read at once (each on its own engine); a frame offered
// while that many are in flight is dropped, never queued, so a 30-frame-a-second camera cannot
// pile up work. cancelAll() stops the reads in flight: their texts are never handed back.
class VinReader : public QObject {
    Q_OBJECT
public:
    // Reads a prepared strip; may stop early once `cancelled` holds. Runs on a pool thread.
    using Recognize = std::function<QString(const QImage& strip, const std::atomic<bool>& cancelled)>;
    using TextHandler = std::function<void(const QString& text)>;
    // Where the window lies over an upright frame of a size, in its pixels; empty when it lies
    // over none of it.
    using UprightStrip = std::function<QRect(const QSize& frame)>;

    static constexpr int kDeadlineMs = 1000;

    // Reads with Tesseract, bounded to one read per core (at most four).
    explicit VinReader(QObject* parent = nullptr);
    VinReader(Recognize recognize, int maxInFlight, QObject* parent = nullptr);
    ~VinReader() override;

    // Set on the main thread, before the first frame.
    void setTextHandler(TextHandler handler) { handler_ = std::move(handler); }
    // Frames come upright, their strip where `strip` places it; without one (the default) they
    // come as a phone's camera gives them. Main thread only; `strip` is asked there.
    void setUprightStrip(UprightStrip strip) { uprightStrip_ = std::move(strip); }

    // Starts reading `frame`; false when it was dropped (too many in flight, or an upright
    // frame the window lies over none of). Main thread only.
    bool read(const QImage& frame);
    void cancelAll();

    int maxInFlight() const { return maxInFlight_; }
    int inFlight() const;
    // The most reads that were ever in flight at once.
    int peakInFlight() const;

    // The strip under the scan window: x and the width come from the frame's height, y and the
    // height from its width, made integral and clipped to the frame.
    static QRect cropRect(const QSize& frame);
    // Saturation 0 with Rec. 709 luma weights, contrast 1.1 about mid-grey, then +0.7 EV, clamped;
    // worked on the stored (gamma-encoded) values. Alpha is kept.
    static QImage blackAndWhite(const QImage& image);
    // The strip as shown with the orientation "right" (a quarter turn clockwise), redrawn
    // upright as a 32-bit picture at 72 dots per inch.
    static QImage upright(const QImage& strip);
    // All three steps on one frame as a phone's camera gives it.
    static QImage prepareStrip(const QImage& frame);
    // An upright frame's `strip`, made black and white, as a 32-bit picture at 72 dots per inch.
    static QImage prepareStrip(const QImage& frame, const QRect& strip);
    // A read with a Tesseract engine kept for reuse; no deadline when `deadlineMs` is 0.
    static QString readWithTesseract(const QImage& strip, int deadlineMs, const std::atomic<bool>& cancelled);

private:
    struct Counts {
        std::atomic<int> inFlight = 0;
        std::atomic<int> peak = 0;
    };

    Recognize recognize_;
    int maxInFlight_;
    TextHandler handler_;
    UprightStrip uprightStrip_;
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};
