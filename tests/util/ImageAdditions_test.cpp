/*
 * Feeds small one-coloured images to the image helpers and samples single pixels of what comes
 * back, at places where a wrong size, offset or blend would show. Results that may be drawn at a
 * screen's higher pixel ratio are measured in device independent units, the others in plain
 * pixels. Empty input is expected to give a null image, not a failure.
 */
#include "util/ImageAdditions.h"
#include "util/Utility_Image.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

QImage solid(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without the fill the sampled pixels would be
    // arbitrary.
    image.fill(color);
    return image;
}

TEST(ImageAdditionsTest, CompressAndImageWithImageStretchToExactlyTheSize) {
    struct Case {
        QSize from;
        QSizeF to;
        QSize result;
    };
    // The aspect is given up on purpose: keeping it would turn 3000x2000 into 600x400, but 600x600
    // is expected. The last row shows that small images are enlarged as well.
    const Case cases[] = {
        {{3000, 2000}, {600, 600}, {600, 600}},
        {{2000, 3000}, {600, 800}, {600, 800}},
        {{10, 10}, {640, 480}, {640, 480}},
    };
    // Both functions have the same signature and must give the same answers, so one loop runs them
    // through the same cases.
    for (auto resize : {&ImageAdditions::compressImage, &ImageAdditions::imageWithImage}) {
        for (const auto& c : cases) {
            const QImage photo = solid(c.from.width(), c.from.height(), Qt::blue);
            const QImage compressed = resize(photo, c.to);
            EXPECT_EQ(compressed.size(), c.result);
            EXPECT_EQ(compressed.devicePixelRatio(), 1.0);
            // The centre is sampled because smooth scaling could blend the edges.
            EXPECT_EQ(compressed.pixelColor(c.result.width() / 2, c.result.height() / 2), QColor(Qt::blue));
        }
        EXPECT_TRUE(resize(QImage(), QSizeF(10, 10)).isNull());
        EXPECT_TRUE(resize(solid(5, 5, Qt::red), QSizeF(0, 10)).isNull());
    }
}

TEST(ImageAdditionsTest, ColourImagesAreFilledAndRoundedOnlyWithARadius) {
    const QImage dot = ImageAdditions::imageWithColor(QColor(10, 20, 30));
    EXPECT_EQ(dot.size(), QSize(1, 1));
    EXPECT_EQ(dot.pixelColor(0, 0), QColor(10, 20, 30));

    const QImage square = ImageAdditions::imageWithColor(Qt::red, QSizeF(40, 20), 0);
    EXPECT_EQ(square.deviceIndependentSize(), QSizeF(40, 20));
    EXPECT_EQ(square.pixelColor(0, 0), QColor(Qt::red));

    const QImage rounded = ImageAdditions::imageWithColor(Qt::red, QSizeF(40, 20), 8);
    EXPECT_EQ(rounded.deviceIndependentSize(), QSizeF(40, 20));
    // With a radius of 8 the corner arc is centred on (8, 8). At pixel ratio 1 the middle of the
    // first pixel is about 10.6 away, outside the arc, so it stays transparent.
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);
    // pixelColor counts real pixels, so the centre comes from width() and height() and not from
    // the requested 40x20.
    EXPECT_EQ(rounded.pixelColor(rounded.width() / 2, rounded.height() / 2), QColor(Qt::red));

    // Only the size of the rectangle matters. Were its origin used as an offset, the image would
    // be larger or partly unfilled.
    const QImage filled = Utility_Image::createImageWithColor(Qt::green, QRectF(5, 5, 12, 7));
    EXPECT_EQ(filled.size(), QSize(12, 7));
    EXPECT_EQ(filled.pixelColor(11, 6), QColor(Qt::green));
}

TEST(ImageAdditionsTest, AlphaAndOverlayKeepTheirImagesSizes) {
    const QImage faded = ImageAdditions::imageWithAlpha(solid(6, 4, Qt::white), 0.5);
    EXPECT_EQ(faded.size(), QSize(6, 4));
    // Half of 255 is 127.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(faded.pixelColor(3, 2).alpha(), 128, 1);

    const QImage badge = solid(4, 3, Qt::red);
    const QImage combined = ImageAdditions::addImage(badge, solid(20, 10, Qt::white));
    EXPECT_EQ(combined.size(), QSize(20, 10));
    // The 4x3 badge sits in the top right corner: 20 - 4 = 16, so it covers x 16 to 19 and y 0 to
    // 2. The two white samples lie just left of it and just below it.
    EXPECT_EQ(combined.pixelColor(16, 0), QColor(Qt::red));
    EXPECT_EQ(combined.pixelColor(19, 2), QColor(Qt::red));
    EXPECT_EQ(combined.pixelColor(15, 0), QColor(Qt::white));
    EXPECT_EQ(combined.pixelColor(19, 3), QColor(Qt::white));
}

TEST(ImageAdditionsTest, RenderedViewShowsWhatTheViewPaints) {
    QWidget view;
    view.resize(40, 30);
    // Without this the widget would not paint its Window colour by itself.
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    view.setPalette(palette);

    const QImage image = Utility_Image::renderImageFromView(&view);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(40, 30));
    EXPECT_FALSE(image.hasAlphaChannel());
    // The last pixel proves that the view fills the whole image, also when the pixel ratio is
    // above 1.
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::magenta));
    EXPECT_TRUE(Utility_Image::renderImageFromView(nullptr).isNull());
}

} // namespace
