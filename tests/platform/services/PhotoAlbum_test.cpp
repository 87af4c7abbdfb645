#include "platform/services/PhotoAlbum.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path, const QDateTime& changed) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
}

} // namespace

TEST(PhotoAlbum, ListsThePicturesOfItsFolderNewestFirstAndNothingElse) {
    QTemporaryDir folder;
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    touch(folder.filePath("old.png"), noon.addDays(-2));
    touch(folder.filePath("new.JPG"), noon);
    touch(folder.filePath("b-same.jpeg"), noon.addDays(-1));
    touch(folder.filePath("a-same.bmp"), noon.addDays(-1));
    touch(folder.filePath("notes.txt"), noon.addDays(1));
    ASSERT_TRUE(QDir(folder.path()).mkdir("inner.png"));
    PhotoAlbum::setFolder(folder.path());

    const QStringList names = [] {
        QStringList names;
        for (const QString& path : PhotoAlbum::pictures()) {
            names.append(QFileInfo(path).fileName());
        }
        return names;
    }();
    EXPECT_EQ(names, QStringList({"new.JPG", "a-same.bmp", "b-same.jpeg", "old.png"}));
    EXPECT_TRUE(QFileInfo(PhotoAlbum::pictures().first()).isAbsolute());

    QTemporaryDir empty;
    PhotoAlbum::setFolder(empty.path());
    EXPECT_TRUE(PhotoAlbum::pictures().isEmpty());
    PhotoAlbum::setFolder(empty.filePath("gone"));
    EXPECT_TRUE(PhotoAlbum::pictures().isEmpty());
    PhotoAlbum::setFolder(QString());
}
