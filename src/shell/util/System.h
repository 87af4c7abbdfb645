#pragma once

#include <QRectF>
#include <QSizeF>

// Which layout to use: the system's major version and the screen's size. The screen is the
// app's phone-sized window; the UI layer sets its sizes here, in points.
class System {
public:
    // The major number of DeviceInfo::systemVersion() is above 6, 5 and 4 respectively.
    static bool isIOS7orHigher();
    static bool isIOS6orHigher();
    static bool isIOS5orHigher();

    static qreal getScreenHeight();
    static bool isLongScreen();  // 568 points high or more
    static bool isShortScreen(); // 480 points high or less
    static bool isLongIOS6L();   // major version 6 or lower on a long screen
    static bool isShortIOS6L();
    static bool isLongIOS7U(); // major version 7 or higher on a long screen
    static bool isShortIOS7U();

    // The part of the screen that the app's screens use (below the status bar).
    static QRectF getApplicationRect();
    static int getApplicationWidth(); // truncated to whole points
    static int getApplicationHeight();

    // Default: a 320 x 568 screen whose application frame starts below a 20-point status bar.
    static void setScreen(const QSizeF& screenSize, const QRectF& applicationFrame);

    // The leading integer of a version text ("10.0" gives 10, no number gives 0).
    static int majorVersion(const QString& versionText);
};
