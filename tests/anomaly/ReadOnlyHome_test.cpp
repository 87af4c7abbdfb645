/*
 * Checks what the local stores do when the signed-in user's folder refuses new files, before
 * sign-in in one test and after it in the other. The fixture sets up a session and its folder, and
 * each test then locks that folder through a scoped ReadOnlyFolder, whose destructor gives write
 * access back at the closing brace. The database helpers are shared instances that outlive a test,
 * so opening and closing them in the right order matters. Results are read from return values, row
 * counts and the list of scheduled notifications.
 */
#include "anomaly/ReadOnlyFolder.h"
#include "calendar/CalendarEventData.h"
#include "calendar/NoticeOffset.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/TraceDB.h"
#include "platform/services/LocalNotificationService.h"

#include <gtest/gtest.h>

namespace {

// One number serves as customer id and both times, so call(100) and call(200) differ in customer
// as well as in moment.
ContactInfoData call(qint64 time) {
    ContactInfoData record;
    record.sid = 7;
    record.cid = time;
    record.time = time;
    record.contacttime = time;
    record.name = QStringLiteral("北辰客户");
    record.phone = QStringLiteral("13900000001");
    return record;
}

TraceDetailEntity note(qint64 time) {
    TraceDetailEntity note;
    note.salesID = 7;
    note.customerID = time;
    note.time = time;
    note.content = QStringLiteral("试驾回访");
    return note;
}

// Reminders built here differ only in clientID. The notice time is computed from the event time
// and the offset text, and timeYMD keeps the first ten characters, "2099-03-01".
CalendarEventData reminder(qint64 clientID) {
    CalendarEventData event;
    event.sellerID = 7;
    event.clientID = clientID;
    event.name = QStringLiteral("凌云客户");
    event.event = QStringLiteral("试驾");
    event.time = QStringLiteral("2099-03-01 10:00");
    event.timeoffset = QStringLiteral("提前1小时");
    event.timefinal = NoticeOffset::finalTime(NoticeOffset::dateOfMinuteText(event.time), event.timeoffset);
    event.timeYMD = event.time.left(10);
    return event;
}

CustomerBookEntity customer(qint64 cid) {
    CustomerBookEntity entry;
    entry.cid = cid;
    entry.name = QStringLiteral("华岳客户");
    return entry;
}

// A salesperson signed in on this device: the session and the per-user folder.
class ReadOnlyHome : public testing::Test {
protected:
    void SetUp() override {
        MUserInfo user;
        user.userId = 7;
        user.userPhone = QStringLiteral("13800000007");
        UserInfo::setUser(user);
        UserDefaultOperation::saveUserToken(QStringLiteral("session-7"));
        // The folder has to exist before a test locks it, and the call takes no user, so the user
        // is set first.
        ASSERT_TRUE(UserInfo::createUserDirectory());
    }
    // Without this, the shared helpers would carry open files into the next test.
    void TearDown() override {
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }
    static bool openDatabases() {
        // Both results are stored before they are combined: a direct && would skip the customer
        // book when the first open fails.
        const bool records = DBHelper::sharedInstance()->Open(UserInfo::UserDirectory());
        const bool book = DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory());
        return records && book;
    }
};

TEST_F(ReadOnlyHome, SigningInOnAFolderThatTakesNoFileOpensNothingAndEveryWriteFails) {
    {
        ReadOnlyFolder locked(UserInfo::UserDirectory());
        // The skip returns from the test, which still destroys `locked` and so restores the
        // folder.
        if (!locked.holds())
            GTEST_SKIP() << "this file system lets the superuser write into any folder";
        // False proves only that one of the two failed to open; the writes below test each helper
        // separately.
        EXPECT_FALSE(openDatabases());
        EXPECT_EQ(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(call(100)), -1);
        EXPECT_EQ(DBHelper::sharedInstance()->traceDB()->insertData(note(100)), -1);
        EXPECT_EQ(DBHelper::sharedInstance()->calendarQueueDB()->addEventAndNotify(reminder(1)), -1);
        EXPECT_FALSE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->addCustomerList({customer(1)}));
        // A reminder that could not be stored must not leave a notification behind.
        EXPECT_TRUE(LocalNotificationService::sharedInstance().scheduledLocalNotifications().isEmpty());
    }
    // Once the folder takes files again, the next sign-in opens both files.
    EXPECT_TRUE(openDatabases());
    EXPECT_GE(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(call(100)), 0);
}

// The files keep their write-ahead log beside them while they are open: in a folder made
// read-only after the sign-in, which takes no new file, what is written still lands in the log,
// and what was stored before stays; both are there once the files are opened again.
TEST_F(ReadOnlyHome, AFolderMadeReadOnlyAfterSignInKeepsWhatIsStoredAndWhatIsWrittenThen) {
    ASSERT_TRUE(openDatabases());
    // The stores are fetched while the folder is writable and used again under the lock, so the
    // writes there go through files already open.
    const auto contacts = DBHelper::sharedInstance()->contactQueueDB();
    const auto notes = DBHelper::sharedInstance()->traceDB();
    const auto reminders = DBHelper::sharedInstance()->calendarQueueDB();
    const auto book = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    ASSERT_GE(contacts->insertContactData(call(100)), 0);
    ASSERT_GE(notes->insertData(note(100)), 0);
    ASSERT_GE(reminders->addEventAndNotify(reminder(1)), 0);
    ASSERT_TRUE(book->addCustomerList({customer(1)}));
    {
        ReadOnlyFolder locked(UserInfo::UserDirectory());
        if (!locked.holds())
            GTEST_SKIP() << "this file system lets the superuser write into any folder";
        EXPECT_GE(contacts->insertContactData(call(200)), 0);
        EXPECT_GE(notes->insertData(note(200)), 0);
        EXPECT_GE(reminders->addEventAndNotify(reminder(2)), 0);
        EXPECT_TRUE(book->writeDownloadedChanges(true, {customer(2), customer(3)}, {}));

        EXPECT_EQ(contacts->getAllContactData().size(), 2);
        EXPECT_EQ(notes->getAllData().size(), 2);
        EXPECT_EQ(reminders->getAllEvent().size(), 2);
        EXPECT_EQ(LocalNotificationService::sharedInstance().scheduledLocalNotifications().size(), 2);
        // Customer 1 was stored earlier, yet the count is 2 and not 3: with true, the downloaded
        // list replaces the book, leaving customers 2 and 3.
        EXPECT_EQ(book->getCustomerCount(), 2);
    }
    // Closing and reopening makes the counts below come from the files, not from the connections
    // that wrote the rows. The lock has ended by now.
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    ASSERT_TRUE(openDatabases());
    EXPECT_EQ(DBHelper::sharedInstance()->contactQueueDB()->getAllContactData().size(), 2);
    EXPECT_EQ(DBHelper::sharedInstance()->traceDB()->getAllData().size(), 2);
    EXPECT_EQ(DBHelper::sharedInstance()->calendarQueueDB()->getAllEvent().size(), 2);
    EXPECT_EQ(DBHelperCustomerBook::sharedInstance()->customerBookDB()->getCustomerCount(), 2);
}

} // namespace
