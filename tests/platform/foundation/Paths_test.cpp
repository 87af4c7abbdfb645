#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The app's home folder and the folders made in it belong to the owner alone.

namespace {

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kDefaultMode = kOwnerOnly | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther;

QFileDevice::Permissions modeOf(const QString& folder) {
    return QFileInfo(folder).permissions() &
           (kDefaultMode | QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

class PathsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.isValid());
        previous = Paths::home();
        home = parent.filePath("zelvaro");
        Paths::setHome(home);
    }
    void TearDown() override { Paths::setHome(previous); }

    QStringList madeFolders() const {
        return {home, Paths::documentsDirectory(), home + "/Library", Paths::cachesDirectory(),
                Paths::preferencesDirectory()};
    }

    QTemporaryDir parent;
    QString previous;
    QString home;
};

TEST_F(PathsTest, FoldersAreMadeForTheOwnerAlone) {
    for (const QString& folder : madeFolders()) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(modeOf(folder), kOwnerOnly) << folder.toStdString();
    }
}

TEST_F(PathsTest, FoldersLeftOpenByAnOlderVersionAreClosed) {
    for (const QString& folder : {home, home + "/Documents", home + "/Library", home + "/Library/Caches",
                                  home + "/Library/Preferences"}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, kDefaultMode));
    }
    QFile kept(home + "/Documents/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("客户");
    kept.close();
    Paths::setHome(home); // a new run of the app

    for (const QString& folder : madeFolders()) {
        EXPECT_EQ(modeOf(folder), kOwnerOnly) << folder.toStdString();
    }
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("客户"));
}

} // namespace
