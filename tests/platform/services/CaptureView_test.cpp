#include "platform/foundation/Dispatch.h"
#include "platform/services/CaptureView.h"

#include "platform/services/CropView.h"
#include "platform/services/FileFrameSource.h"
#include "platform/services/PhotoPickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QImage frame(const QColor& color) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        window.setRootViewController(page);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    void TearDown() override { Dispatch::waitForBackground(); }

    // Shows the camera's next picture as the camera would deliver it.
    void nextFrame() {
        frames->deliverNext();
        QCoreApplication::processEvents();
    }

    QColor shownColor() const { return capture->shownFrame().pixelColor(320, 240); }

    Window window;
    ViewController* page = new ViewController;
    FileFrameSource* frames = nullptr;
    CaptureView* capture = nullptr;
};

} // namespace

TEST_F(Capture, TheShutterKeepsAFrameThatMayBeRetakenOrUsed) {
    auto source =
        std::make_unique<FileFrameSource>(QList<QImage>{frame(Qt::red), frame(Qt::green), frame(Qt::blue)});
    frames = source.get();
    capture = new CaptureView(std::move(source), window.bounds());
    window.addSubview(capture);
    window.layoutIfNeeded();
    QSignalSpy taken(capture, &CaptureView::photoTaken);
    EXPECT_TRUE(frames->isRunning());
    EXPECT_FALSE(capture->shutterButton()->isEnabled());

    nextFrame();
    EXPECT_EQ(shownColor(), QColor(Qt::red));
    Finger::tap(capture->shutterButton());
    EXPECT_TRUE(capture->hasTaken());
    EXPECT_FALSE(frames->isRunning());
    EXPECT_TRUE(capture->shutterButton()->isHidden());
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("重拍")));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("picker-capture-taken")).isEmpty());

    ASSERT_TRUE(Ui::press(&window, QStringLiteral("重拍")));
    EXPECT_TRUE(frames->isRunning());
    nextFrame();
    EXPECT_EQ(shownColor(), QColor(Qt::green));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("picker-capture")).isEmpty());
    Finger::tap(capture->shutterButton());
    // Frames that come after the shutter do not replace the taken one.
    frames->start();
    nextFrame();
    frames->stop();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("使用照片")));
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first().first().value<QImage>().pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(Capture, TheCameraPickerCropsATakenPhotoWhenEditingIsAllowed) {
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        auto source = std::make_unique<FileFrameSource>(QList<QImage>{frame(Qt::magenta)});
        frames = source.get();
        QImage picked;
        int answers = 0;
        auto* picker = new PhotoPickerController(
            editing,
            [&](const QImage& image) {
                ++answers;
                picked = image;
            },
            std::move(source));
        PhotoPickerController::present(picker, page);
        window.layoutIfNeeded();
        capture = picker->captureView();
        ASSERT_NE(capture, nullptr);
        nextFrame();
        Finger::tap(capture->shutterButton());
        ASSERT_TRUE(Ui::press(&window, QStringLiteral("使用照片")));
        if (editing) {
            ASSERT_NE(picker->cropView(), nullptr);
            window.layoutIfNeeded();
            ASSERT_TRUE(Ui::press(&window, QStringLiteral("选取")));
        }
        ASSERT_TRUE(waitFor([&] { return answers == 1; }));
        EXPECT_EQ(picked.size(), editing ? QSize(480, 480) : QSize(640, 480));
        EXPECT_EQ(page->presentedViewController(), nullptr);
    }
}

TEST_F(Capture, CancellingTheCameraHandsBackNothing) {
    int answers = 0;
    QImage picked = frame(Qt::red);
    auto* picker = new PhotoPickerController(
        true,
        [&](const QImage& image) {
            ++answers;
            picked = image;
        },
        std::make_unique<FileFrameSource>(QList<QImage>{frame(Qt::red)}));
    PhotoPickerController::present(picker, page);
    window.layoutIfNeeded();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("取消")));
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(picked.isNull());
}
