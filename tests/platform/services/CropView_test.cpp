#include "platform/foundation/Dispatch.h"
#include "platform/services/CropView.h"

#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Four quarters of known colours, so a cut-out tells where it came from.
QImage quarters(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return picture;
}

class Crop : public ::testing::Test {
protected:
    void open(const QImage& picture) {
        crop = new CropView(picture, window.bounds());
        window.addSubview(crop);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    void TearDown() override { Dispatch::waitForBackground(); }

    QImage choose() {
        QSignalSpy cropped(crop, &CropView::cropped);
        EXPECT_TRUE(Ui::press(&window, QStringLiteral("选取")));
        EXPECT_TRUE(waitFor([&] { return cropped.size() == 1; }));
        return cropped.isEmpty() ? QImage() : cropped.first().first().value<QImage>();
    }

    void wheel(int notches) {
        const QPointF at = crop->squareFrame().center();
        QWheelEvent event(at, crop->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(crop, &event);
    }

    Window window;
    CropView* crop = nullptr;
};

} // namespace

TEST_F(Crop, TheFrameStartsOnTheMiddleSquareAndADragMovesItWithinThePicture) {
    open(quarters(QSize(800, 400)));
    const QRectF square = crop->squareFrame();
    EXPECT_DOUBLE_EQ(square.width(), 320);
    EXPECT_EQ(crop->cropRect(), QRectF(200, 0, 400, 400));

    // 400 pixels show on 320 points: a drag of 40 points to the right moves the frame 50
    // pixels to the left over the picture; up and down the picture already just fills it.
    Finger::drag(&window, square.center(), square.center() + QPointF(40, 60));
    EXPECT_EQ(crop->cropRect(), QRectF(150, 0, 400, 400));
    // Beyond the picture's edge the picture stops at the frame.
    for (int i = 0; i < 2; ++i) {
        Finger::drag(&window, square.center(), square.center() + QPointF(150, 0));
    }
    EXPECT_EQ(crop->cropRect(), QRectF(0, 0, 400, 400));

    const QImage left = choose();
    EXPECT_EQ(left.size(), QSize(400, 400));
    EXPECT_EQ(left.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_EQ(left.pixelColor(100, 300), QColor(Qt::blue));
}

TEST_F(Crop, ZoomingNarrowsTheSquareAboutItsMiddleWithinItsLimits) {
    open(quarters(QSize(400, 400)));
    wheel(3);
    EXPECT_NEAR(crop->zoom(), 1.331, 1e-9);
    crop->zoomBy(2 / crop->zoom());
    EXPECT_EQ(crop->cropRect(), QRectF(100, 100, 200, 200));
    crop->zoomBy(100);
    EXPECT_DOUBLE_EQ(crop->zoom(), CropView::kMaxZoom);
    wheel(-40);
    EXPECT_DOUBLE_EQ(crop->zoom(), 1);
    EXPECT_EQ(crop->cropRect(), QRectF(0, 0, 400, 400));

    // Zoomed in and dragged to the top left corner, the square shows only the red quarter.
    crop->zoomBy(2);
    const QPointF middle = crop->squareFrame().center();
    for (int i = 0; i < 2; ++i) {
        Finger::drag(&window, middle, middle + QPointF(100, 100));
    }
    EXPECT_EQ(crop->cropRect(), QRectF(0, 0, 200, 200));
    const QImage corner = choose();
    EXPECT_EQ(corner.size(), QSize(200, 200));
    EXPECT_EQ(corner.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(corner.pixelColor(199, 199), QColor(Qt::red));
}

TEST(CropCut, TheCutOutIsSquareInsideThePictureAndAtMostTheLargestSide) {
    const QImage picture = quarters(QSize(3000, 2000));
    const struct {
        QRectF rect;
        QSize size;
        QColor topLeft;
    } cases[] = {
        {QRectF(500, 0, 2000, 2000), QSize(CropView::kMaxSide, CropView::kMaxSide), Qt::red},
        {QRectF(1600, 1100, 300, 300), QSize(300, 300), Qt::yellow},
        // A rectangle a rounding off the edge is moved back inside.
        {QRectF(2700.4, -0.4, 300.2, 300.2), QSize(300, 300), Qt::green},
    };
    for (const auto& c : cases) {
        const QImage cut = CropView::crop(picture, c.rect);
        EXPECT_EQ(cut.size(), c.size);
        EXPECT_EQ(cut.pixelColor(0, 0), c.topLeft);
    }
}
