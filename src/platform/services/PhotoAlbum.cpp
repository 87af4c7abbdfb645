#include "platform/services/PhotoAlbum.h"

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

QStringList PhotoAlbum::pictures() {
    const QString where = folder();
    if (where.isEmpty()) {
        return {};
    }
    QFileInfoList files =
        QDir(where).entryInfoList(PictureDecoder::nameFilters(), QDir::Files | QDir::Readable, QDir::NoSort);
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
