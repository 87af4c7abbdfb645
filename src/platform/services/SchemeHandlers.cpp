#include "platform/services/SchemeHandlers.h"

#include "platform/foundation/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace {

SchemeHandlers::Lookup& installedLookup() {
    static SchemeHandlers::Lookup lookup;
    return lookup;
}

QStringList splitPaths(const QByteArray& value, const QStringList& fallback) {
    const QStringList paths = QString::fromLocal8Bit(value).split(':', Qt::SkipEmptyParts);
    return paths.isEmpty() ? fallback : paths;
}

// A registry file is a few kilobytes; a megabyte is far past any real one and bounds what a
// planted file costs, read on the main thread at a call or SMS press.
constexpr qint64 kMaxRegistryFileBytes = 1024 * 1024;
// An entry line names a type and a few program ids; a longer line is cut, never kept whole.
constexpr qsizetype kMaxRegistryLineBytes = 4 * 1024;

// The desktop ids a registry file lists for `mimeType` in each of its sections. Only a regular
// file is read: a FIFO in its place would hold the main thread.
QHash<QString, QStringList> entriesFor(const QString& path, const QString& mimeType) {
    QHash<QString, QStringList> bySection;
    const std::optional<QList<QByteArray>> lines =
        RegularFile::readLines(path, kMaxRegistryFileBytes, kMaxRegistryLineBytes);
    if (!lines) {
        return bySection;
    }
    QString section;
    for (const QByteArray& bytes : *lines) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || line.left(equals).trimmed() != mimeType) {
            continue;
        }
        for (const QString& id : line.mid(equals + 1).split(';', Qt::SkipEmptyParts)) {
            bySection[section].append(id.trimmed());
        }
    }
    return bySection;
}

// A desktop id "vendor-app.desktop" may live as "vendor/app.desktop" below an applications
// folder. Only a regular file counts as a program.
bool desktopFileExists(const QString& id, const QStringList& applicationDirs) {
    if (id.isEmpty() || id.contains(QStringLiteral(".."))) {
        return false;
    }
    for (const QString& dir : applicationDirs) {
        if (RegularFile::isRegular(dir + '/' + id) ||
            RegularFile::isRegular(dir + '/' + QString(id).replace('-', '/'))) {
            return true;
        }
    }
    return false;
}

QStringList applicationDirsOf(const QStringList& dataDirs) {
    QStringList dirs;
    for (const QString& dir : dataDirs) {
        dirs.append(dir + QStringLiteral("/applications"));
    }
    return dirs;
}

// The mimeapps.list files in rank order: a removal in one hides the program in those below.
QStringList mimeAppsLists(const QStringList& configDirs, const QStringList& applicationDirs) {
    QStringList lists;
    for (const QString& dir : configDirs) {
        lists.append(dir + QStringLiteral("/mimeapps.list"));
    }
    for (const QString& dir : applicationDirs) {
        lists.append(dir + QStringLiteral("/mimeapps.list"));
    }
    return lists;
}

QString mimeInfoCache(const QString& applicationDir) { return applicationDir + QStringLiteral("/mimeinfo.cache"); }

// Every file the registry's answer is read from.
QStringList registryFiles(const QStringList& configDirs, const QStringList& dataDirs) {
    const QStringList applicationDirs = applicationDirsOf(dataDirs);
    QStringList files = mimeAppsLists(configDirs, applicationDirs);
    for (const QString& dir : applicationDirs) {
        files.append(mimeInfoCache(dir));
    }
    return files;
}

} // namespace

bool SchemeHandlers::has(const QString& scheme) {
    if (const Lookup& lookup = installedLookup()) {
        return lookup(scheme);
    }
    // Asked on every call and SMS press: the registry files are read again only when one of
    // them has changed since the last answer for this scheme.
    struct Answer {
        QList<QDateTime> stamps;
        bool has = false;
    };
    static std::mutex lock;
    static QHash<QString, Answer> answers;
    const QStringList configs = configDirs();
    const QStringList datas = dataDirs();
    QList<QDateTime> stamps;
    for (const QString& path : registryFiles(configs, datas)) {
        stamps.append(QFileInfo(path).lastModified());
    }
    const QString key = scheme.toLower();
    std::lock_guard guard(lock);
    const auto known = answers.constFind(key);
    if (known != answers.constEnd() && known->stamps == stamps) {
        return known->has;
    }
    const bool found = registryHas(key, configs, datas);
    answers.insert(key, {stamps, found});
    return found;
}

void SchemeHandlers::setLookup(Lookup lookup) {
    installedLookup() = std::move(lookup);
}

bool SchemeHandlers::registryHas(const QString& scheme, const QStringList& configDirs,
                                 const QStringList& dataDirs) {
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    const QStringList applicationDirs = applicationDirsOf(dataDirs);
    QSet<QString> removed;
    for (const QString& list : mimeAppsLists(configDirs, applicationDirs)) {
        const auto sections = entriesFor(list, mimeType);
        for (const QString& section :
             {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")}) {
            for (const QString& id : sections.value(section)) {
                if (!removed.contains(id) && desktopFileExists(id, applicationDirs)) {
                    return true;
                }
            }
        }
        for (const QString& id : sections.value(QStringLiteral("Removed Associations"))) {
            removed.insert(id);
        }
    }
    for (const QString& dir : applicationDirs) {
        for (const QString& id :
             entriesFor(mimeInfoCache(dir), mimeType).value("MIME Cache")) {
            if (!removed.contains(id) && desktopFileExists(id, applicationDirs)) {
                return true;
            }
        }
    }
    return false;
}

QStringList SchemeHandlers::configDirs() {
    const QString home = QDir::homePath();
    QStringList dirs = splitPaths(qgetenv("XDG_CONFIG_HOME"), {home + QStringLiteral("/.config")});
    dirs += splitPaths(qgetenv("XDG_CONFIG_DIRS"), {QStringLiteral("/etc/xdg")});
    return dirs;
}

QStringList SchemeHandlers::dataDirs() {
    const QString home = QDir::homePath();
    QStringList dirs = splitPaths(qgetenv("XDG_DATA_HOME"), {home + QStringLiteral("/.local/share")});
    dirs += splitPaths(qgetenv("XDG_DATA_DIRS"),
                       {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    return dirs;
}
