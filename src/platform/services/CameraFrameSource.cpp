#include "platform/services/CameraFrameSource.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoSink>

CameraFrameSource::CameraFrameSource(const QCameraDevice& device, QObject* parent) : FrameSource(parent) {
    if (device.isNull()) {
        return;
    }
    camera_ = new QCamera(device, this);
    session_ = new QMediaCaptureSession(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setVideoSink(sink_);
    // Frames may arrive on the camera's own thread; deliver() is safe there and drops what
    // the main thread has no time for.
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { deliver(frame); },
            Qt::DirectConnection);
}

CameraFrameSource::~CameraFrameSource() {
    // The camera stops sending before the frames' way to this object is cut.
    if (camera_) {
        camera_->stop();
        session_->setVideoSink(nullptr);
        sink_->disconnect(this);
    }
}

void CameraFrameSource::start() {
    running_ = true;
    if (camera_) {
        camera_->start();
    }
}

void CameraFrameSource::stop() {
    running_ = false;
    if (camera_) {
        camera_->stop();
    }
}

bool CameraFrameSource::hasTorch() const { return camera_ && camera_->isTorchModeSupported(QCamera::TorchOn); }

bool CameraFrameSource::isTorchOn() const { return camera_ && camera_->torchMode() == QCamera::TorchOn; }

void CameraFrameSource::setTorchOn(bool on) {
    if (hasTorch()) {
        camera_->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    }
}

void CameraFrameSource::focusAndExposeAt(const QPointF& point) {
    if (!camera_ || !(camera_->supportedFeatures() & QCamera::Feature::CustomFocusPoint)) {
        return;
    }
    if (camera_->isFocusModeSupported(QCamera::FocusModeAuto)) {
        camera_->setFocusMode(QCamera::FocusModeAuto);
    }
    camera_->setCustomFocusPoint(point);
}
