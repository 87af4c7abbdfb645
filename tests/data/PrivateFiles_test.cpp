/*
 * Checks on the real file system that what the app writes for a signed-in user is readable by that
 * system user alone, and that only a well-formed phone number can name the user's folder. The
 * first test signs in against the fake server, opens both databases, causes a journal and a log
 * line, and then inspects permission bits while the files are still open. The second walks through
 * phone strings with the home folder as working directory, so that a database opened without a
 * folder would be noticed.
 */
#include "data/net/RKSHttpRequest.h"
#include "data/net/UserInfo.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/foundation/Paths.h"
#include "log/Logger.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QDirIterator>

#include <sys/stat.h>

namespace {

// The permission bits of `path` (0 when nothing is there).
int modeOf(const QString& path) {
    struct stat status {};
    // The mask keeps the set-user, set-group and sticky bits as well, so a folder with mode 2700
    // would not pass as 700. A missing file gives 0, which fails the comparisons with "600" and
    // "700".
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : 0;
}

std::string octal(int mode) { return QString::number(mode, 8).toStdString(); }

class PrivateFiles : public FakeServerFixture {
protected:
    // Both database helpers and the working directory belong to the whole process, so they have to
    // be put back for the tests that follow.
    void TearDown() override {
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
        QDir::setCurrent(workingDirectory_);
    }

private:
    // Initialized when the fixture is constructed, before a test body can change the directory.
    const QString workingDirectory_ = QDir::currentPath();
};

} // namespace

TEST_F(PrivateFiles, TheUsersFolderDatabasesJournalsAndLogsAreTheSystemUsersAlone) {
    // Sign-in: the request, then the user's folder and databases.
    bool signedIn = false;
    RKSHttpRequest::loginWithPhone(FakeData::kDemoPhone, FakeData::kDemoPassword,
                                   [&](const MUserInfo&) { signedIn = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return signedIn; }));
    ASSERT_TRUE(UserInfo::createUserDirectory());
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));

    // A write that leaves its journal behind, a signed-in request, a log line.
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->database()->inDatabase(
        [](SQLite::Database& database) { database.exec("PRAGMA journal_mode=PERSIST"); }));
    CustomerBookEntity customer;
    customer.cid = 1;
    customer.name = QStringLiteral("客户");
    // Under PERSIST, SQLite keeps the rollback journal file after the commit instead of deleting
    // it, which is why CustomerBookDB.db-journal can be inspected below.
    DBHelperCustomerBook::sharedInstance()->customerBookDB()->writeDownloadedChanges(false, {customer}, {});
    bool sent = false;
    RKSHttpRequest::postUpLoadWithInfo({{"sid", 1001}}, [&](const MResponseObj&) { sent = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return sent; }));
    Logger().log(QStringLiteral("a line"));

    const QString userFolder = UserInfo::UserDirectory();
    EXPECT_EQ(octal(modeOf(userFolder)), "700");
    EXPECT_EQ(octal(modeOf(Logger::logFileDir())), "700");
    // The records' file keeps its write-ahead log and the log's index beside it while open.
    const QStringList expected{userFolder + "/rksDB.db", userFolder + "/rksDB.db-wal", userFolder + "/rksDB.db-shm",
                               userFolder + "/CustomerBookDB.db", userFolder + "/CustomerBookDB.db-journal"};
    for (const QString& path : expected) {
        EXPECT_EQ(octal(modeOf(path)), "600") << path.toStdString();
    }
    const QStringList logs = Logger::logFiles().unsortedLogFilePaths();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(octal(modeOf(logs.first())), "600");

    // Nothing the app wrote under its home is open to other system users.
    QDirIterator files(Paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The mask 077 picks the group and other bits: 0600 gives 0, while 0644 would give 044 and
        // fail. The iterator lists files, hidden ones included, but not directories.
        EXPECT_EQ(modeOf(path) & 077, 0) << path.toStdString() << " " << octal(modeOf(path));
    }
}

TEST_F(PrivateFiles, OnlyAPhoneOfDigitsAloneNamesAFolder) {
    // A database opened without a folder would land in the working directory.
    ASSERT_TRUE(QDir::setCurrent(Paths::home()));
    struct Case {
        QString phone;
        bool opens;
    };
    // The length limit is pinned from both sides: twenty digits open, twenty-one do not. The rows
    // with line breaks matter because a regular expression ending in $ also matches before a final
    // newline.
    const Case cases[] = {
        {"13800138000", true},
        {"12345678901234567890", true},
        {"13800138000\n", false},
        {"13800138000\r\n", false},
        {"\n13800138000", false},
        {"13800138000\n13900139000", false},
        {" 13800138000", false},
        {"../13800138000", false},
        {"1380013800x", false},
        {"123456789012345678901", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        MUserInfo user;
        user.userId = 1001;
        user.userToken = QStringLiteral("token");
        user.userPhone = c.phone;
        UserInfo::setUser(user);

        // Folder creation and both opens must agree for each phone. For a refused one, neither
        // database may fall back to some other place.
        EXPECT_EQ(UserInfo::createUserDirectory(), c.opens);
        EXPECT_EQ(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()), c.opens);
        EXPECT_EQ(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()), c.opens);
        const QStringList folders = QDir(Paths::documentsDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The documents folder must hold exactly one entry named after the phone, or none at all.
        EXPECT_EQ(folders, c.opens ? QStringList{c.phone} : QStringList{});
        EXPECT_TRUE(QDir(Paths::home()).entryList({"*.db"}, QDir::Files).isEmpty());

        // The databases are closed before their folder is removed, and the removal gives the next
        // row an empty start. Without it the folder of 13800138000 would still be listed in the
        // second row.
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
        QDir(Paths::documentsDirectory()).removeRecursively();
    }
}
