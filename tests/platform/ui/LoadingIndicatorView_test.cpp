#include "platform/ui/LoadingIndicatorView.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

Image square(const QColor& color) {
    return Image::drawn(QSize(30, 30), [&](QPainter& painter) { painter.fillRect(QRectF(0, 0, 30, 30), color); });
}

Image topBar(const QColor& color) {
    return Image::drawn(QSize(30, 30), [&](QPainter& painter) { painter.fillRect(QRectF(0, 0, 30, 4), color); });
}

// Whether any pixel of what the view shows is mostly `color`.
bool shows(const LoadingIndicatorView& view, const QColor& color) {
    const QImage image = view.snapshot(2);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

TEST(LoadingIndicatorView, ShowsItsBackgroundStillAndItsSpinnerOnlyWhileTurning) {
    LoadingIndicatorView indicator(QRectF(0, 0, 30, 30));
    indicator.setBackgroundImage(square(Qt::blue));
    indicator.setSpinnerImage(topBar(Qt::red));
    EXPECT_FALSE(indicator.isHidden()) << "visible while it stands still";

    EXPECT_TRUE(shows(indicator, Qt::blue));
    EXPECT_FALSE(shows(indicator, Qt::red));
    indicator.startAnimating();
    EXPECT_TRUE(indicator.isAnimating());
    EXPECT_TRUE(shows(indicator, Qt::red));
    indicator.stopAnimating();
    EXPECT_FALSE(indicator.isHidden());
    EXPECT_FALSE(shows(indicator, Qt::red));

    indicator.setBackgroundImage(square(Qt::green));
    EXPECT_TRUE(shows(indicator, Qt::green)) << "a new background shows at once";
}

} // namespace
