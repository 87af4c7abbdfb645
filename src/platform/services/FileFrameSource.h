#pragma once

#include "platform/services/FrameSource.h"

#include <QImage>
#include <QList>
#include <QStringList>

// A frame source that plays back pictures, in order and round again, one each time
// deliverNext() is called: the camera of tests and of machines without one. The pictures are
// frames as the camera of the given orientation gives them (a phone's, unless said otherwise),
// and are handed on as 32-bit BGRA video frames.
class FileFrameSource : public FrameSource {
    Q_OBJECT
public:
    explicit FileFrameSource(QList<QImage> pictures, QObject* parent = nullptr);
    FileFrameSource(QList<QImage> pictures, Orientation orientation, QObject* parent = nullptr);
    // The pictures read from image files; unreadable ones are left out.
    static FileFrameSource* fromFiles(const QStringList& paths, QObject* parent = nullptr);

    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    Orientation orientation() const override { return orientation_; }

    // Hands on the next picture while running; does nothing when stopped or empty.
    void deliverNext();

    // A picture as the camera's 32-bit BGRA frame.
    static QVideoFrame videoFrame(const QImage& picture);

private:
    QList<QImage> pictures_;
    Orientation orientation_ = Orientation::Portrait;
    qsizetype next_ = 0;
    bool running_ = false;
};
