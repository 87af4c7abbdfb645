/*
 * Answers questions about the system version, the screen, the network and the app. The screen
 * sizes are kept here behind a mutex, start with defaults and change through setScreen; the layout
 * questions combine them with the major version parsed from DeviceInfo. The network questions read
 * the last status from Reachability, and checkNetwork adds an alert whose closing sets a flag that
 * lasts for the process.
 */
#include "util/System.h"

#include "platform/services/PushService.h"
#include "platform/services/Reachability.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Window.h"
#include "util/DeviceInfo.h"
#include "util/Utility_File.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <cmath>

namespace {

// Guards the two values below; setScreen changes both under one lock.
QMutex screenMutex;
QSizeF screenSize(320, 568);
QRectF applicationFrame(0, 20, 320, 548);

std::atomic<bool> networkAlertClosed = false;

bool reachableWith(bool (*medium)(int status)) {
    // No status reported yet counts as unreachable, so the Wi-Fi and mobile questions are then
    // both false.
    const std::optional<int> status = Reachability::shared().status();
    return status && *status != Reachability::NotReachable && medium(*status);
}

int majorSystemVersion() {
    return System::majorVersion(DeviceInfo::systemVersion());
}

} // namespace

int System::majorVersion(const QString& versionText) {
    // At most nine digits are taken, so toInt cannot overflow: "10.3.1" gives 10.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const QRegularExpressionMatch match = leading.match(versionText);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool System::isIOS7orHigher() {
    return majorSystemVersion() > 6;
}
bool System::isIOS6orHigher() {
    return majorSystemVersion() > 5;
}
bool System::isIOS5orHigher() {
    return majorSystemVersion() > 4;
}

qreal System::getScreenHeight() {
    QMutexLocker lock(&screenMutex);
    return screenSize.height();
}

qreal System::getScreenWidth() {
    // Takes no lock here: getApplicationRect locks the same mutex, which is not recursive.
    return getApplicationRect().width();
}

bool System::isLongScreen() {
    return getScreenHeight() >= 568;
}
bool System::isShortScreen() {
    // Heights between 480 and 568 are neither short nor long.
    return getScreenHeight() <= 480;
}
bool System::isLongIOS6L() {
    return !isIOS7orHigher() && isLongScreen();
}
bool System::isShortIOS6L() {
    return !isIOS7orHigher() && isShortScreen();
}
bool System::isLongIOS7U() {
    return isIOS7orHigher() && isLongScreen();
}
bool System::isShortIOS7U() {
    return isIOS7orHigher() && isShortScreen();
}

QRectF System::getApplicationRect() {
    QMutexLocker lock(&screenMutex);
    return applicationFrame;
}

int System::getApplicationWidth() {
    return int(std::trunc(getApplicationRect().width()));
}
int System::getApplicationHeight() {
    return int(std::trunc(getApplicationRect().height()));
}

void System::setScreen(const QSizeF& size, const QRectF& frame) {
    QMutexLocker lock(&screenMutex);
    screenSize = size;
    applicationFrame = frame;
}

bool System::connectedToNetwork() {
    return reachableWith([](int) { return true; });
}

bool System::checkNetworConnectedByWifi() {
    return reachableWith([](int status) { return status != Reachability::ViaMobileData; });
}

bool System::checkNetworConnectedByGprs() {
    return reachableWith([](int status) { return status == Reachability::ViaMobileData; });
}

bool System::checkNetwork() {
    if (connectedToNetwork()) {
        return true;
    }
    // The flag is set by alertView, so the alert is asked for again until its button has reported.
    if (!networkAlertClosed) {
        AlertPresenter::current()->show({QStringLiteral("系统信息"),
                                         QStringLiteral("程序需要链接外部网络。请检查网络设置。"),
                                         {QStringLiteral("知道了")}},
                                        &System::alertView);
    }
    return false;
}

void System::alertView(int) {
    networkAlertClosed = true;
}

QString System::getDocumentDirectory() {
    return Utility_File::iOSDocumentDirectory();
}

QString System::EncodeGB2312Str(const QString& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // hasError means something only once the decoding has run, so `undone` is built first.
    // "%E4%B8%AD" decodes to 中 and leaves as "%D6%D0"; "%D6%D0" is no UTF-8, is kept, and leaves
    // as "%25D6%25D0".
    const QString undone = utf8.decode(QByteArray::fromPercentEncoding(text.toUtf8()));
    const QString plain = utf8.hasError() ? text : undone;
    QStringEncoder gb18030("GB18030");
    const QByteArray bytes = gb18030.encode(plain);
    return QString::fromLatin1(bytes.toPercentEncoding());
}

bool System::canRecord() {
    return true;
}

Window* System::MainWindow() {
    return Window::mainWindow();
}

bool System::isPushNotifiOn() {
    return PushService::sharedInstance().registrationCount() > 0;
}
