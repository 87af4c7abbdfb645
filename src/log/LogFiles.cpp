/*
 * Names, creates and finds the daily log files of one folder, taking a file's date from its name
 * alone. A moment becomes a name through its UTC day; in the other direction middleOf cuts out
 * what lies between application name and extension, isLogFile checks that it holds a day, and
 * getDaysFromFileName reads that day. The listings filter by isLogFile first, so the range check
 * built on them can rely on a day being there.
 */
#include "log/LogFiles.h"

#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kExtension = QStringLiteral(".log");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");
constexpr int kDayLength = 10;

} // namespace

LogFiles::LogFiles(QString directory, QString applicationName)
    : directory_(std::move(directory)), applicationName_(std::move(applicationName)) {}

QString LogFiles::logFileName(const QDateTime& moment) const {
    return QStringLiteral("%1 %2%3").arg(applicationName_, dayString(moment.toUTC().date()), kExtension);
}

QString LogFiles::logFilePath(const QDateTime& moment) const { return QDir(directory_).filePath(logFileName(moment)); }

bool LogFiles::createDir() const {
    // Anything already at the path counts as success and keeps its permissions; the owner-only
    // mode is set just on a folder made here.
    if (QFileInfo::exists(directory_)) {
        return true;
    }
    return QDir().mkpath(directory_) &&
           QFile::setPermissions(directory_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString LogFiles::createFilePath(const QString& name) const {
    const QDir folder(directory_);
    const QString base = name.endsWith(kExtension) ? name.chopped(kExtension.size()) : name;
    const QString extension = name.endsWith(kExtension) ? kExtension : QString();
    QString tried = name;
    // With "app 2015-06-01.log" taken, the next try is "app 2015-06-01 2.log". The number goes
    // before the extension, so isLogFile still accepts the name.
    for (quint64 number = 2; folder.exists(tried); ++number) {
        tried = QStringLiteral("%1 %2%3").arg(base).arg(number).arg(extension);
    }
    const QString path = folder.filePath(tried);
    QFile(path).open(QIODevice::WriteOnly, kFileMode);
    return path;
}

std::optional<QString> LogFiles::middleOf(const QString& fileName) const {
    // The length test keeps the two frames from overlapping: for an application "app.log", the
    // file "app.log" starts and ends rightly, but 7 characters are fewer than 7 + 4.
    if (!fileName.startsWith(applicationName_) || !fileName.endsWith(kExtension) ||
        fileName.size() < applicationName_.size() + kExtension.size()) {
        return std::nullopt;
    }
    return fileName.mid(applicationName_.size(), fileName.size() - applicationName_.size() - kExtension.size());
}

bool LogFiles::isLogFile(const QString& fileName) const {
    const std::optional<QString> middle = middleOf(fileName);
    if (!middle || middle->size() <= kDayLength) {
        return false;
    }
    // The middle " 2015-06-01 2" splits into "", "2015-06-01" and "2", so the day is part 1 with
    // or without a clash number.
    const QStringList parts = middle->split(u' ');
    return parts.size() >= 2 && QDate::fromString(parts.at(1), kDayFormat).isValid();
}

std::optional<QString> LogFiles::getDaysFromFileName(const QString& fileName) const {
    const QString name = QFileInfo(fileName).fileName();
    if (!isLogFile(name)) {
        return std::nullopt;
    }
    return middleOf(name)->split(u' ').at(1);
}

QStringList LogFiles::unsortedLogFileNames() const {
    const QDir folder(directory_);
    QStringList names = folder.entryList(QDir::Files, QDir::Unsorted);
    // A link to anything but a regular file passes as a file; it is no log file.
    names.removeIf([this, &folder](const QString& name) {
        return !isLogFile(name) || !RegularFile::isRegular(folder.filePath(name));
    });
    return names;
}

QStringList LogFiles::unsortedLogFilePaths() const {
    const QDir folder(directory_);
    QStringList paths;
    for (const QString& name : unsortedLogFileNames()) {
        paths.append(folder.filePath(name));
    }
    return paths;
}

QStringList LogFiles::unsortedLogFilePathsInRange(const QDate& today) const {
    QStringList inRange;
    for (const QString& path : unsortedLogFilePaths()) {
        if (isValidFile(*getDaysFromFileName(path), today)) {
            inRange.append(path);
        }
    }
    return inRange;
}

QStringList LogFiles::sortedLogFileInfos(QStringList paths) const {
    // Files of one day keep the order they came in; a path without a day sorts as empty text,
    // ahead of the dated ones.
    std::stable_sort(paths.begin(), paths.end(), [this](const QString& a, const QString& b) {
        return getDaysFromFileName(a).value_or(QString()) < getDaysFromFileName(b).value_or(QString());
    });
    return paths;
}

QString LogFiles::dayString(const QDate& day) { return day.toString(kDayFormat); }

QString LogFiles::getLimitDateString(const QDate& today) { return dayString(today.addDays(-(kDaysKept - 1))); }

// Both ends count: for today 2015-06-10 the limit is 2015-06-01, and files of either day are in
// range.
bool LogFiles::isValidFile(const QString& day, const QDate& today) {
    return !DayStringIsAfter(day, dayString(today)) && !DayStringIsBeFore(day, getLimitDateString(today));
}
