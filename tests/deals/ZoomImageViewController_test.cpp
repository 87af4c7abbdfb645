#include "deals/ZoomImageViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"

#include <QApplication>
#include <QPixmap>
#include <QWheelEvent>

#include <gtest/gtest.h>

// The bill viewer on a phone-sized window: Ctrl with the wheel zooms between its limits, the
// picture stays centred while smaller than the screen and pans when larger, a tap closes it.
namespace {

class ZoomViewer : public ::testing::Test {
protected:
    void SetUp() override {
        window.makeKeyAndVisible();
        viewer().showCustomScrollViewWithImage(
            Image(QPixmap::fromImage(TestPictures::bill(QSize(600, 400)))));
        window.layoutIfNeeded();
    }
    void TearDown() override { viewer().hide(); }

    static ZoomImageViewController& viewer() { return ZoomImageViewController::shareInstance(); }

    // Wheel notches over the screen's centre; positive zooms in. A wheel over the picture
    // reaches the viewer as the picture ignores it; a sent event is not passed on, so it goes
    // to the viewer directly.
    static void wheel(double notches, Qt::KeyboardModifiers modifiers) {
        ScrollView* target = viewer().scrollViewBackground();
        const QPointF centre(160, 284);
        QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, int(notches * 120)),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    Window window;
};

TEST_F(ZoomViewer, CtrlWheelZoomsWithinItsLimitsAndKeepsThePictureCentredWhileSmaller) {
    struct Case {
        const char* name;
        double notches;
        double scale;
        QRectF frame;
    };
    const QList<Case> cases{
        {"one notch in", 1, 1.2, QRectF(0, (568 - 384) / 2.0, 384, 384)},
        {"far in stops at 1.6", 6, 1.6, QRectF(0, (568 - 512) / 2.0, 512, 512)},
        {"far out stops at 0.8", -12, 0.8, QRectF(32, (568 - 256) / 2.0, 256, 256)},
        {"back to 1", 1.2239, 1.0, QRectF(0, (568 - 320) / 2.0, 320, 320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wheel(c.notches, Qt::ControlModifier);
        EXPECT_NEAR(viewer().scrollViewBackground()->zoomScale(), c.scale, 0.01);
        const QRectF frame = viewer().imgView()->frame();
        EXPECT_NEAR(frame.x(), c.frame.x(), 1);
        EXPECT_NEAR(frame.y(), c.frame.y(), 1);
        EXPECT_NEAR(frame.width(), c.frame.width(), 1);
        EXPECT_NEAR(frame.height(), c.frame.height(), 1);
    }
}

TEST_F(ZoomViewer, AZoomedPictureIsPannedByDraggingAndATapStillClosesTheViewer) {
    wheel(6, Qt::ControlModifier);
    ScrollView* scroll = viewer().scrollViewBackground();
    ASSERT_DOUBLE_EQ(scroll->zoomScale(), ZoomImageViewController::kMaximumZoomScale);
    EXPECT_EQ(scroll->contentSize(), QSizeF(512, 512));
    EXPECT_NEAR(scroll->contentOffset().x(), (512 - 320) / 2.0, 1) << "zoomed about the centre";
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_zoom_viewer_zoomed")).isEmpty());

    Finger::drag(scroll, QPointF(100, 300), QPointF(250, 300));
    EXPECT_NEAR(scroll->contentOffset().x(), 0, 1) << "dragged to the picture's left edge";
    ASSERT_TRUE(viewer().scrollViewBackground()) << "a drag is no tap";

    Finger::tap(scroll, QPointF(160, 40));
    EXPECT_FALSE(viewer().scrollViewBackground());
}

TEST_F(ZoomViewer, TheWheelWithoutCtrlDoesNotZoom) {
    wheel(3, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(viewer().scrollViewBackground()->zoomScale(), 1.0);
    EXPECT_EQ(viewer().imgView()->frame(), QRectF(0, (568 - 320) / 2.0, 320, 320));
}

} // namespace
