#include "platform/foundation/Dispatch.h"
#include "platform/services/CropView.h"

#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"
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

// A wide grey picture whose first and last columns of `band` pixels are red and blue: a
// square that leaves out either end loses its colour.
QImage banded(QSize size, int band) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QPainter painter(&picture);
    painter.fillRect(0, 0, band, size.height(), Qt::red);
    painter.fillRect(size.width() - band, 0, band, size.height(), Qt::blue);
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

// A landscape bill starts filling the square, its ends cut off; zoomed out as far as it goes,
// it fits whole in the square, the rest plain, and the cut-out holds both its ends.
TEST_F(Crop, ZoomedOutAsFarAsItGoesAWidePictureIsKeptWhole) {
    open(banded(QSize(1200, 800), 30));
    EXPECT_EQ(crop->cropRect(), QRectF(200, 0, 800, 800)) << "it starts filling the square";
    wheel(-40);
    EXPECT_DOUBLE_EQ(crop->zoom(), crop->minimumZoom());
    EXPECT_DOUBLE_EQ(crop->minimumZoom(), 800.0 / 1200);
    EXPECT_EQ(crop->cropRect(), QRectF(0, -200, 1200, 1200));
    // A drag moves nothing: the picture fits along both sides.
    const QRectF square = crop->squareFrame();
    Finger::drag(&window, square.center(), square.center() + QPointF(60, 60));
    EXPECT_EQ(crop->cropRect(), QRectF(0, -200, 1200, 1200));

    // The screen shows the square as it will be cut.
    const double middle = square.center().y();
    EXPECT_EQ(TestPictures::colorAt(&window, QPointF(square.left() + 3, middle)), QColor(Qt::red));
    EXPECT_EQ(TestPictures::colorAt(&window, QPointF(square.right() - 3, middle)), QColor(Qt::blue));
    EXPECT_EQ(TestPictures::colorAt(&window, QPointF(square.center().x(), square.top() + 10)),
              CropView::kFill);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("picker-crop-whole")).isEmpty());

    const QImage whole = choose();
    ASSERT_EQ(whole.size(), QSize(CropView::kMaxSide, CropView::kMaxSide));
    const int side = whole.width();
    EXPECT_EQ(whole.pixelColor(2, side / 2), QColor(Qt::red)) << "the left end is there";
    EXPECT_EQ(whole.pixelColor(side - 3, side / 2), QColor(Qt::blue)) << "the right end is there";
    EXPECT_EQ(whole.pixelColor(side / 2, side / 2), QColor(Qt::gray));
    EXPECT_EQ(whole.pixelColor(side / 2, 20), CropView::kFill) << "above the picture";
    EXPECT_EQ(whole.pixelColor(side / 2, side - 20), CropView::kFill) << "below it";
}

// Zoomed out part of the way, the picture still covers the square across and sits in its
// middle up and down; zoomed back in it fills the square again.
TEST_F(Crop, PartWayOutAWidePictureCoversTheSquareAcrossAndSitsInItsMiddle) {
    open(banded(QSize(1200, 800), 30));
    crop->zoomBy(0.8);
    EXPECT_EQ(crop->cropRect(), QRectF(100, -100, 1000, 1000));
    const QRectF square = crop->squareFrame();
    for (int i = 0; i < 3; ++i) {
        Finger::drag(&window, square.center(), square.center() + QPointF(100, 100));
    }
    EXPECT_EQ(crop->cropRect(), QRectF(0, -100, 1000, 1000))
        << "dragged to the left end, still in the middle";
    const QImage left = choose();
    ASSERT_EQ(left.size(), QSize(1000, 1000));
    EXPECT_EQ(left.pixelColor(2, 500), QColor(Qt::red));
    EXPECT_EQ(left.pixelColor(998, 500), QColor(Qt::gray)) << "the right end is left out";
    EXPECT_EQ(left.pixelColor(500, 50), CropView::kFill);
    EXPECT_EQ(left.pixelColor(500, 150), QColor(Qt::gray));

    crop->zoomBy(1 / 0.8);
    EXPECT_DOUBLE_EQ(crop->zoom(), 1);
    EXPECT_NEAR(crop->cropRect().height(), 800, 1e-6);
    EXPECT_NEAR(crop->cropRect().top(), 0, 1e-6) << "it fills the square again";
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
        // A square larger than the picture up and down holds all of it that way, the rest plain.
        {QRectF(0, -500, 3000, 3000), QSize(CropView::kMaxSide, CropView::kMaxSide), CropView::kFill},
        {QRectF(500, -200, 2400, 2400), QSize(CropView::kMaxSide, CropView::kMaxSide), CropView::kFill},
    };
    for (const auto& c : cases) {
        const QImage cut = CropView::crop(picture, c.rect);
        EXPECT_EQ(cut.size(), c.size);
        EXPECT_EQ(cut.pixelColor(0, 0), c.topLeft);
    }
}
