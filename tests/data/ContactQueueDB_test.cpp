/*
 * Exercises the queue of contact records made offline: storing them, reading them back newest
 * first, deleting them by row id or by time, and using the store after the user's databases are
 * closed. The tests take the store from DBHelper through queue() and build records with
 * offlineCall. The row id that an insert returns is what ties a record to its row, since the
 * stored time is the contact time and several records may share it. Calls without a callback
 * answer directly; those given a receiver and a callback answer later, so their tests wait.
 */
#include "UserDatabasesFixture.h"

#include "data/store/ContactQueueDB.h"
#include "support/WaitFor.h"

#include <QThreadPool>

namespace {

// A call made offline for a customer the salesperson never gave an alias.
ContactInfoData offlineCall(qint64 cid, qint64 contacttime) {
    ContactInfoData record;
    record.contactsource = 1;
    record.sid = 77;
    record.cid = cid;
    // Five seconds before the contact time, so a test can tell which of the two was stored: for
    // 1433124000 this is 1433123995.
    record.time = contacttime - 5;
    record.contacttype = 1;
    record.name = QStringLiteral("张三");
    record.phone = QStringLiteral("13900001234");
    record.marklevel = QStringLiteral("H级");
    record.forecastlevel = QStringLiteral("A级");
    record.tracestate = QStringLiteral("跟进中");
    record.contacttime = contacttime;
    record.lastupdatetime = 1433120000;
    record.isnewclient = 0;
    return record;
}

class ContactQueueDBTest : public UserDatabasesFixture {
protected:
    // Asked of the helper on each call and not cached, so a test that closes the databases and
    // opens a user again gets the reopened store.
    std::shared_ptr<ContactQueueDB> queue() { return DBHelper::sharedInstance()->contactQueueDB(); }
};

TEST_F(ContactQueueDBTest, ARecordWithEmptyFieldsIsQueuedAndReadBackUnderItsContactTime) {
    const ContactInfoData made = offlineCall(42, 1433124000);
    const qint64 rowID = queue()->insertContactData(made);
    ASSERT_GT(rowID, 0);

    const ContactQueueDB::Records all = queue()->getAllContactData();
    ASSERT_EQ(all.size(), 1);
    const ContactInfoData& read = all.first();
    EXPECT_EQ(read.ID, rowID);
    EXPECT_TRUE(read.noUploaded);
    EXPECT_EQ(read.time, 1433124000); // the contact time, not the record's own time
    EXPECT_EQ(read.contacttime, 1433124000);
    EXPECT_EQ(read.sid, 77);
    EXPECT_EQ(read.cid, 42);
    EXPECT_EQ(read.contacttype, 1);
    EXPECT_EQ(read.contactsource, 1);
    EXPECT_EQ(read.errorcode, 0); // never set: stored as nothing, read as 0
    // Labels come back from columns declared as integer; unset texts come back empty.
    const struct {
        const char* field;
        QString read;
        const char* expected;
    } texts[] = {
        {"name", read.name, "张三"},
        {"alias", read.alias, ""},
        {"telphone", read.telphone, ""},
        {"specname", read.specname, ""},
        {"lasttracerecord", read.lasttracerecord, ""},
        {"mobilelocation", read.mobilelocation, ""},
        {"marklevel", read.marklevel, "H级"},
        {"forecastlevel", read.forecastlevel, "A级"},
        {"tracestate", read.tracestate, "跟进中"},
    };
    for (const auto& text : texts)
        EXPECT_EQ(text.read, QString::fromUtf8(text.expected)) << text.field;
    EXPECT_EQ(read.lastupdatetime, 1433120000);
}

TEST_F(ContactQueueDBTest, AnUnsetRecordReadsMinusOneForItsIdsAndTime) {
    const ContactInfoData unset;
    EXPECT_EQ(unset.sid, -1);
    EXPECT_EQ(unset.cid, -1);
    EXPECT_EQ(unset.time, -1);
    EXPECT_EQ(unset.telphone, "");
}

// Both rows hold the same cid and time, so a delete that matched on time could not tell them
// apart. The record read back carries its row id, and that has to decide. The test compares ids
// because it leaves open which of the two is listed first.
TEST_F(ContactQueueDBTest, DeletingOneOfTwoRecordsOfTheSameSecondKeepsTheOther) {
    ContactInfoData first = offlineCall(42, 1433124000);
    ContactInfoData second = offlineCall(42, 1433124000);
    second.contacttype = 2;
    ASSERT_GT(queue()->insertContactData(first), 0);
    ASSERT_GT(queue()->insertContactData(second), 0);

    const ContactQueueDB::Records waiting = queue()->getAllContactData();
    ASSERT_EQ(waiting.size(), 2);
    ASSERT_TRUE(queue()->deleteContactDataWith(waiting.first()));
    const ContactQueueDB::Records left = queue()->getAllContactData();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().ID, waiting.last().ID);
}

TEST_F(ContactQueueDBTest, DeletingByRowIdRemovesThatRowAloneEvenAmongRecordsOfItsSecond) {
    const qint64 first = queue()->insertContactData(offlineCall(42, 1433124000));
    const qint64 second = queue()->insertContactData(offlineCall(42, 1433124000));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(queue()->deleteContactData(first));
    EXPECT_EQ(valuesOf(queue()->getAllContactData(), &ContactInfoData::ID),
              (QList<std::optional<qint64>>{second}));
    EXPECT_TRUE(queue()->deleteContactData(first)); // no such row: ran, changed nothing

    bool deleted = false;
    QObject receiver;
    // receiver is the object the answer is tied to, so it has to live until the wait below ends.
    queue()->deleteContactData(second, &receiver, [&](bool ran) { deleted = ran; });
    ASSERT_TRUE(waitFor([&] { return deleted; }));
    EXPECT_FALSE(queue()->isHaveData());
}

TEST_F(ContactQueueDBTest, ARecordWithoutItsRowIdIsDeletedByItsTime) {
    ASSERT_GT(queue()->insertContactData(offlineCall(1, 100)), 0);
    ASSERT_GT(queue()->insertContactData(offlineCall(2, 200)), 0);
    // Only time is set and ID stays empty, which makes the delete go by the time. The value is the
    // contact time 100, since the record's own time of 95 was not stored.
    ContactInfoData byTime;
    byTime.time = 100;
    ASSERT_TRUE(queue()->deleteContactDataWith(byTime));
    EXPECT_EQ(valuesOf(queue()->getAllContactData(), &ContactInfoData::time), (QList<qint64>{200}));
}

TEST_F(ContactQueueDBTest, ReadsAreNewestFirstAndPerCustomer) {
    EXPECT_FALSE(queue()->isHaveData());
    // Inserted as 100, 300, 200, so neither the insertion order nor its reverse gives the expected
    // 300, 200, 100.
    ASSERT_GT(queue()->insertContactData(offlineCall(1, 100)), 0);
    ASSERT_GT(queue()->insertContactData(offlineCall(2, 300)), 0);
    ASSERT_GT(queue()->insertContactData(offlineCall(1, 200)), 0);
    EXPECT_TRUE(queue()->isHaveData());
    EXPECT_EQ(valuesOf(queue()->getAllContactData(), &ContactInfoData::time), (QList<qint64>{300, 200, 100}));
    EXPECT_EQ(valuesOf(queue()->getAllContactDataByCid(1), &ContactInfoData::time),
              (QList<qint64>{200, 100}));
    EXPECT_TRUE(queue()->getAllContactDataByCid(3).isEmpty());
}

TEST_F(ContactQueueDBTest, AfterCloseEveryOperationAnswersNothing) {
    ASSERT_GT(queue()->insertContactData(offlineCall(1, 100)), 0);
    // Holding the pointer keeps the store object alive past closeAll, so the calls below reach a
    // store whose database is closed.
    const std::shared_ptr<ContactQueueDB> kept = queue();
    closeAll();
    EXPECT_EQ(kept->insertContactData(offlineCall(1, 200)), -1);
    EXPECT_FALSE(kept->deleteContactDataWith(offlineCall(1, 100)));
    EXPECT_FALSE(kept->deleteContactData(1));
    EXPECT_TRUE(kept->getAllContactData().isEmpty());
    EXPECT_TRUE(kept->getAllContactDataByCid(1).isEmpty());
    EXPECT_FALSE(kept->isHaveData());
    std::optional<qint64> asyncInsert;
    QObject receiver;
    kept->insertContactData(offlineCall(1, 300), &receiver, [&](qint64 rowID) { asyncInsert = rowID; });
    ASSERT_TRUE(waitFor([&] { return asyncInsert.has_value(); }));
    EXPECT_EQ(*asyncInsert, -1);

    openUser("13800000000"); // the waiting record is still there for the same user
    // Just the first record is found: the inserts of 200 and 300 made while closed were refused,
    // not saved up for the next opening.
    EXPECT_EQ(valuesOf(queue()->getAllContactData(), &ContactInfoData::time), (QList<qint64>{100}));
}

TEST_F(ContactQueueDBTest, RecordsQueuedFromTheMainThreadAndThePoolAreAllKept) {
    constexpr int perSide = 100;
    QObject receiver;
    // A plain int is enough only while these callbacks and the reads of it stay on one thread;
    // poolInserted is raised by several workers at once and so is atomic.
    int mainInserted = 0;
    for (int i = 0; i < perSide; ++i) {
        queue()->insertContactData(offlineCall(1, 1000 + i), &receiver,
                                   [&](qint64 rowID) { mainInserted += rowID > 0 ? 1 : 0; });
    }
    std::atomic<int> poolInserted{0};
    for (int i = 0; i < perSide; ++i) {
        QThreadPool::globalInstance()->start([this, i, &poolInserted] {
            poolInserted += queue()->insertContactData(offlineCall(2, 2000 + i)) > 0 ? 1 : 0;
        });
    }
    // The tasks refer to poolInserted and to the fixture, so they have to be finished before the
    // test returns.
    QThreadPool::globalInstance()->waitForDone();
    // An insert that fails is not counted, so this wait succeeds only if all 100 records went in.
    ASSERT_TRUE(waitFor([&] { return mainInserted == perSide; }));
    EXPECT_EQ(poolInserted, perSide);
    EXPECT_EQ(queue()->getAllContactData().size(), 2 * perSide);
}

} // namespace
