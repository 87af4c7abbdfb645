#pragma once

#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

// The daily log files of one folder. A file is named after the application and the UTC day of
// its first line, "<application> 2015-06-01.log"; when that name was taken at creation the
// file is "<application> 2015-06-01 2.log" (then 3, ...), and it counts for the same day.
// Ranges are local days: the upload takes today and the nine days before, the retention keeps
// them, and days are compared as their "yyyy-MM-dd" texts.
class LogFiles {
public:
    static constexpr int kDaysKept = 10;
    // Lines tell what the user did with whom: the files are the system user's alone, as is
    // the folder.
    static constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    LogFiles(QString directory, QString applicationName);

    const QString& logFileDir() const { return directory_; }
    const QString& applicationName() const { return applicationName_; }

    // The name of the file that takes lines written at `moment`: its day in UTC.
    QString logFileName(const QDateTime& moment) const;
    QString logFilePath(const QDateTime& moment) const;

    // Makes the folder (0700) with the folders above it when nothing is at its path.
    bool createDir() const;
    // Creates an empty file (kFileMode) of `name` in the folder, or of the first free
    // clash-numbered name when that one exists. Answers the path made.
    QString createFilePath(const QString& name) const;

    // A bare file name of this application's log files, plain or clash-numbered.
    bool isLogFile(const QString& fileName) const;
    // The "yyyy-MM-dd" day a log file's name (bare, or a full path) carries.
    std::optional<QString> getDaysFromFileName(const QString& fileName) const;

    // Bare names and full paths of the log files in the folder, in listing order (none when
    // it can't be read); only regular files, after links, count.
    QStringList unsortedLogFileNames() const;
    QStringList unsortedLogFilePaths() const;
    // Those of them whose day is within the upload range from `today`.
    QStringList unsortedLogFilePathsInRange(const QDate& today) const;
    // `paths` ordered by their days, oldest first.
    QStringList sortedLogFileInfos(QStringList paths) const;

    static QString dayString(const QDate& day);
    // The oldest day kept and uploaded: nine days before `today`.
    static QString getLimitDateString(const QDate& today);
    // `day` is neither after today nor before the limit day.
    static bool isValidFile(const QString& day, const QDate& today);
    // Day texts compared as text, which orders "yyyy-MM-dd" by date.
    static bool DayStringIsBeFore(const QString& day, const QString& other) { return day < other; }
    static bool DayStringIsAfter(const QString& day, const QString& other) { return day > other; }

private:
    // What lies between the application name and ".log", when the name is framed by them.
    std::optional<QString> middleOf(const QString& fileName) const;

    QString directory_;
    QString applicationName_;
};
