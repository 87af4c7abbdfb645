#include "platform/foundation/Paths.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>

namespace {
QMutex homeMutex;
QString homeOverride;

// Folders are made once per home: these are asked for on every user-defaults access.
QMutex madeMutex;
QSet<QString> made;

QString ensured(const QString& path) {
    QMutexLocker lock(&madeMutex);
    if (!made.contains(path) && QDir().mkpath(path)) {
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
}

QString Paths::documentsDirectory() { return ensured(home() + "/Documents"); }
QString Paths::cachesDirectory() { return ensured(home() + "/Library/Caches"); }
QString Paths::preferencesDirectory() { return ensured(home() + "/Library/Preferences"); }
