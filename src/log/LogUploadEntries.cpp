/*
 * Builds the content of a log upload from the log files, the signed-in account and the contact
 * records still queued. composeEntries joins the three sources into one list, groups cuts that
 * list into portions, and composeUploadObject wraps a portion with the account's ids. The code
 * keeps no state: account, day and moment are passed in, so one upload can use the same values
 * throughout.
 */
#include "log/LogUploadEntries.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/RegularFile.h"
#include "util/DeviceInfo.h"
#include "log/LogLine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QSysInfo>

namespace {

const QString kDeviceType = QStringLiteral("6");
const QString kWaitingRecordType = QStringLiteral("7");

// An entry of the app's own making: the fields every entry carries, the optional ones empty.
QVariantMap ownEntry(const QString& type, const QString& info, const QDateTime& now) {
    // The type is text, like the values LogLine::parse gives, so parsed lines and made entries
    // have the same form.
    return {{"logtime", LogUploadEntries::logTime(now)},
            {"operatetype", type},
            {"info", info},
            {"nettype", QString()},
            {"remark", QString()},
            {"source", QString()}};
}

// A day's log of a busy salesperson is well under a megabyte; the bound keeps a runaway or
// planted file from taking the memory of an upload, which holds ten days at once.
constexpr qint64 kMaxLogFileBytes = 16 * 1024 * 1024;

// Only a regular file is read: a FIFO named like a log file would hold the upload for ever.
std::optional<QString> readUtf8(const QString& path) {
    const std::optional<QByteArray> bytes = RegularFile::read(path, kMaxLogFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    // A decoder is used because it reports errors; QString::fromUtf8 would put replacement
    // characters in the text and hide that the file is damaged.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

QVariantList LogUploadEntries::composeLogsArray(const LogFiles& files, const QDate& today) {
    QVariantList entries;
    for (const QString& path : files.unsortedLogFilePathsInRange(today)) {
        const std::optional<QString> text = readUtf8(path);
        if (!text) {
            continue;
        }
        for (const QString& line : text->split(u'\n')) {
            // The line feed that ends the last line leaves an empty piece after the split; it
            // parses to an empty map and adds no entry.
            const QVariantMap entry = LogLine::parse(line);
            if (!entry.isEmpty()) {
                entries.append(entry);
            }
        }
    }
    return entries;
}

QString LogUploadEntries::composeLogsString(const LogFiles& files, const QDate& today) {
    QString text;
    for (const QString& path : files.unsortedLogFilePathsInRange(today)) {
        // Files are joined without a separator, which relies on each file ending in a line feed,
        // as Logger::log writes it.
        text += readUtf8(path).value_or(QString());
    }
    return text;
}

QString LogUploadEntries::composeDeviceInfoString(const QString& phone) {
    return QStringLiteral("Phone:%1, SystemName:%2, SystemVersion:%3, AppVersion:%4")
        .arg(phone, QSysInfo::productType(), DeviceInfo::systemVersion(), BundleInfo::shortVersion());
}

QVariantMap LogUploadEntries::composeDeviceInfoDic(const QString& phone) {
    return {{"Count", phone},
            {"SystemName", QSysInfo::productType()},
            {"SystemVersion", DeviceInfo::systemVersion()},
            {"AppVersion", BundleInfo::shortVersion()},
            {"OperateType", kDeviceType}};
}

// Gives one map, not a list. The ids go in as numbers, while the other fields are texts.
QVariantMap LogUploadEntries::composeDeviceInfoArray(const Account& account, const QDateTime& now) {
    QVariantMap entry = ownEntry(kDeviceType, composeDeviceInfoString(account.phone), now);
    entry.insert("uid", account.userId);
    entry.insert("did", account.dealerId);
    return entry;
}

QVariantList LogUploadEntries::composeOfflineQueueInfoArray(const QList<ContactInfoData>& records,
                                                            const QDateTime& now) {
    QVariantList entries;
    for (const ContactInfoData& record : records) {
        QJsonObject properties = record.toJson();
        for (const auto& field : ContactInfoData::keyMap()) {
            // toJson may leave out fields without a value; filling them from keyMap gives each
            // record the same set of keys.
            if (!properties.contains(field.name())) {
                properties.insert(field.name(), QJsonValue::Null);
            }
        }
        const QString info = QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Indented));
        entries.append(ownEntry(kWaitingRecordType, info, now));
    }
    return entries;
}

QVariantMap LogUploadEntries::composeUploadObject(const Account& account, const QVariantList& data) {
    return {{"_appId", QStringLiteral("dealer")}, {"sid", account.userId}, {"did", account.dealerId}, {"data", data}};
}

// Keeps the order, and the last group takes the rest: 250 entries at size 100 give groups of 100,
// 100 and 50. No entries give no groups. The size must be above 0, or the loop would not advance.
QList<QVariantList> LogUploadEntries::groups(const QVariantList& entries, int size) {
    QList<QVariantList> grouped;
    for (qsizetype start = 0; start < entries.size(); start += size) {
        grouped.append(entries.mid(start, size));
    }
    return grouped;
}

QVariantList LogUploadEntries::composeEntries(const LogFiles& files, const Account& account,
                                             const QList<ContactInfoData>& waiting, const QDateTime& now) {
    // The day range follows the date of `now` in its own time zone, not the UTC day used in file
    // names.
    QVariantList entries = composeLogsArray(files, now.date());
    // This entry is added even when there are no log lines and no queued records, so the result is
    // never empty and groups gives Logger at least one group to send.
    entries.append(composeDeviceInfoArray(account, now));
    entries.append(composeOfflineQueueInfoArray(waiting, now));
    return entries;
}


// The "zzz" writes milliseconds with three digits, as in "2015-06-01 09:05:03.007". The colons in
// this text are the reason LogLine::parse treats "logtime" apart.
QString LogUploadEntries::logTime(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
