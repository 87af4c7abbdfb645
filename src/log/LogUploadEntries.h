#pragma once

#include "data/store/ContactInfoData.h"
#include "log/LogFiles.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>
#include <QVariantMap>

// The entries a log upload sends, in their order: the lines of the log files in range, one
// entry describing the device and the user, one per contact record still waiting in the
// offline queue; cut into groups of at most 100. Reading the files is disk work: build the
// entries off the main thread.
class LogUploadEntries {
public:
    static constexpr int kGroupSize = 100;

    // Who the upload is for, taken once when it starts.
    struct Account {
        qint64 userId = 0;
        qint64 dealerId = 0;
        QString phone;
    };

    // One entry per line that gives a pair, file by file in listing order; a file that is not
    // valid UTF-8 gives none.
    static QVariantList composeLogsArray(const LogFiles& files, const QDate& today);
    static QVariantMap composeDeviceInfoArray(const Account& account, const QDateTime& now);
    static QString composeDeviceInfoString(const QString& phone);
    // The device description as its own record: "Count" (the phone), "SystemName",
    // "SystemVersion", "AppVersion" and "OperateType" "6".
    static QVariantMap composeDeviceInfoDic(const QString& phone);
    // The text of every log file in range, file after file in listing order; a file that is
    // not valid UTF-8 adds nothing.
    static QString composeLogsString(const LogFiles& files, const QDate& today);
    // Each record's properties, absent ones as null, as pretty-printed JSON in "info".
    static QVariantList composeOfflineQueueInfoArray(const QList<ContactInfoData>& records, const QDateTime& now);

    // The request that sends `data` (a group, or every entry) under the account.
    static QVariantMap composeUploadObject(const Account& account, const QVariantList& data);

    static QList<QVariantList> groups(const QVariantList& entries, int size = kGroupSize);

    // Every entry of an upload: lines, device entry and queue entries.
    static QVariantList composeEntries(const LogFiles& files, const Account& account,
                                       const QList<ContactInfoData>& waiting, const QDateTime& now);

    // "yyyy-MM-dd HH:mm:ss.SSS" of `moment` in its own time zone.
    static QString logTime(const QDateTime& moment);
};
