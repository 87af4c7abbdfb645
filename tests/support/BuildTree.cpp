#include "support/BuildTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Read once, from the folder of the running executable (the process's own link, as the crash
// report needs this before the application object exists).
QHash<QString, QString> readPaths() {
    const QDir folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absoluteDir();
    QFile file(folder.filePath(QStringLiteral("build-tree.ini")));
    QHash<QString, QString> paths;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return paths;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0) {
            paths.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return paths;
}

} // namespace

QString BuildTree::path(const QString& key) {
    static const QHash<QString, QString> paths = readPaths();
    return paths.value(key);
}
