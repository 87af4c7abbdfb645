/*
 * Checks how the content of a log upload is put together before anything is sent. composeEntries()
 * joins the log lines, one device entry and one entry per waiting contact record, groups() cuts
 * that list into pieces of at most a hundred, and composeUploadObject() wraps a piece with the
 * account's ids. The tests with the fixture use a real queue database and log folder; the others
 * work on plain values.
 */
#include "data/UserDatabasesFixture.h"

#include "data/store/ContactQueueDB.h"
#include "platform/foundation/Clock.h"
#include "log/LogUploadEntries.h"
#include "log/Logger.h"
#include "util/DeviceInfo.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Passed in rather than read from a clock. The entries below show 10:11:12.123, the wall time of
// this zone, not 02:11:12 UTC.
const QDateTime kNow(QDate(2015, 6, 1), QTime(10, 11, 12, 123), QTimeZone("Asia/Shanghai"));

// Every entry carries its own index, so a lost, doubled or swapped entry shows up when the groups
// are joined again.
QVariantList numbered(int count) {
    QVariantList entries;
    for (int i = 0; i < count; ++i) {
        entries.append(QVariantMap{{"remark", QString::number(i)}});
    }
    return entries;
}

} // namespace

TEST(LogUploadGroups, EntriesAreCutIntoGroupsOfAHundredInOrder) {
    struct Case {
        int entries;
        QList<int> sizes;
    };
    // The cases sit around the limit: 100 entries fill one group without adding an empty second
    // one, and 101 leave a group of one.
    const QList<Case> cases{{1, {1}}, {99, {99}}, {100, {100}}, {101, {100, 1}}, {200, {100, 100}}, {250, {100, 100, 50}}};
    for (const Case& c : cases) {
        const QList<QVariantList> groups = LogUploadEntries::groups(numbered(c.entries));
        QList<int> sizes;
        QVariantList joined;
        for (const QVariantList& group : groups) {
            sizes.append(int(group.size()));
            // Appending a list to a QVariantList concatenates it instead of nesting it, so the
            // result can be compared with the uncut input.
            joined.append(group);
        }
        EXPECT_EQ(sizes, c.sizes) << c.entries;
        EXPECT_EQ(joined, numbered(c.entries)) << c.entries;
    }
}

using LogUploadCompose = UserDatabasesFixture;

TEST_F(LogUploadCompose, AnEmptyFolderGivesOneGroupWithTheDeviceEntryAndOneEntryPerWaitingRecord) {
    ContactInfoData call;
    call.sid = 1001;
    call.cid = 42;
    call.time = 1433124000;
    call.contacttype = 1;
    call.name = QStringLiteral("柯明远");
    call.contacttime = 1433124000;
    // This call took place 4000 seconds earlier and is inserted first, so reading the queue in
    // order of insertion would give 43 before 42 and fail the check of the ids.
    ContactInfoData older = call;
    older.cid = 43;
    older.contacttime = 1433120000;
    const auto queue = DBHelper::sharedInstance()->contactQueueDB();
    ASSERT_GT(queue->insertContactData(older), 0);
    ASSERT_GT(queue->insertContactData(call), 0);

    const LogUploadEntries::Account account{1001, 88, "13800138000"};
    const QList<QVariantList> groups = LogUploadEntries::groups(
        LogUploadEntries::composeEntries(Logger::logFiles(), account, queue->getAllContactData(), kNow));
    ASSERT_EQ(groups.size(), 1);
    const QVariantList& entries = groups.first();
    // One device entry and two waiting records; the empty log folder adds nothing.
    ASSERT_EQ(entries.size(), 3);

    const QVariantMap device = entries.at(0).toMap();
    EXPECT_EQ(device.value("operatetype"), "6");
    EXPECT_EQ(device.value("logtime"), "2015-06-01 10:11:12.123");
    EXPECT_EQ(device.value("uid"), qint64(1001));
    EXPECT_EQ(device.value("did"), qint64(88));
    EXPECT_TRUE(device.value("info").toString().startsWith("Phone:13800138000, SystemName:"));
    // The keys have to be present with an empty text: a missing key gives an invalid QVariant,
    // which does not equal one holding a QString.
    for (const char* empty : {"nettype", "remark", "source"}) {
        EXPECT_EQ(device.value(empty), QString()) << empty;
    }

    QList<qint64> cids;
    for (int i = 1; i < 3; ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        EXPECT_EQ(entry.value("operatetype"), "7");
        EXPECT_EQ(entry.value("logtime"), "2015-06-01 10:11:12.123");
        const QString info = entry.value("info").toString();
        EXPECT_TRUE(info.contains("\n    \"")) << "pretty-printed";
        const QJsonObject properties = QJsonDocument::fromJson(info.toUtf8()).object();
        EXPECT_EQ(properties.value("name").toString(), QStringLiteral("柯明远"));
        cids.append(properties.value("cid").toInteger());
    }
    EXPECT_EQ(cids, (QList<qint64>{42, 43})) << "the queue's order, newest first";

    // This record goes in directly, without a trip through the database, so the fields never set
    // above are still absent. Each has to appear as a JSON null, which keeps the number of
    // properties equal to the size of the key map.
    const QVariantList unsaved = LogUploadEntries::composeOfflineQueueInfoArray({call}, kNow);
    const QJsonObject properties =
        QJsonDocument::fromJson(unsaved.first().toMap().value("info").toString().toUtf8()).object();
    EXPECT_TRUE(properties.contains("errorcode") && properties.value("errorcode").isNull()) << "absent values are null";
    EXPECT_EQ(properties.size(), qsizetype(ContactInfoData::keyMap().size()));
}

TEST_F(LogUploadCompose, AFileThatIsNotUtf8GivesNoEntries) {
    const LogFiles files = Logger::logFiles();
    ASSERT_TRUE(files.createDir());
    QFile broken(files.createFilePath("com.zelvaro.dealer 2015-06-01.log"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The bytes FF and FE never occur in valid UTF-8. They stand in one value only, yet the whole
    // file is left out, while the file of the day before is still read.
    broken.write("logtime:2015-06-01 10:00:00.000,operatetype:1,source:\xff\xfe,info:i,nettype:,remark:\n");
    broken.close();
    QFile good(files.createFilePath("com.zelvaro.dealer 2015-05-31.log"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    // The second line break leaves an empty line at the end, which must not become an entry.
    good.write("logtime:2015-05-31 10:00:00.000,operatetype:1,source:s,info:i,nettype:,remark:\n\n");
    good.close();

    const QVariantList entries = LogUploadEntries::composeLogsArray(files, QDate(2015, 6, 1));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().toMap().value("logtime"), "2015-05-31 10:00:00.000");
}

TEST(LogUploadRequest, TheDeviceRecordAndTheRequestOfAnUpload) {
    const QVariantMap device = LogUploadEntries::composeDeviceInfoDic("13800138000");
    // QVariantMap keeps its keys sorted, so they can be compared as a fixed list.
    EXPECT_EQ(device.keys(), (QStringList{"AppVersion", "Count", "OperateType", "SystemName", "SystemVersion"}));
    EXPECT_EQ(device.value("Count"), "13800138000");
    EXPECT_EQ(device.value("OperateType"), "6");
    EXPECT_EQ(device.value("SystemVersion"), DeviceInfo::systemVersion());

    const QVariantList data = numbered(2);
    // 4294967301 is 2^32 + 5, so an id squeezed into 32 bits would arrive as 5.
    const QVariantMap request = LogUploadEntries::composeUploadObject({4294967301, 88, "13800138000"}, data);
    EXPECT_EQ(request, (QVariantMap{{"_appId", "dealer"}, {"sid", qint64(4294967301)}, {"did", qint64(88)}, {"data", data}}));
}
