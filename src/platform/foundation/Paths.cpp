#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>

#include <atomic>

namespace {
QMutex homeMutex;
QString homeOverride;
std::atomic<quint64> homeMoves{0};

// Folders are made once per home: these are asked for on every user-defaults access.
QMutex madeMutex;
QSet<QString> made;

// The salesperson's customers, notes and session live here: only they may list or enter it.
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes `folder` owner-only, creating it so when missing; one made by an older version with
// the default mode is tightened.
bool ownerOnlyFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists()) {
        return QDir().mkdir(folder, kOwnerOnly);
    }
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.isDir() && (info.permissions() & kOthers)) {
        QFile::setPermissions(folder, kOwnerOnly);
    }
    return info.isDir();
}

// The home folder and every folder from it down to `path` are owner-only; the folders above
// the home are the user's own and are made with their default mode.
bool makeOwnerOnly(const QString& home, const QString& path) {
    const QString parent = QFileInfo(home).absolutePath();
    if (!QDir().mkpath(parent) || !ownerOnlyFolder(home)) {
        return false;
    }
    QString folder = home;
    for (const QString& part : QDir(home).relativeFilePath(path).split(u'/', Qt::SkipEmptyParts)) {
        folder += u'/' + part;
        if (!ownerOnlyFolder(folder)) {
            return false;
        }
    }
    return true;
}

QString ensured(const QString& home, const QString& relative) {
    const QString path = home + relative;
    QMutexLocker lock(&madeMutex);
    if (!made.contains(path) && makeOwnerOnly(home, path)) {
        made.insert(path);
    }
    return path;
}
} // namespace

QString Paths::home() {
    QMutexLocker lock(&homeMutex);
    if (!homeOverride.isEmpty()) {
        return homeOverride;
    }
    const QString fromEnvironment = qEnvironmentVariable("ZELVARO_HOME");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zelvaro";
}

void Paths::setHome(const QString& directory) {
    {
        QMutexLocker lock(&madeMutex);
        made.clear();
    }
    QMutexLocker lock(&homeMutex);
    homeOverride = directory;
    ++homeMoves;
}

quint64 Paths::homeRevision() {
    return homeMoves.load();
}

QString Paths::documentsDirectory() {
    return ensured(home(), "/Documents");
}
QString Paths::cachesDirectory() {
    return ensured(home(), "/Library/Caches");
}
QString Paths::preferencesDirectory() {
    return ensured(home(), "/Library/Preferences");
}
