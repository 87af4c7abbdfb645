#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/RegularFile.h"
#include "platform/services/PictureDecoder.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

QString& chosenFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString PhotoAlbum::folder() {
    return chosenFolder().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                    : chosenFolder();
}

void PhotoAlbum::setFolder(const QString& folder) {
    chosenFolder() = folder;
}

QStringList PhotoAlbum::picturesIn(const QString& folder) {
    if (folder.isEmpty()) {
        return {};
    }
    QFileInfoList files = QDir(folder).entryInfoList(PictureDecoder::nameFilters(), QDir::Files | QDir::Readable, QDir::NoSort);
    // A link to a FIFO or a device passes the folder's own filter; reading one would block.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QFileInfo& file) { return !RegularFile::isRegular(file.filePath()); }),
                files.end());
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime aTime = a.lastModified();
        const QDateTime bTime = b.lastModified();
        return aTime != bTime ? aTime > bTime : a.fileName() < b.fileName();
    });
    QStringList paths;
    paths.reserve(files.size());
    for (const QFileInfo& file : std::as_const(files)) {
        paths.append(file.absoluteFilePath());
    }
    return paths;
}

void PhotoAlbum::list(QObject* context, Listed listed) {
    auto bound = guarded(context, std::move(listed));
    Dispatch::background([where = folder(), bound = std::move(bound)] {
        const QStringList found = picturesIn(where);
        Dispatch::main([bound, found]() mutable { bound(found); });
    });
}
