#include "util/Utility_File.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(UtilityFileTest, DirectoriesLieUnderTheHome) {
    EXPECT_TRUE(Utility_File::iOSDocumentDirectory().startsWith(Paths::home()));
    EXPECT_TRUE(Utility_File::iOSCacheDirectory().startsWith(Paths::home()));
    EXPECT_TRUE(QFileInfo(Utility_File::iOSDocumentDirectory()).isDir());
    EXPECT_TRUE(QFileInfo(Utility_File::iOSCacheDirectory()).isDir());
}

TEST(UtilityFileTest, CreateDirectoryMakesParentsAndAcceptsAnExistingFolderButNotAFile) {
    const QString nested = Paths::home() + "/a/b/c";
    EXPECT_TRUE(Utility_File::createDirectory(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(Utility_File::createDirectory(nested));

    const QString file = Paths::home() + "/plain";
    writeFile(file);
    EXPECT_FALSE(Utility_File::createDirectory(file));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(Utility_File::createDirectory(file + "/below"));
}

TEST(UtilityFileTest, DeleteRemovesFilesAndWholeFoldersAndAcceptsMissingPaths) {
    const QString missing = Paths::home() + "/missing";
    EXPECT_TRUE(Utility_File::deleteFile(missing));

    const QString file = Paths::home() + "/plain";
    writeFile(file);
    EXPECT_TRUE(Utility_File::deleteFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));

    const QString folder = Paths::home() + "/folder";
    ASSERT_TRUE(QDir().mkpath(folder + "/inner"));
    writeFile(folder + "/inner/file");
    EXPECT_TRUE(Utility_File::deleteFile(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(UtilityFileTest, ExistenceCountsFilesFoldersAndDanglingLinks) {
    const QString file = Paths::home() + "/plain";
    writeFile(file);
    const QString link = Paths::home() + "/dangling";
    ASSERT_TRUE(QFile::link(Paths::home() + "/nowhere", link));

    EXPECT_TRUE(Utility_File::fileExistsAtPath(file));
    EXPECT_TRUE(Utility_File::fileExistsAtPath(Paths::home()));
    EXPECT_TRUE(Utility_File::fileExistsAtPath(link));
    EXPECT_FALSE(Utility_File::fileExistsAtPath(Paths::home() + "/nowhere"));

    EXPECT_TRUE(Utility_File::deleteFile(link));
    EXPECT_FALSE(Utility_File::fileExistsAtPath(link));
}

} // namespace
