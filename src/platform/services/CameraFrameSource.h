#pragma once

#include "platform/services/FrameSource.h"

#include <QCameraDevice>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The frames of a Qt Multimedia camera: a desktop's camera, standing landscape, its frames
// upright. With a null device (a machine without a camera) it runs and delivers nothing. Exposure follows the
// camera's own automatic mode: Qt offers no exposure point, so a tap sets only the focus point, where the
// camera has one.
class CameraFrameSource : public FrameSource {
    Q_OBJECT
public:
    explicit CameraFrameSource(const QCameraDevice& device, QObject* parent = nullptr);
    ~CameraFrameSource() override;

    void start() override;
    void stop() override;
    bool isRunning() const override { return running_; }
    bool hasCamera() const override { return camera_ != nullptr; }
    Orientation orientation() const override { return Orientation::Landscape; }

    bool hasTorch() const override;
    bool isTorchOn() const override;
    void setTorchOn(bool on) override;
    void focusAndExposeAt(const QPointF& point) override;

private:
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QVideoSink* sink_ = nullptr;
    bool running_ = false;
};
