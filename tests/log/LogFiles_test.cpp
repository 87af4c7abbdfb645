/*
 * Checks how log files are named by UTC day, recognised by name, chosen by a ten-day range and
 * numbered when a name is taken. The first two tests work on names alone, with a folder that need
 * not exist. The last one creates real files in a temporary folder and lists them again, so its
 * later checks depend on the files made by its earlier calls.
 */
#include "log/LogFiles.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString kApp = QStringLiteral("com.zelvaro.dealer");
const QDate kToday(2015, 6, 1);

} // namespace

TEST(LogFiles, TheFileOfAMomentIsNamedByItsUtcDay) {
    const LogFiles files("/logs", kApp);
    const QTimeZone shanghai("Asia/Shanghai");
    // Shanghai is at UTC+8, so 07:00 on 2 June is still 23:00 UTC on 1 June, while 08:00 is
    // exactly midnight UTC and opens the file of the new day.
    EXPECT_EQ(files.logFileName(QDateTime(QDate(2015, 6, 2), QTime(7, 0), shanghai)),
              "com.zelvaro.dealer 2015-06-01.log");
    EXPECT_EQ(files.logFileName(QDateTime(QDate(2015, 6, 2), QTime(8, 0), shanghai)),
              "com.zelvaro.dealer 2015-06-02.log");
    EXPECT_EQ(files.logFilePath(QDateTime(QDate(2015, 6, 2), QTime(8, 0), shanghai)),
              "/logs/com.zelvaro.dealer 2015-06-02.log");
}

TEST(LogFiles, NamesAreRecognisedAndDatedAndTheRangeIsTodayAndTheNineDaysBefore) {
    struct Case {
        QString name;
        bool logFile;
        // Left empty for names that are not log files, because the check below turns a missing
        // result into an empty text.
        QString day;
        bool inRange;
    };
    // Nine days before 1 June is 23 May, so 23 May is the oldest day accepted and 22 May the first
    // one refused. 2 June is refused too, as it lies after today. A number after the date changes
    // neither the day nor the range.
    const QList<Case> cases{
        {"com.zelvaro.dealer 2015-06-01.log", true, "2015-06-01", true},
        {"com.zelvaro.dealer 2015-05-23.log", true, "2015-05-23", true},
        {"com.zelvaro.dealer 2015-05-22.log", true, "2015-05-22", false},
        {"com.zelvaro.dealer 2015-06-02.log", true, "2015-06-02", false},
        {"com.zelvaro.dealer 2015-05-23 2.log", true, "2015-05-23", true},
        {"com.zelvaro.dealer 2015-05-22 3.log", true, "2015-05-22", false},
        {"org.other.app 2015-06-01.log", false, "", false},
        {"com.zelvaro.dealer 2015-6-1.log", false, "", false},
        {"com.zelvaro.dealer 2015-06-01.txt", false, "", false},
        {"com.zelvaro.dealer notadate00.log", false, "", false},
        {"com.zelvaro.dealer.log", false, "", false},
    };
    const LogFiles files("/logs", kApp);
    for (const Case& c : cases) {
        EXPECT_EQ(files.isLogFile(c.name), c.logFile) << c.name.toStdString();
        EXPECT_EQ(files.getDaysFromFileName("/some dir/" + c.name).value_or(QString()), c.day)
            << c.name.toStdString();
        if (c.logFile) {
            EXPECT_EQ(LogFiles::isValidFile(c.day, kToday), c.inRange) << c.name.toStdString();
        }
    }
    // 2015 is no leap year: five days back from 5 March is 28 February, and four more give the
    // 24th.
    EXPECT_EQ(LogFiles::getLimitDateString(QDate(2015, 3, 5)), "2015-02-24") << "across a month end";
}

TEST(LogFiles, ATakenNameGetsTheNextFreeNumberAndTheFolderListsOnlyLogFilesInRange) {
    QTemporaryDir home;
    // Neither "Logs" nor "deep" exists yet, so createDir() has to make the whole path.
    const LogFiles files(QDir(home.path()).filePath("Logs/deep"), kApp);
    ASSERT_TRUE(files.createDir());
    const QString name = "com.zelvaro.dealer 2015-05-23.log";
    // The same name is asked for three times, and each call has to leave a file behind, or the
    // next one would get the unnumbered name again.
    EXPECT_EQ(QFileInfo(files.createFilePath(name)).fileName(), name);
    EXPECT_EQ(QFileInfo(files.createFilePath(name)).fileName(), "com.zelvaro.dealer 2015-05-23 2.log");
    EXPECT_EQ(QFileInfo(files.createFilePath(name)).fileName(), "com.zelvaro.dealer 2015-05-23 3.log");
    for (const char* other : {"com.zelvaro.dealer 2015-05-22.log", "com.zelvaro.dealer 2015-06-01.log",
                                 "org.other.app 2015-06-01.log", "notes.txt"}) {
        files.createFilePath(other);
    }

    QStringList inRange;
    for (const QString& path : files.unsortedLogFilePathsInRange(kToday)) {
        inRange.append(QFileInfo(path).fileName());
    }
    // The listing promises no order, so it is sorted before comparing. A space sorts before a dot,
    // which puts " 2.log" ahead of the plain ".log" of the same day.
    inRange.sort();
    EXPECT_EQ(inRange, (QStringList{"com.zelvaro.dealer 2015-05-23 2.log", "com.zelvaro.dealer 2015-05-23 3.log",
                                    "com.zelvaro.dealer 2015-05-23.log", "com.zelvaro.dealer 2015-06-01.log"}));
    QStringList names = files.unsortedLogFileNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"com.zelvaro.dealer 2015-05-22.log", "com.zelvaro.dealer 2015-05-23 2.log",
                                  "com.zelvaro.dealer 2015-05-23 3.log", "com.zelvaro.dealer 2015-05-23.log",
                                  "com.zelvaro.dealer 2015-06-01.log"}));
    // The file of 22 May was created fourth yet has to come first, so creation order would not
    // pass. The order among the three files of 23 May is left open.
    const QStringList sorted = files.sortedLogFileInfos(files.unsortedLogFilePaths());
    ASSERT_EQ(sorted.size(), 5);
    EXPECT_EQ(QFileInfo(sorted.first()).fileName(), "com.zelvaro.dealer 2015-05-22.log");
    EXPECT_EQ(QFileInfo(sorted.last()).fileName(), "com.zelvaro.dealer 2015-06-01.log");
}
