/*
 * Tests the local customer book: list writes that insert or update by cid, deletes, keyword
 * search, recent and grouped lists, and single-customer operations. The tests go through the store
 * that DBHelperCustomerBook hands out, and open a raw connection to the same database where they
 * need to see row keys, set up a NULL or make a write fail. The reminder mark on a listed customer
 * comes from a second database, rksDB.db, which addReminder fills directly. The closing and
 * threading tests require that a read sees whole writes or nothing, whichever thread it runs on.
 */
#include "UserDatabasesFixture.h"

#include "data/store/CustomerBookDB.h"
#include "platform/foundation/Clock.h"
#include "util/TransformHelpManager.h"
#include "support/WaitFor.h"

#include <QThread>
#include <QThreadPool>

#include <tuple>

#include <SQLiteCpp/Statement.h>

namespace {

// The phone is built from the cid padded to four digits, so cid 3 gives 13900000003 and each cid
// below 10000 has a number of its own. The full pinyin is part of the entry, so the search tests
// can match it; the short pinyin is left unset.
CustomerBookEntity customer(qint64 cid, const QString& name, qint64 contacttime = 0, const QString& alias = {}) {
    CustomerBookEntity entry;
    entry.cid = cid;
    entry.name = name;
    entry.alias = alias;
    entry.nameFullPY = TransformHelpManager::shareInstance().fullPinYin(name);
    entry.aliasFullPY = TransformHelpManager::shareInstance().fullPinYin(alias);
    entry.contacttime = contacttime;
    entry.phone = QStringLiteral("1390000%1").arg(cid, 4, 10, QChar(u'0'));
    entry.marklevel = QStringLiteral("H级");
    entry.lastupdatetime = 1700000000000;
    return entry;
}


class CustomerBookDBTest : public UserDatabasesFixture {
protected:
    std::shared_ptr<CustomerBookDB> store() { return DBHelperCustomerBook::sharedInstance()->customerBookDB(); }

    // Writes past the store, straight into the reminder table, over a connection that closes when
    // the method returns. time is when the event takes place and timefinal when it alerts; both
    // are texts to the minute.
    void addReminder(qint64 clientId, const QString& time, const QString& timefinal) {
        SQLite::Database rks = rawConnection("rksDB.db");
        SQLite::Statement insert(rks, "insert into CalendarEventDB (clientId, time, timefinal) values (?, ?, ?)");
        // The cast picks the bind overload: where int64_t is long, qint64 is still long long, and
        // the call would be ambiguous.
        insert.bind(1, static_cast<int64_t>(clientId));
        insert.bind(2, time.toStdString());
        insert.bind(3, timefinal.toStdString());
        insert.exec();
    }
};

TEST_F(CustomerBookDBTest, ModifyUpdatesKnownCidsInsertsNewOnesAndKeepsEveryColumn) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "张三", 100), customer(2, "李四", 200)}));
    // cid 1 returns with new values beside the unseen cid 3, while cid 2 is not in this list and
    // has to stay: a modify changes what it is given and removes nothing.
    CustomerBookEntity changed = customer(1, "张三丰", 300, "老张");
    changed.sex = 1;
    changed.forecastlevel = QStringLiteral("B级");
    changed.tracestate = QStringLiteral("到店");
    changed.specname = QStringLiteral("轿车");
    changed.mobilelocation = QStringLiteral("北京");
    changed.lasttracerecord = QStringLiteral("电话联系过");
    // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would
    // give 9007199254740992.
    changed.lastupdatetime = 9007199254740993;
    ASSERT_TRUE(store()->modifyCustomerList({changed, customer(3, "王五", 50)}));

    const CustomerBookDB::Customers all = store()->getAllCustomersByTimeDesc();
    ASSERT_EQ(valuesOf(all, &CustomerBookEntity::cid), (QList<qint64>{1, 2, 3}));
    const CustomerBookEntity& read = all.first();
    EXPECT_EQ(read.name, "张三丰");
    EXPECT_EQ(read.alias, "老张");
    EXPECT_EQ(read.sex, 1);
    EXPECT_EQ(read.phone, changed.phone);
    EXPECT_EQ(read.marklevel, "H级");
    EXPECT_EQ(read.forecastlevel, "B级");
    EXPECT_EQ(read.tracestate, "到店");
    EXPECT_EQ(read.contacttime, 300);
    EXPECT_EQ(read.specname, "轿车");
    EXPECT_EQ(read.mobilelocation, "北京");
    EXPECT_EQ(read.lasttracerecord, "电话联系过");
    EXPECT_EQ(read.lastupdatetime, 9007199254740993);
    EXPECT_EQ(read.nameFullPY, "zhangsanfeng");
    EXPECT_EQ(read.aliasFullPY, "laozhang");
    EXPECT_EQ(read.nameShortPY, "");
    EXPECT_EQ(read.aliasShortPY, "");
}

// The second entry has to find the row that the first one of the same call inserted; looking up
// the cids once for the whole list beforehand would insert both.
TEST_F(CustomerBookDBTest, OneCidTwiceInAListEndsAsOneRowHoldingTheSecond) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(7, "甲", 1), customer(7, "乙", 2)}));
    const CustomerBookDB::Customers all = store()->getAllCustomersByTimeDesc();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().name, "乙");
}

TEST_F(CustomerBookDBTest, DeleteRemovesListedCidsAndIgnoresUnknownOnes) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a", 3), customer(2, "b", 2), customer(3, "c", 1)}));
    // The match goes by cid alone: the entry given here has contact time 0 while the stored row
    // has 2. An unknown cid such as 99 does not turn the answer into false.
    ASSERT_TRUE(store()->deleteCustomerList({customer(2, "b"), customer(99, "x")}));
    EXPECT_EQ(valuesOf(store()->getAllCustomersByTimeDesc(), &CustomerBookEntity::cid), (QList<qint64>{1, 3}));
    EXPECT_FALSE(store()->isCustomerExit(2));
    EXPECT_TRUE(store()->isCustomerExit(3));
}

TEST_F(CustomerBookDBTest, ClearEmptiesTheBookAndLaterRowKeysKeepRising) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a"), customer(2, "b")}));
    ASSERT_TRUE(store()->clearCustomer());
    EXPECT_TRUE(store()->getAllCustomersByTimeDesc().isEmpty());
    ASSERT_TRUE(store()->modifyCustomerList({customer(3, "c")}));
    SQLite::Database book = rawConnection("CustomerBookDB.db");
    // Keys 1 and 2 were used before the clear, so the next row gets 3. Without AUTOINCREMENT,
    // SQLite would start an empty table at 1 again.
    EXPECT_EQ(book.execAndGet("select uid from CustomerBookDB").getInt64(), 3);
}

TEST_F(CustomerBookDBTest, AWriteThatFailsMidwayLeavesTheBookAsItWas) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a", 5)}));
    SQLite::Database book = rawConnection("CustomerBookDB.db");
    // The refusal is set up after cid 1 is stored and hits the third of four entries, so an update
    // and an insert stand before it in the list. Neither may survive: the name has to be a again
    // and cid 2 has to be absent.
    failInsertsWhere(book, "CustomerBookDB", "cid", 3);

    CustomerBookEntity renamed = customer(1, "renamed", 5);
    EXPECT_FALSE(store()->modifyCustomerList({renamed, customer(2, "b"), customer(3, "c"), customer(4, "d")}));
    const CustomerBookDB::Customers all = store()->getAllCustomersByTimeDesc();
    ASSERT_EQ(valuesOf(all, &CustomerBookEntity::cid), (QList<qint64>{1}));
    EXPECT_EQ(all.first().name, "a");
}

TEST_F(CustomerBookDBTest, RecentListIsNewestContactFirstWithThePendingReminderMark) {
    // Alert times are compared with the clock to the minute, so the moment is fixed at 30 s into
    // one: 10:00 is no longer ahead, 10:01 is.
    Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    ASSERT_TRUE(store()->modifyCustomerList(
        {customer(1, "a", 100), customer(2, "b", 300), customer(3, "c", 200), customer(4, "d", 400)}));
    addReminder(1, "2015-06-02 10:00", "2015-06-01 10:01"); // alerts next minute
    addReminder(2, "2015-06-01 10:00", "2015-06-01 10:00"); // alerts this minute: not ahead
    addReminder(3, "2015-06-09 10:00", "2015-06-09 09:00"); // ahead, but an older one...
    addReminder(3, "2015-06-10 10:00", "2015-05-30 10:00"); // ...is not the latest by event time

    const CustomerBookDB::Customers all = store()->getAllCustomersByTimeDesc();
    ASSERT_EQ(valuesOf(all, &CustomerBookEntity::cid), (QList<qint64>{4, 2, 3, 1}));
    QList<int> marks;
    for (const CustomerBookEntity& entry : all) {
        marks.append(entry.hadEventLabel);
    }
    // In list order 4, 2, 3, 1: cid 4 has no reminder, 2 alerts in the current minute, 3 is judged
    // by its latest event, whose alert passed on May 30, and 1 alone is ahead.
    EXPECT_EQ(marks, (QList<int>{0, 0, 0, 1}));
}

// Ties, a time below 0, rows without a time, and a text column with more distinct values than
// a list shares: the list is the table as SQLite's own "ORDER BY contacttime desc" gives it.
TEST_F(CustomerBookDBTest, RecentListIsInTheOrderAndWithTheTextsOfTheTableSortedByContactTime) {
    CustomerBookDB::Customers written;
    // Indexed by cid % 7, so each time falls on several rows: cids 1, 8 and 15 get -5, for
    // example.
    const qint64 times[] = {7, -5, 7, 0, 3, 7, 3};
    for (qint64 cid = 1; cid <= 40; ++cid) {
        CustomerBookEntity entry = customer(cid, QStringLiteral("客户%1").arg(cid), times[cid % 7]);
        entry.specname = QStringLiteral("车型%1").arg(cid % 20);
        entry.marklevel = cid % 3 == 0 ? QStringLiteral("A级") : QStringLiteral("H级");
        written.append(entry);
    }
    ASSERT_TRUE(store()->modifyCustomerList(written));
    SQLite::Database book = rawConnection("CustomerBookDB.db");
    // A NULL sorts below each number in SQLite, so these four rows (9, 18, 27, 36) come last in
    // descending order, after -5, although they read as 0. Sorting entries by the value read would
    // put them too early.
    book.exec("update CustomerBookDB set contacttime = NULL where cid % 9 = 0");

    QList<std::tuple<qint64, qint64, QString, QString>> expected;
    // The expected order comes from SQLite itself, ties included, so a change to how the store
    // sorts has to keep rows of equal time in the same order too.
    SQLite::Statement sorted(book, "select cid, contacttime, specname, marklevel from CustomerBookDB "
                                   "order by contacttime desc");
    while (sorted.executeStep()) {
        expected.append({sorted.getColumn(0).getInt64(), sorted.getColumn(1).getInt64(),
                         QString::fromUtf8(sorted.getColumn(2).getText()),
                         QString::fromUtf8(sorted.getColumn(3).getText())});
    }
    QList<std::tuple<qint64, qint64, QString, QString>> read;
    for (const CustomerBookEntity& entry : store()->getAllCustomersByTimeDesc()) {
        read.append({entry.cid, entry.contacttime, entry.specname, entry.marklevel});
    }
    EXPECT_EQ(read, expected);
}

struct SearchCase {
    const char* keyword;
    QList<qint64> found;
};

void PrintTo(const SearchCase& value, std::ostream* out) { *out << '"' << value.keyword << '"'; }

// CustomerBookDBTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CustomerBookSearchTest : public CustomerBookDBTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(CustomerBookSearchTest, FindsTheKeywordInAliasNamePhoneOrPinyinLiterally) {
    // The names of 3, 4 and 6 are bait for LIKE wildcards: left unescaped, "1_2" would match
    // "1x2", and "0%_" would match "100a_done" as well as the row it is meant for.
    ASSERT_TRUE(store()->modifyCustomerList({
        customer(1, "张三"),
        customer(2, "王五", 0, "老王"),
        customer(3, "100%_done"),
        customer(4, "100a_done"),
        customer(5, "Zoe"),
        customer(6, "1x2"),
    }));
    EXPECT_EQ(valuesOf(store()->searchCustomersWithKeywords(QString::fromUtf8(GetParam().keyword)), &CustomerBookEntity::cid), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Keywords, CustomerBookSearchTest,
                         testing::Values(SearchCase{"", {1, 2, 3, 4, 5, 6}},    // every row, in table order
                                         SearchCase{"z", {1, 5}},               // pinyin and name, any case
                                         SearchCase{"ZHANG", {1}},              // capitals find the pinyin
                                         SearchCase{"老王", {2}},               // the alias
                                         SearchCase{"laowang", {2}},            // the alias pinyin
                                         SearchCase{"wangwu", {2}},             // the name pinyin
                                         SearchCase{"0003", {3}},               // the phone
                                         SearchCase{"%", {3}},                  // "%" is itself
                                         SearchCase{"_", {3, 4}},               // "_" is itself
                                         SearchCase{"0%_", {3}},                // both together
                                         SearchCase{"1_2", {}},                 // not "any one character"
                                         SearchCase{"nobody", {}}));

TEST_F(CustomerBookDBTest, SearchAnswersAtMostFiftyInTableOrder) {
    CustomerBookDB::Customers many;
    // All 60 names contain z, ten more than a search returns; the ones cut are the last in the
    // table, cids 51 to 60.
    for (int cid = 1; cid <= 60; ++cid) {
        many.append(customer(cid, QStringLiteral("z%1").arg(cid), 60 - cid));
    }
    ASSERT_TRUE(store()->modifyCustomerList(many));
    const CustomerBookDB::Customers found = store()->searchCustomersWithKeywords("z");
    ASSERT_EQ(found.size(), 50);
    EXPECT_EQ(found.first().cid, 1);
    EXPECT_EQ(found.last().cid, 50);
}

TEST_F(CustomerBookDBTest, AsyncAnswersArriveOnTheMainThreadAndNotAfterTheReceiverIsGone) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "张三", 1)}));
    QObject receiver;
    // Optionals tell an answer that has not arrived yet from an empty list or a false.
    std::optional<CustomerBookDB::Customers> listed;
    std::optional<bool> exists;
    bool onMainThread = false;
    store()->getAllCustomersByTimeDesc(&receiver, [&](CustomerBookDB::Customers customers) {
        onMainThread = Dispatch::isMainThread();
        listed = customers;
    });
    store()->isCustomerExit(1, &receiver, [&](bool answer) { exists = answer; });
    bool lateAnswerDelivered = false;
    {
        // This receiver is destroyed at the end of the block, before the test lets any events run,
        // so the answer meant for it has to be dropped and not delivered.
        QObject shortLived;
        store()->searchCustomersWithKeywords("z", &shortLived, [&](auto) { lateAnswerDelivered = true; });
    }
    ASSERT_TRUE(waitFor([&] { return listed && exists; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(listed->size(), 1);
    EXPECT_TRUE(*exists);
    // Runs what is still posted to this thread, so an answer queued for the destroyed receiver
    // would show before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(lateAnswerDelivered);
}

TEST_F(CustomerBookDBTest, OperationsAfterCloseAnswerNothing) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a")}));
    // Keeps the store object alive through the close. dbQueue() gives a weak pointer: it locks to
    // the helper's own database before closeAll and is expired after it, although kept still
    // exists, so the store does not own its database.
    const std::shared_ptr<CustomerBookDB> kept = store();
    EXPECT_EQ(kept->dbQueue().lock(), DBHelperCustomerBook::sharedInstance()->database());
    closeAll();
    EXPECT_TRUE(kept->dbQueue().expired());
    // The input is valid on purpose, so a false here comes from the closed database alone. Reads
    // answer just as an empty book would, with 0, no value or an empty list, so a caller cannot
    // tell the two apart by the result.
    EXPECT_FALSE(kept->addCustomer(customer(2, "b")));
    EXPECT_FALSE(kept->addCustomerList({customer(2, "b")}));
    EXPECT_FALSE(kept->updateCustomerList({customer(1, "b")}));
    EXPECT_FALSE(kept->completelyDeleteCustomer(1));
    EXPECT_FALSE(kept->updateContacttime(5, 1));
    EXPECT_FALSE(DBHelperCustomerBook::sharedInstance()->deleteCustomerWithCid(1));
    EXPECT_EQ(kept->getCustomerCount(), 0);
    EXPECT_FALSE(kept->customerForCId(1).has_value());
    EXPECT_TRUE(kept->getRecentCustomersList().isEmpty());
    EXPECT_TRUE(kept->getAllCustomers().keys.isEmpty());
    EXPECT_FALSE(kept->modifyCustomerList({customer(2, "b")}));
    EXPECT_FALSE(kept->deleteCustomerList({customer(1, "a")}));
    EXPECT_FALSE(kept->clearCustomer());
    EXPECT_TRUE(kept->getAllCustomersByTimeDesc().isEmpty());
    EXPECT_TRUE(kept->searchCustomersWithKeywords("").isEmpty());
    EXPECT_FALSE(kept->isCustomerExit(1));
    std::optional<CustomerBookDB::Customers> listed;
    QObject receiver;
    kept->getAllCustomersByTimeDesc(&receiver, [&](CustomerBookDB::Customers customers) { listed = customers; });
    ASSERT_TRUE(waitFor([&] { return listed.has_value(); }));
    EXPECT_TRUE(listed->isEmpty());
}

TEST_F(CustomerBookDBTest, ClosingWhileThePoolReadsGivesEachReadAllRowsOrNone) {
    CustomerBookDB::Customers book;
    for (int cid = 1; cid <= 2000; ++cid) {
        book.append(customer(cid, "客户", cid));
    }
    ASSERT_TRUE(store()->modifyCustomerList(book));
    const std::shared_ptr<CustomerBookDB> kept = store();
    std::atomic<int> reads{0};
    std::atomic<int> partial{0};
    for (int reader = 0; reader < 4; ++reader) {
        QThreadPool::globalInstance()->start([&] {
            for (int i = 0; i < 20; ++i) {
                const qsizetype size = kept->getAllCustomersByTimeDesc().size();
                // A read that the close overtakes may give 0 rows; what it must not give is a
                // count in between.
                partial += size != 0 && size != 2000 ? 1 : 0;
                ++reads;
            }
        });
    }
    // Waits for one finished read, so the close cannot come before the readers have started.
    while (reads == 0) {
        QThread::yieldCurrentThread();
    }
    closeAll();
    // The tasks use kept, reads and partial by reference, so they have to end before the test
    // does.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(partial, 0);
    EXPECT_TRUE(kept->getAllCustomersByTimeDesc().isEmpty());
}

TEST_F(CustomerBookDBTest, WritersOnThePoolAndReadersOnTheMainThreadSeeWholeWrites) {
    constexpr int writers = 4;
    constexpr int perWriter = 250;
    std::atomic<int> finished{0};
    for (int writer = 0; writer < writers; ++writer) {
        QThreadPool::globalInstance()->start([this, writer, &finished] {
            CustomerBookDB::Customers batch;
            for (int i = 0; i < perWriter; ++i) {
                // Each writer has its own range of cids, 501 to 750 for writer 2, so the batches
                // share no row and the final count is 4 * 250 = 1000.
                batch.append(customer(writer * perWriter + i + 1, "客户", i));
            }
            EXPECT_TRUE(store()->modifyCustomerList(batch));
            ++finished;
        });
    }
    while (finished < writers) {
        const qsizetype seen = store()->getAllCustomersByTimeDesc().size();
        // Whole writes leave 0, 250, 500, 750 or 1000 rows; a count such as 300 would mean that a
        // batch was visible before it was complete.
        EXPECT_EQ(seen % perWriter, 0) << "a reader saw half a write";
    }
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(store()->getAllCustomersByTimeDesc().size(), writers * perWriter);
}

// A write of the operations that add, update and delete single customers or lists, and the
// rows it leaves ("cid name contacttime" in table order; "now" is the clock's second).
struct BookWriteCase {
    const char* name;
    std::function<bool(const CustomerBookDB&)> write;
    bool answer;
    QStringList rows;
    // Null where nothing is to be refused; refusedCid is then not looked at.
    const char* refusedEvent = nullptr; // "INSERT" or "UPDATE" of the cid below fails
    qint64 refusedCid = 0;
};

void PrintTo(const BookWriteCase& writeCase, std::ostream* out) { *out << writeCase.name; }

class CustomerBookWriteTest : public CustomerBookDBTest, public testing::WithParamInterface<BookWriteCase> {};

TEST_P(CustomerBookWriteTest, AnswersAndLeavesTheRows) {
    // addCustomer stamps the contact time from the clock, so without a fixed time the second
    // worked out at the end could differ from the stored one.
    Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a", 100), customer(2, "b", 200)}));
    SQLite::Database book = rawConnection("CustomerBookDB.db");
    // Set up only after the starting rows exist, so that it hits the write under test and not the
    // preparation.
    if (GetParam().refusedEvent != nullptr) {
        failWritesWhere(book, GetParam().refusedEvent, "CustomerBookDB", "cid", GetParam().refusedCid);
    }

    EXPECT_EQ(GetParam().write(*store()), GetParam().answer);
    QStringList rows;
    SQLite::Statement query(book, "select cid, name, contacttime from CustomerBookDB order by uid");
    while (query.executeStep()) {
        rows.append(QStringLiteral("%1 %2 %3")
                        .arg(query.getColumn(0).getInt64())
                        .arg(QString::fromStdString(query.getColumn(1).getString()))
                        .arg(query.getColumn(2).getInt64()));
    }
    const QString now = QString::number(Clock::currentMSecs() / 1000);
    // replaceInStrings changes its list in place and the parameter is const, hence the copy. It
    // replaces "now" anywhere in a row, so no customer name in the cases may contain those
    // letters.
    EXPECT_EQ(rows, QStringList(GetParam().rows).replaceInStrings("now", now));
}

// Rows are listed by uid, so an entry that keeps its place was updated and one at the end was
// inserted. updateContacttime takes the time first and the cid second: (999, 2) gives cid 2 the
// time 999.
INSTANTIATE_TEST_SUITE_P(
    Operations, CustomerBookWriteTest,
    testing::Values(
        BookWriteCase{"addCustomerInsertsANewCidContactedNow",
                      [](const CustomerBookDB& db) { return db.addCustomer(customer(3, "c", 5)); }, true,
                      {"1 a 100", "2 b 200", "3 c now"}},
        BookWriteCase{"addCustomerRewritesAKnownCidContactedNow",
                      [](const CustomerBookDB& db) { return db.addCustomer(customer(1, "a2", 5)); }, true,
                      {"1 a2 now", "2 b 200"}},
        BookWriteCase{"offlineQueueWriteKeepsTheContactTime",
                      [](const CustomerBookDB& db) {
                          // One known and one new cid; unlike with addCustomer, the given times 5
                          // and 7 are stored as they are.
                          return db.addCustomerForOfflineContactedQueue(customer(1, "a2", 5)) &&
                                 db.addCustomerForOfflineContactedQueue(customer(3, "c", 7));
                      },
                      true, {"1 a2 5", "2 b 200", "3 c 7"}},
        BookWriteCase{"addCustomerListInsertsWithoutLookingForTheCid",
                      [](const CustomerBookDB& db) {
                          // cid 1 ends up with two rows, at times 100 and 0. modifyCustomerList is
                          // the write that updates the existing row instead.
                          return db.addCustomerList({customer(3, "c"), customer(1, "a3")});
                      },
                      true, {"1 a 100", "2 b 200", "3 c 0", "1 a3 0"}},
        BookWriteCase{"addCustomerListThatFailsMidwayAddsNothing",
                      [](const CustomerBookDB& db) {
                          // cid 4 is refused in the middle, and cid 3 before it has to go as well.
                          return db.addCustomerList({customer(3, "c"), customer(4, "d"), customer(5, "e")});
                      },
                      false, {"1 a 100", "2 b 200"}, "INSERT", 4},
        BookWriteCase{"updateCustomerListChangesKnownCidsOnly",
                      [](const CustomerBookDB& db) {
                          return db.updateCustomerList({customer(2, "b2", 300), customer(9, "z", 1)});
                      },
                      true, {"1 a 100", "2 b2 300"}},
        BookWriteCase{"updateCustomerListThatFailsMidwayChangesNothing",
                      [](const CustomerBookDB& db) {
                          return db.updateCustomerList({customer(1, "a2", 1), customer(2, "b2", 2)});
                      },
                      false, {"1 a 100", "2 b 200"}, "UPDATE", 2},
        BookWriteCase{"completelyDeleteRemovesEveryRowOfTheCid",
                      [](const CustomerBookDB& db) {
                          // Adds a second row for cid 1 first, so the delete has two rows to
                          // remove.
                          return db.addCustomerList({customer(1, "a3")}) && db.completelyDeleteCustomer(1);
                      },
                      true, {"2 b 200"}},
        BookWriteCase{"completelyDeleteOfAnUnknownCidChangesNothing",
                      [](const CustomerBookDB& db) { return db.completelyDeleteCustomer(9); }, true,
                      {"1 a 100", "2 b 200"}},
        BookWriteCase{"updateContacttimeSetsOnlyThatColumn",
                      [](const CustomerBookDB& db) { return db.updateContacttime(999, 2); }, true,
                      {"1 a 100", "2 b 999"}},
        BookWriteCase{"theOwnerDeletesACustomerById",
                      [](const CustomerBookDB&) {
                          return DBHelperCustomerBook::sharedInstance()->deleteCustomerWithCid(2);
                      },
                      true, {"1 a 100"}}),
    [](const testing::TestParamInfo<BookWriteCase>& info) { return std::string(info.param.name); });

TEST_F(CustomerBookDBTest, CountAndLookupsAnswerTheLastRowOfAPhoneOrCid) {
    // Makes four rows for three cids, with cid 3 on the phone of cid 2. The count is of rows, and
    // a lookup with several matches gives the one added last, so that phone answers 3.
    CustomerBookEntity samePhone = customer(3, "c");
    samePhone.phone = customer(2, "b").phone;
    ASSERT_TRUE(
        store()->addCustomerList({customer(1, "a"), customer(2, "b"), customer(1, "a-again"), samePhone}));
    EXPECT_EQ(store()->getCustomerCount(), 4);
    EXPECT_EQ(store()->customerForCId(1)->name, "a-again");
    EXPECT_EQ(store()->customerForPhone(samePhone.phone)->cid, 3);
    EXPECT_EQ(store()->customerForPhone(customer(1, "a").phone)->cid, 1);
    EXPECT_FALSE(store()->customerForCId(9).has_value());
    // Each phone in the book starts with 139, yet none is found: this lookup wants the whole
    // number, while a search takes a part of it.
    EXPECT_FALSE(store()->customerForPhone("139").has_value());
}

TEST_F(CustomerBookDBTest, RecentListIsTheFiveHundredLatestContactsNewestFirst) {
    CustomerBookDB::Customers many;
    for (int cid = 1; cid <= 502; ++cid) {
        // Times run from 1001 to 1502, so of the 502 rows the two oldest, cids 1 and 2, fall
        // outside the limit.
        many.append(customer(cid, "客户", 1000 + cid));
    }
    ASSERT_TRUE(store()->addCustomerList(many));
    const CustomerBookDB::Customers recent = store()->getRecentCustomersList();
    ASSERT_EQ(recent.size(), 500);
    EXPECT_EQ(recent.first().cid, 502);
    EXPECT_EQ(recent.last().cid, 3);
}

TEST_F(CustomerBookDBTest, GroupedListsGoByContactDayNewestFirstOrByLetterWithHashLast) {
    // The day of a contact depends on the zone. Midnight of June 1 at +8 is 16:00 on May 31 in
    // UTC, where cids 1, 4 and 5 would share the day of cid 2.
    Clock::setTimeZone(QTimeZone(8 * 3600));
    const qint64 june1 = QDateTime(QDate(2015, 6, 1), QTime(0, 0), QTimeZone(8 * 3600)).toSecsSinceEpoch();
    ASSERT_TRUE(store()->addCustomerList({
        customer(1, "张三", june1 + 60),           // 2015-06-01, Z
        customer(2, "Ann", june1 - 60),            // 2015-05-31, A
        customer(3, "123", june1 + 86400),         // 2015-06-02, no letter
        customer(4, "", june1 + 120, "zoe"),       // 2015-06-01, Z by its alias
        customer(5, "", june1 + 30),               // 2015-06-01, no name at all
    }));

    const CustomerBookDB::CustomerGroups byDay = store()->getRecentCustomers();
    EXPECT_EQ(byDay.keys, (QStringList{"2015-06-02", "2015-06-01", "2015-05-31"}));
    ASSERT_EQ(byDay.groups.size(), 3);
    EXPECT_EQ(valuesOf(byDay.groups[1], &CustomerBookEntity::cid), (QList<qint64>{4, 1, 5}));

    const CustomerBookDB::CustomerGroups byLetter = store()->getAllCustomers();
    // In character order "#" comes before "A", so a plain sort of the keys would put it first. The
    // group takes names that give no letter, such as 123, and the customer with neither name nor
    // alias.
    EXPECT_EQ(byLetter.keys, (QStringList{"A", "Z", "#"}));
    ASSERT_EQ(byLetter.groups.size(), 3);
    EXPECT_EQ(valuesOf(byLetter.groups[1], &CustomerBookEntity::cid), (QList<qint64>{1, 4}));
    EXPECT_EQ(valuesOf(byLetter.groups[2], &CustomerBookEntity::cid), (QList<qint64>{3, 5}));
}

TEST_F(CustomerBookDBTest, NewOperationsAnswerAsynchronouslyOnTheMainThread) {
    QObject receiver;
    std::optional<bool> added;
    // Customer is itself optional: the outer level says that the answer came, the inner one that a
    // customer was found.
    std::optional<CustomerBookDB::Customer> found;
    store()->addCustomerList({customer(1, "张三")}, &receiver, [&](bool answer) { added = answer; });
    // Issued without waiting for the add and still expected to find its row, so the asynchronous
    // calls have to run in the order they were made. The test then waits for this answer alone, by
    // which time that of the add has to be in.
    store()->customerForCId(1, &receiver, [&](CustomerBookDB::Customer answer) {
        EXPECT_TRUE(Dispatch::isMainThread());
        found = answer;
    });
    ASSERT_TRUE(waitFor([&] { return found.has_value(); }));
    EXPECT_TRUE(added.value_or(false));
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->name, "张三");
}

} // namespace
