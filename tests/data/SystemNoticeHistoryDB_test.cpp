/*
 * Writes notices through the store, then reads rksDB.db over a second connection, so the stored
 * form is checked apart from the store's own answers. A notice's time is cut to its first ten
 * digits on the way in, and a missing time becomes NULL.
 */
#include "UserDatabasesFixture.h"

#include "data/store/SystemNoticeHistoryDB.h"

#include <SQLiteCpp/Statement.h>

namespace {

class SystemNoticeHistoryDBTest : public UserDatabasesFixture {
protected:
    std::shared_ptr<SystemNoticeHistoryDB> store() { return DBHelper::sharedInstance()->systemNoticeDB(); }
};

struct StoredNotice {
    qint64 aid;
    QString title;
    std::optional<qint64> time;
    std::optional<std::string> storedTime; // the time column, nothing for NULL
};

TEST_F(SystemNoticeHistoryDBTest, ANoticeIsStoredWithTheSecondsOfItsTime) {
    // The last id is 2^53 + 1: a trip through a double would turn 9007199254740993 into
    // 9007199254740992 and fail the aid check.
    const std::vector<StoredNotice> cases{
        {5, "放假通知", 1433124000123, "1433124000"}, // 13 digits of milliseconds: the seconds
        {6, "", 123456789, "123456789"},            // fewer than 10 digits: all of them
        {7, "", std::nullopt, std::nullopt},        // known only by its id (a push message)
        {9007199254740993, "big", 1, "1"},          // 64-bit notice ids
    };
    for (const StoredNotice& notice : cases) {
        EXPECT_TRUE(store()->addEvent(notice.aid, notice.title, notice.time));
    }
    SQLite::Database rks = rawConnection("rksDB.db");
    // Ordering by id returns the rows as they were inserted, so each step lines up with the next
    // case.
    SQLite::Statement rows(rks, "select aid, title, time from SystemNoticeHistoryDB order by id");
    for (const StoredNotice& notice : cases) {
        ASSERT_TRUE(rows.executeStep());
        EXPECT_EQ(rows.getColumn(0).getInt64(), notice.aid);
        EXPECT_EQ(QString::fromStdString(rows.getColumn(1).getString()), notice.title);
        if (notice.storedTime) {
            EXPECT_EQ(rows.getColumn(2).getString(), *notice.storedTime);
        } else {
            EXPECT_TRUE(rows.getColumn(2).isNull());
        }
        EXPECT_TRUE(store()->isHaveEvent(notice.aid)) << notice.aid;
    }
}

TEST_F(SystemNoticeHistoryDBTest, ANoticeSeenThreeTimesHasThreeRowsAndUnseenOnesAreNotSeen) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(store()->addEvent(5, "t", 1433124000000));
    }
    SQLite::Database rks = rawConnection("rksDB.db");
    // Repeats are not merged on aid: three calls leave three rows, and isHaveEvent needs just one.
    EXPECT_EQ(rks.execAndGet("select count(*) from SystemNoticeHistoryDB where aid = 5").getInt(), 3);
    EXPECT_TRUE(store()->isHaveEvent(5));
    EXPECT_FALSE(store()->isHaveEvent(4));
}

TEST_F(SystemNoticeHistoryDBTest, AfterCloseNothingIsRecordedAndNothingClaimed) {
    // The pointer taken before closeAll keeps the object usable afterwards, so both calls reach a
    // closed store and must answer false.
    const std::shared_ptr<SystemNoticeHistoryDB> kept = store();
    closeAll();
    EXPECT_FALSE(kept->addEvent(5, "t", 1));
    EXPECT_FALSE(kept->isHaveEvent(5));
}

} // namespace
