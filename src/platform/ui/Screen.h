#pragma once

#include <QRectF>

// The phone's screen: the main window's area when there is one, else the 320 x 568 points
// every layout of the app assumes.
class Screen {
public:
    static constexpr double DefaultWidth = 320;
    static constexpr double DefaultHeight = 568;
    static constexpr double StatusBarHeight = 20;

    static QRectF bounds();
    static double width() { return bounds().width(); }
    static double height() { return bounds().height(); }
    // The bounds below the status bar.
    static QRectF applicationFrame();
};
