#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class Window;

// Which layout to use: the system's major version and the screen's size. The screen is the
// app's phone-sized window; the UI layer sets its sizes here, in points. Also small questions
// about the network, folders, push notifications and the app's window.
class System {
public:
    // The major number of DeviceInfo::systemVersion() is above 6, 5 and 4 respectively.
    static bool isIOS7orHigher();
    static bool isIOS6orHigher();
    static bool isIOS5orHigher();

    static qreal getScreenHeight();
    static qreal getScreenWidth(); // the width of the application frame
    static bool isLongScreen();    // 568 points high or more
    static bool isShortScreen();   // 480 points high or less
    static bool isLongIOS6L();     // major version 6 or lower on a long screen
    static bool isShortIOS6L();
    static bool isLongIOS7U(); // major version 7 or higher on a long screen
    static bool isShortIOS7U();

    // The part of the screen that the app's screens use (below the status bar).
    static QRectF getApplicationRect();
    static int getApplicationWidth(); // truncated to whole points
    static int getApplicationHeight();

    // Reachable as the reachability service last knew it: a status was reported and it is
    // not "no network"; then over Wi-Fi (or any fixed link), or over mobile data.
    static bool connectedToNetwork();
    static bool checkNetworConnectedByWifi();
    static bool checkNetworConnectedByGprs();
    // connectedToNetwork(); without a network also the alert "系统信息" asking to check the
    // network settings, until the user has closed it once in this process.
    static bool checkNetwork();
    // The network alert's button report: the alert was closed.
    static void alertView(int buttonIndex);

    static QString getDocumentDirectory();
    // Percent escapes undone (as UTF-8; a text whose escapes are no UTF-8 is kept as it is),
    // then the text percent-escaped in the GB 18030 encoding: only ASCII letters, digits and
    // "-._~" stay.
    static QString EncodeGB2312Str(const QString& text);
    // Whether the app may record sound. The desktop asks no permission for the microphone,
    // so the answer is yes, as on a phone whose system asks none.
    static bool canRecord();
    static Window* MainWindow();
    // Remote notifications are on once the app has registered for them.
    static bool isPushNotifiOn();

    // Default: a 320 x 568 screen whose application frame starts below a 20-point status bar.
    static void setScreen(const QSizeF& screenSize, const QRectF& applicationFrame);

    // The leading integer of a version text ("10.0" gives 10, no number gives 0).
    static int majorVersion(const QString& versionText);
};
