/*
 * Checks that a write to a full SQLite database fails as a whole and leaves stored data, pending
 * notifications and the download time untouched. Each test first stores something small, then caps
 * the database at its present size, tries an oversized write through the real store, upload worker
 * or download manager, and reads the state back. Three of the tests then lift the cap and repeat
 * the same write, which shows that the failure left nothing behind to block it. The cap must come
 * after the first writes, since it is taken from the page count at that moment.
 */
#include "calendar/CalendarEventData.h"
#include "calendar/NoticeOffset.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/CustomerDownloadManager.h"
#include "platform/services/LocalNotificationService.h"
#include "support/RecordingAlertPresenter.h"
#include "sync/RecordingDownloadDelegate.h"
#include "sync/SyncFixture.h"

namespace {

constexpr int kBookSize = 300; // 30 demo customers and 270 generated ones
// Each of these characters takes three bytes in UTF-8, so the text is about 12000 bytes. That is
// more than a default 4096-byte page holds, so storing it needs new pages, while a short text
// could still fit into free space of an existing one.
const QString kLong = QString(4000, QChar(u'岳'));

// The file may grow by no page more, as on a full disk: SQLite answers SQLITE_FULL to any
// write that needs one. `room` gives the space back.
void fillUp(const std::shared_ptr<DatabaseQueue>& queue) {
    ASSERT_TRUE(queue->inDatabase([](SQLite::Database& database) {
        // The limit is the current size, so pages already in the file stay writable and only
        // growth is refused. SQLite keeps this limit per connection, not in the file, so reopening
        // the database would lose it.
        const qint64 pages = database.execAndGet("PRAGMA page_count").getInt64();
        database.exec("PRAGMA max_page_count = " + std::to_string(pages));
    }));
}

void room(const std::shared_ptr<DatabaseQueue>& queue) {
    ASSERT_TRUE(queue->inDatabase(
        [](SQLite::Database& database) { database.exec("PRAGMA max_page_count = 1073741823"); }));
}

// The time also serves as the customer id, so calls with different times belong to different
// customers and a test can recognise a record by its time alone.
ContactInfoData call(qint64 time, const QString& name = QStringLiteral("星驰客户")) {
    ContactInfoData record;
    record.sid = 7;
    record.cid = time;
    record.time = time;
    record.contacttime = time;
    record.name = name;
    record.phone = QStringLiteral("13900000001");
    return record;
}

TraceDetailEntity note(qint64 time, const QString& content = QStringLiteral("试驾回访")) {
    TraceDetailEntity note;
    note.salesID = 7;
    note.customerID = time;
    note.time = time;
    note.content = content;
    return note;
}

CalendarEventData reminder(qint64 clientID, const QString& text = QStringLiteral("试驾")) {
    CalendarEventData event;
    event.sellerID = 7;
    event.clientID = clientID;
    event.name = QStringLiteral("凌云客户");
    event.event = text;
    // A date far ahead keeps the notification pending while the tests count it.
    event.time = QStringLiteral("2099-03-01 10:00");
    event.timeoffset = QStringLiteral("提前1小时");
    // Derived from the two fields above, so it has to be set after them.
    event.timefinal = NoticeOffset::finalTime(NoticeOffset::dateOfMinuteText(event.time), event.timeoffset);
    // The first ten characters are the day: "2099-03-01 10:00" gives "2099-03-01".
    event.timeYMD = event.time.left(10);
    return event;
}

// Keeps the order the store returns, without sorting, so the comparisons also check that the
// newest record comes first.
QList<qint64> contactTimes() {
    QList<qint64> times;
    for (const ContactInfoData& record : DBHelper::sharedInstance()->contactQueueDB()->getAllContactData())
        times.append(record.time);
    return times;
}

QList<qint64> noteTimes() {
    QList<qint64> times;
    for (const TraceDetailEntity& stored : DBHelper::sharedInstance()->traceDB()->getAllData())
        times.append(stored.time);
    return times;
}

// A signed-in salesperson whose database has no room left for what comes next.
class FullDatabase : public SyncFixture {
protected:
    FullDatabase() : SyncFixture(FakeData::generated(kBookSize - 30)) {}

    // Calls, notes and reminders share this database, while the customer book has its own. Filling
    // one leaves the other free to grow.
    static std::shared_ptr<DatabaseQueue> records() { return DBHelper::sharedInstance()->database(); }
    static std::shared_ptr<DatabaseQueue> book() { return DBHelperCustomerBook::sharedInstance()->database(); }
};

TEST_F(FullDatabase, AQueuedRecordThatFindsNoRoomFailsAndLeavesTheQueueAsItWas) {
    const auto contacts = DBHelper::sharedInstance()->contactQueueDB();
    const auto notes = DBHelper::sharedInstance()->traceDB();
    for (qint64 time : {100, 200}) {
        ASSERT_GE(contacts->insertContactData(call(time)), 0);
        ASSERT_GE(notes->insertData(note(time)), 0);
    }
    fillUp(records());

    EXPECT_EQ(contacts->insertContactData(call(300, kLong)), -1);
    EXPECT_EQ(notes->insertData(note(300, kLong)), -1);
    EXPECT_EQ(contactTimes(), (QList<qint64>{200, 100}));
    EXPECT_EQ(noteTimes(), (QList<qint64>{200, 100}));

    room(records());
    EXPECT_GE(contacts->insertContactData(call(300, kLong)), 0);
    EXPECT_GE(notes->insertData(note(300, kLong)), 0);
    // Time 300 appears once, so the refused insert left no partial row.
    EXPECT_EQ(contactTimes(), (QList<qint64>{300, 200, 100}));
    EXPECT_EQ(noteTimes(), (QList<qint64>{300, 200, 100}));
}

TEST_F(FullDatabase, TheSalespersonHearsAtOnceThatACallCouldNotBeKept) {
    const auto alerts = RecordingAlertPresenter::install();
    // No upload can succeed, so the earlier call cannot leave the queue by being delivered.
    server.setFault("handleorder", FakeFault::dropConnection());
    ASSERT_GE(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(call(100)), 0);
    fillUp(records());
    AsynQueueManagerStrategyA worker;

    CustomerBookEntity entry;
    // Matches the record's customer id, as call(300) sets cid to 300.
    entry.cid = 300;
    worker.uploadContactInfoRightNow(call(300, kLong), entry);
    ASSERT_TRUE(waitFor([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(alerts->shown.first().alert.message, "联系记录保存失败");
    EXPECT_EQ(contactTimes(), QList<qint64>{100});
    alerts->tap(0, 0);
    AlertPresenter::setCurrent(nullptr);
}

TEST_F(FullDatabase, AReminderThatFindsNoRoomFailsAndSchedulesNothing) {
    const auto reminders = DBHelper::sharedInstance()->calendarQueueDB();
    LocalNotificationService& notifications = LocalNotificationService::sharedInstance();
    const qint64 kept = reminders->addEventAndNotify(reminder(1));
    ASSERT_GE(kept, 0);
    fillUp(records());

    EXPECT_EQ(reminders->addEventAndNotify(reminder(2, kLong)), -1);
    ASSERT_EQ(reminders->getAllEvent().size(), 1);
    // The id shows that the surviving row is the first reminder, not the second in its place.
    EXPECT_EQ(reminders->getAllEvent().first().ID, kept);
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 1);

    room(records());
    EXPECT_GE(reminders->addEventAndNotify(reminder(2, kLong)), 0);
    EXPECT_EQ(reminders->getAllEvent().size(), 2);
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 2);
}

TEST_F(FullDatabase, ADownloadWhoseWriteFindsNoRoomFailsAndKeepsTheBookAndItsTime) {
    const auto store = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    CustomerBookEntity earlier;
    earlier.cid = 999999;
    earlier.name = QStringLiteral("华岳客户");
    ASSERT_TRUE(store->addCustomerList({earlier}));
    fillUp(book());
    // Declared before the manager, which is given its address, so it is destroyed after it.
    RecordingDownloadDelegate delegate;
    CustomerDownloadManager manager;
    manager.addTarget(&delegate);

    manager.downloadCustomerBook(false);
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events.last(), "failed failed");
    ASSERT_EQ(store->getCustomerCount(), 1) << "the book before the download is all there";
    EXPECT_EQ(store->customerForCId(999999)->name, "华岳客户");
    EXPECT_FALSE(UserInfo::isCustomerBookHadDownload()) << "no time stored for a book not written";

    room(book());
    // Without this the events of the failed run could satisfy the next wait at once.
    delegate.events.clear();
    manager.downloadCustomerBook(false);
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events.last(), "finish");
    // The count is 300, not 301: a successful download replaces the book, so the earlier customer
    // 999999 is gone.
    EXPECT_EQ(store->getCustomerCount(), kBookSize);
    EXPECT_TRUE(UserInfo::isCustomerBookHadDownload());
}

} // namespace
