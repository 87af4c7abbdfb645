#pragma once

#include <QObject>
#include <QPointF>
#include <QVideoFrame>

#include <atomic>
#include <functional>

// Where a camera screen's video frames come from: the camera (CameraFrameSource) or, in tests,
// a series of pictures (FileFrameSource). Frames are handed to the frame handler on the main
// thread. A frame that arrives while the
// previous one is still on its way or being handled is dropped, as a camera output drops frames
// its reader has no time for.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using FrameHandler = std::function<void(const QVideoFrame& frame)>;

    // How the camera stands to the portrait screen. A phone's camera turns with the phone: its
    // frames come in the sensor's landscape orientation, a quarter turn from the screen held
    // upright. A desktop's camera stands landscape: its frames are upright as they come.
    enum class Orientation { Portrait, Landscape };

    explicit FrameSource(QObject* parent = nullptr) : QObject(parent) {}

    void setFrameHandler(FrameHandler handler) { handler_ = std::move(handler); }
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Whether a device stands behind the source; a machine without a camera has none.
    virtual bool hasCamera() const { return true; }
    virtual Orientation orientation() const { return Orientation::Portrait; }

    // The torch, where the camera has one; without one these do nothing.
    virtual bool hasTorch() const { return false; }
    virtual bool isTorchOn() const { return false; }
    virtual void setTorchOn(bool) {}
    // Focus and exposure at a point of interest ((0, 0) top left to (1, 1) bottom right of the
    // frame), where the camera supports it.
    virtual void focusAndExposeAt(const QPointF&) {}

    // Frames dropped because the previous one was not handled yet.
    int droppedFrames() const { return dropped_.load(); }

protected:
    // Hands `frame` on; callable from any thread.
    void deliver(const QVideoFrame& frame);

private:
    FrameHandler handler_;
    std::atomic<bool> pending_ = false;
    std::atomic<int> dropped_ = 0;
};
