#include "platform/ui/ImageBlur.h"

#include <gtest/gtest.h>

namespace {

// Half black, half white, split down the middle.
QImage halves() {
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            image.setPixelColor(x, y, Qt::black);
        }
    }
    return image;
}

TEST(ImageBlurTest, BlursTheEdgeKeepsTheSizeAndTintsTheWhole) {
    const QImage blurred = ImageBlur::applyBlur(halves(), 3, QColor(255, 255, 255, 26), 1);
    ASSERT_EQ(blurred.size(), QSize(40, 20));
    const int nearEdge = qGray(blurred.pixel(19, 10));
    EXPECT_GT(nearEdge, 40) << "the black beside the edge takes some white";
    EXPECT_LT(nearEdge, 200);
    EXPECT_GT(qGray(blurred.pixel(0, 10)), 0) << "the white tint lightens even the far black";
    EXPECT_LT(qGray(blurred.pixel(0, 10)), 40);
    EXPECT_EQ(qGray(blurred.pixel(39, 10)), 255);
}

TEST(ImageBlurTest, SaturationOneKeepsColoursAndZeroMakesGrey) {
    QImage red(8, 8, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(255, 119, 0));
    const QColor kept = ImageBlur::applyBlur(red, 0, QColor(), 1).pixelColor(4, 4);
    EXPECT_EQ(kept, QColor(255, 119, 0));
    const QColor grey = ImageBlur::applyBlur(red, 0, QColor(), 0).pixelColor(4, 4);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
}

TEST(ImageBlurTest, AMaskKeepsTheClearPartSharp) {
    QImage mask(40, 20, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y) {
        for (int x = 30; x < 40; ++x) {
            mask.setPixelColor(x, y, Qt::black);
        }
    }
    const QImage blurred = ImageBlur::applyBlur(halves(), 3, QColor(), 1, mask);
    EXPECT_EQ(qGray(blurred.pixel(19, 10)), 0) << "outside the mask the edge stays sharp";
}

} // namespace
