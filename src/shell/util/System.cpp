#include "shell/util/System.h"

#include "shell/util/DeviceInfo.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cmath>

namespace {

QMutex screenMutex;
QSizeF screenSize(320, 568);
QRectF applicationFrame(0, 20, 320, 548);

int majorSystemVersion() {
    return System::majorVersion(DeviceInfo::systemVersion());
}

} // namespace

int System::majorVersion(const QString& versionText) {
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

bool System::isLongScreen() {
    return getScreenHeight() >= 568;
}
bool System::isShortScreen() {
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
