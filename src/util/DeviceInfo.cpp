/*
 * Reports the system version, host name and model name, mostly from QSysInfo. The version can be
 * overridden, and versionMutex guards both the reading and the replacing of that override across
 * threads.
 */
#include "util/DeviceInfo.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>

namespace {
QMutex versionMutex;
std::optional<QString> fixedVersion;
} // namespace

QString DeviceInfo::systemVersion() {
    QMutexLocker lock(&versionMutex);
    // The system is asked on each call while no override is set, so passing nullopt to
    // setSystemVersion brings the real version back.
    return fixedVersion ? *fixedVersion : QSysInfo::productVersion();
}

void DeviceInfo::setSystemVersion(std::optional<QString> version) {
    QMutexLocker lock(&versionMutex);
    fixedVersion = std::move(version);
}

QString DeviceInfo::deviceName() {
    return QSysInfo::machineHostName();
}

QString DeviceInfo::deviceString() {
    return modelName(QSysInfo::currentCpuArchitecture());
}

QString DeviceInfo::modelName(const QString& machineIdentifier) {
    static const QHash<QString, QString> models = {
        {QStringLiteral("iPhone3,1"), QStringLiteral("iPhone 4")},
        {QStringLiteral("iPhone4,1"), QStringLiteral("iPhone 4S")},
        {QStringLiteral("iPhone5,2"), QStringLiteral("iPhone 5")},
    };
    return models.value(machineIdentifier, machineIdentifier);
}
