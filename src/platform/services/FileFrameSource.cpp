/*
 * Turns stored images into video frames and feeds them to the base class's deliver(). The position
 * in the list survives stop() and start(), so playback resumes with the picture that was due next.
 */
#include "platform/services/FileFrameSource.h"

#include <QVideoFrameFormat>

#include <cstring>

FileFrameSource::FileFrameSource(QList<QImage> pictures, QObject* parent)
    : FileFrameSource(std::move(pictures), Orientation::Portrait, parent) {}

FileFrameSource::FileFrameSource(QList<QImage> pictures, Orientation orientation, QObject* parent)
    : FrameSource(parent), pictures_(std::move(pictures)), orientation_(orientation) {}

FileFrameSource* FileFrameSource::fromFiles(const QStringList& paths, QObject* parent) {
    QList<QImage> pictures;
    for (const QString& path : paths) {
        QImage picture(path);
        if (!picture.isNull()) {
            pictures.append(picture);
        }
    }
    return new FileFrameSource(std::move(pictures), parent);
}

void FileFrameSource::deliverNext() {
    if (!running_ || pictures_.isEmpty()) {
        return;
    }
    const QImage& picture = pictures_[next_];
    // Wraps round: three pictures give 0, 1, 2, 0. The position moves on even when deliver() drops
    // the frame.
    next_ = (next_ + 1) % pictures_.size();
    deliver(videoFrame(picture));
}

QVideoFrame FileFrameSource::videoFrame(const QImage& picture) {
    // ARGB32 in memory is B, G, R, A on the little-endian machines the app runs on.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return QVideoFrame();
    }
    const qsizetype rowBytes = qsizetype(argb.width()) * 4;
    for (int y = 0; y < argb.height(); ++y) {
        // Copied row by row because the frame's lines may be padded: a picture 3 wide has 12 bytes
        // of pixels a row, while bytesPerLine may be larger.
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), argb.constScanLine(y),
                    size_t(rowBytes));
    }
    frame.unmap();
    return frame;
}
