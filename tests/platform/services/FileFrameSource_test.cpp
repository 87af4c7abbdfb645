/*
 * Checks a frame source that plays still pictures in place of a camera. deliverNext offers one
 * picture, and the handler gets it only when the event loop runs, so the tests call processEvents
 * to complete a delivery. That gap is where a frame can be dropped or cancelled.
 */
#include "platform/services/FileFrameSource.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture(const QColor& color) {
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The colour at the middle of a delivered frame.
QColor middleOf(const QVideoFrame& frame) { return frame.toImage().pixelColor(32, 18); }

TEST(FileFrameSource, PlaysItsPicturesInTurnWhileRunningAndRoundAgain) {
    QTemporaryDir folder;
    ASSERT_TRUE(picture(Qt::red).save(folder.filePath("a.png")));
    ASSERT_TRUE(picture(Qt::blue).save(folder.filePath("b.png")));
    std::unique_ptr<FileFrameSource> source(
        FileFrameSource::fromFiles({folder.filePath("a.png"), folder.filePath("missing.png"), folder.filePath("b.png")}));
    QList<QColor> seen;
    source->setFrameHandler([&](const QVideoFrame& frame) {
        EXPECT_EQ(frame.pixelFormat(), QVideoFrameFormat::Format_BGRA8888);
        seen.append(middleOf(frame));
    });

    // Not started yet, so this neither reaches the handler nor moves on from the first picture.
    source->deliverNext();
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());

    source->start();
    for (int i = 0; i < 3; ++i) {
        source->deliverNext();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(seen, QList<QColor>({QColor(Qt::red), QColor(Qt::blue), QColor(Qt::red)}));
    EXPECT_EQ(source->droppedFrames(), 0);
}

TEST(FileFrameSource, AFrameArrivingBeforeTheLastWasHandledIsDropped) {
    FileFrameSource source({picture(Qt::red), picture(Qt::green), picture(Qt::blue)});
    QList<QColor> seen;
    source.setFrameHandler([&](const QVideoFrame& frame) { seen.append(middleOf(frame)); });
    source.start();
    source.deliverNext();
    // Red is still waiting for the event loop, so green is dropped. It has used its turn all the
    // same, which is why blue comes next and not green.
    source.deliverNext();
    QCoreApplication::processEvents();
    source.deliverNext();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QList<QColor>({QColor(Qt::red), QColor(Qt::blue)}));
    EXPECT_EQ(source.droppedFrames(), 1);
}

TEST(FileFrameSource, AFrameOnItsWayWhenTheSourceStopsIsNotHandled) {
    FileFrameSource source({picture(Qt::red)});
    int handled = 0;
    source.setFrameHandler([&](const QVideoFrame&) { ++handled; });
    source.start();
    source.deliverNext();
    // Stopping comes between the delivery and the event loop, so the frame is already queued when
    // the source stops.
    source.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(source.hasTorch());
}

} // namespace
