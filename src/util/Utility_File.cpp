/*
 * Finds the app's folders and checks, makes or removes what is at a path.
 */
#include "util/Utility_File.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString Utility_File::iOSDocumentDirectory() {
    return Paths::documentsDirectory();
}
QString Utility_File::iOSCacheDirectory() {
    return Paths::cachesDirectory();
}

bool Utility_File::fileExistsAtPath(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a link to nothing needs the second test.
    return info.exists() || info.isSymLink();
}

bool Utility_File::createDirectory(const QString& path) {
    if (QFileInfo(path).isDir()) {
        return true;
    }
    return !fileExistsAtPath(path) && QDir().mkpath(path);
}

bool Utility_File::deleteFile(const QString& path) {
    const QFileInfo info(path);
    if (!fileExistsAtPath(path)) {
        return true;
    }
    // isDir() follows links too; a link to a folder is removed itself, leaving the target's
    // contents.
    if (info.isDir() && !info.isSymLink()) {
        return QDir(path).removeRecursively();
    }
    return QFile::remove(path);
}
