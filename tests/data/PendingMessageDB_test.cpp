/*
 * Drives the lead store through UserDatabasesFixture: leads built by one helper are written
 * through the synchronous and asynchronous calls, then read back and compared, mostly by cid in
 * stored order. Failure cases open a second raw connection to the same database file and make the
 * insert of one chosen cid fail, so that the rows left behind show whether a write was undone as a
 * whole. The single-lead writes share one parameterized test that starts from the same three rows.
 * Asynchronous cases keep a receiver object alive and wait until the last callback has filled an
 * optional.
 */
#include "UserDatabasesFixture.h"

#include "data/store/PendingMessageDB.h"
#include "util/TransformHelpManager.h"
#include "support/WaitFor.h"

namespace {

// Derives everything from the cid and the names, so two calls with equal arguments give equal
// leads. For cid 7 the phone is 13700000007, the cid padded to four digits, and the handling time
// is 1700000000007 ms. Small cids therefore share one second, and tests about time order have to
// set their own times.
PendingMessageEntity lead(qint64 cid, const QString& name, const QString& alias = {}) {
    PendingMessageEntity entry;
    entry.cid = cid;
    entry.name = name;
    entry.alias = alias;
    entry.nameFullPY = TransformHelpManager::shareInstance().fullPinYin(name);
    entry.aliasFullPY = TransformHelpManager::shareInstance().fullPinYin(alias);
    entry.phone = QStringLiteral("1370000%1").arg(cid, 4, 10, QChar(u'0'));
    entry.setHandletime(1700000000000 + cid);
    return entry;
}


class PendingMessageDBTest : public UserDatabasesFixture {
protected:
    std::shared_ptr<PendingMessageDB> store() { return DBHelper::sharedInstance()->pendingMessageDB(); }

    // Two separate writes: when the clear fails the add is skipped, but a failing add would not
    // bring the cleared rows back. The test of replaceCustomerList below covers the undivided
    // replacement.
    bool replaceWith(const PendingMessageDB::Leads& leads) {
        return store()->clearCustomer() && store()->addCustomerList(leads);
    }
};

TEST_F(PendingMessageDBTest, ANewListReplacesTheStoredOneInTheServersOrder) {
    ASSERT_TRUE(replaceWith({lead(1, "a"), lead(2, "b"), lead(3, "c"), lead(4, "d"), lead(5, "e")}));
    // The order 9, 4, 7 is neither ascending nor descending, so only a list read in insertion
    // order can match it. Cid 4 is in both lists and must come back once.
    ASSERT_TRUE(replaceWith({lead(9, "i"), lead(4, "d"), lead(7, "g")}));
    EXPECT_EQ(valuesOf(store()->getAllCustomers(), &PendingMessageEntity::cid), (QList<qint64>{9, 4, 7}));
    EXPECT_FALSE(store()->isCustomerExit(1));
    EXPECT_TRUE(store()->isCustomerExit(7));
    // An empty list counts as a successful write and leaves an empty table.
    ASSERT_TRUE(replaceWith({}));
    EXPECT_TRUE(store()->getAllCustomers().isEmpty());
}

TEST_F(PendingMessageDBTest, EveryFieldComesBackAndTheHandlingTimeLosesItsMilliseconds) {
    PendingMessageEntity stored = lead(5, "张三", "老张");
    stored.sex = 2;
    stored.marklevel = QStringLiteral("X级");
    stored.forecastlevel = QStringLiteral("B级");
    stored.tracestate = QStringLiteral("跟进中");
    stored.mobilelocation = QStringLiteral("上海");
    stored.specname = QStringLiteral("SUV");
    stored.lasttracerecord = QStringLiteral("回访");
    stored.isnewclient = 1;
    // The trailing 123 ms are what gets lost: the entity reads back as 1433124000 seconds, and its
    // JSON multiplies that up again to 1433124000000.
    stored.setHandletime(1433124000123);
    ASSERT_TRUE(store()->addCustomerList({stored}));

    const PendingMessageDB::Leads all = store()->getAllCustomers();
    ASSERT_EQ(all.size(), 1);
    const PendingMessageEntity& read = all.first();
    EXPECT_EQ(read.cid, 5);
    EXPECT_EQ(read.sex, 2);
    EXPECT_EQ(read.name, "张三");
    EXPECT_EQ(read.alias, "老张");
    EXPECT_EQ(read.phone, stored.phone);
    // Both levels were set, "X级" as marklevel and "B级" as forecastlevel; showLevel answers with
    // the forecast one here.
    EXPECT_EQ(read.showLevel(), "B级");
    EXPECT_EQ(read.tracestate, "跟进中");
    EXPECT_EQ(read.mobilelocation, "上海");
    EXPECT_EQ(read.specname, "SUV");
    EXPECT_EQ(read.lasttracerecord, "回访");
    EXPECT_EQ(read.isnewclient, 1);
    EXPECT_EQ(read.nameFullPY, "zhangsan");
    EXPECT_EQ(read.aliasFullPY, "laozhang");
    // The helper never fills the short pinyin, so the store must return it empty and not derive it
    // from the name.
    EXPECT_EQ(read.nameShortPY, "");
    EXPECT_EQ(read.handletime(), 1433124000);
    EXPECT_EQ(read.toJson().value("handletime").toInteger(), 1433124000000);
}

TEST_F(PendingMessageDBTest, SearchMatchesLiterallyAndAnswersAtMostFiftyInStoredOrder) {
    // "5x0" is the decoy: if the underscore acted as the LIKE wildcard, the search for "5_0" would
    // find it. With the sixty leads added by the loop the table holds 63 rows, enough to go past
    // the limit of fifty.
    PendingMessageDB::Leads leads{lead(1, "王五", "老王"), lead(2, "50%_off"), lead(3, "5x0")};
    for (int cid = 10; cid < 70; ++cid) {
        leads.append(lead(cid, QStringLiteral("客户%1").arg(cid)));
    }
    ASSERT_TRUE(store()->addCustomerList(leads));
    // No name or alias contains this text. It matches the full pinyin "laowang" of cid 1's alias,
    // without regard to case.
    EXPECT_EQ(valuesOf(store()->searchCustomersWithKeywords("LAOWANG"), &PendingMessageEntity::cid), (QList<qint64>{1}));
    EXPECT_EQ(valuesOf(store()->searchCustomersWithKeywords("%_"), &PendingMessageEntity::cid), (QList<qint64>{2}));
    EXPECT_TRUE(store()->searchCustomersWithKeywords("5_0").isEmpty());
    // An empty keyword filters nothing out, so 50 of the 63 leads come back, starting with the
    // first one stored.
    const PendingMessageDB::Leads everyone = store()->searchCustomersWithKeywords("");
    ASSERT_EQ(everyone.size(), 50);
    EXPECT_EQ(everyone.first().cid, 1);
}

TEST_F(PendingMessageDBTest, AListThatFailsMidwayStoresNothingAndSaysSo) {
    SQLite::Database rks = rawConnection("rksDB.db");
    // Cid 2 is the middle lead, so cid 1 has already been inserted when the failure comes. An
    // empty table afterwards shows that the earlier insert was rolled back too.
    failInsertsWhere(rks, "PendingMessageDB", "cid", 2);
    EXPECT_FALSE(store()->addCustomerList({lead(1, "a"), lead(2, "b"), lead(3, "c")}));
    EXPECT_TRUE(store()->getAllCustomers().isEmpty());
}

TEST_F(PendingMessageDBTest, AReplacementThatFailsMidwayKeepsTheLeadsStoredBefore) {
    ASSERT_TRUE(store()->replaceCustomerList({lead(5, "e"), lead(6, "f")}));
    SQLite::Database rks = rawConnection("rksDB.db");
    failInsertsWhere(rks, "PendingMessageDB", "cid", 2);
    // By the time cid 2 fails, the old rows are deleted and cid 1 is written. Getting 5 and 6 back
    // needs the delete and the inserts to be in one transaction.
    EXPECT_FALSE(store()->replaceCustomerList({lead(1, "a"), lead(2, "b"), lead(3, "c")}));
    EXPECT_EQ(valuesOf(store()->getAllCustomers(), &PendingMessageEntity::cid), (QList<qint64>{5, 6}));

    QObject receiver;
    std::optional<bool> replaced;
    // The failed attempt must leave the store usable. This list avoids cid 2, so it goes through,
    // and the order 3, 1 shows again that rows are not sorted by cid.
    store()->replaceCustomerList({lead(3, "c"), lead(1, "a")}, &receiver,
                                 [&](bool done) { replaced = done; });
    ASSERT_TRUE(waitFor([&] { return replaced.has_value(); }));
    EXPECT_TRUE(*replaced);
    EXPECT_EQ(valuesOf(store()->getAllCustomers(), &PendingMessageEntity::cid), (QList<qint64>{3, 1}));
}

TEST_F(PendingMessageDBTest, AsyncReplacementKeepsItsOrderAndAnswersOnTheMainThread) {
    ASSERT_TRUE(store()->addCustomerList({lead(1, "a"), lead(2, "b")}));
    QObject receiver;
    QList<QString> steps;
    // The clear, the add and the read are issued one after another without waiting. Only if they
    // run in that order can the read give just cid 3: a read before the clear would see 1 and 2,
    // and one before the add would see nothing.
    store()->clearCustomer(&receiver, [&](bool done) { steps.append(done ? "cleared" : "clear failed"); });
    store()->addCustomerList({lead(3, "c")}, &receiver,
                             [&](bool done) { steps.append(done ? "added" : "add failed"); });
    std::optional<PendingMessageDB::Leads> read;
    store()->getAllCustomers(&receiver, [&](PendingMessageDB::Leads leads) { read = leads; });
    // Waiting for the read alone is enough, because the two writes must have answered before it;
    // the comparison of steps checks exactly that.
    ASSERT_TRUE(waitFor([&] { return read.has_value(); }));
    EXPECT_EQ(steps, (QList<QString>{"cleared", "added"}));
    EXPECT_EQ(valuesOf(*read, &PendingMessageEntity::cid), (QList<qint64>{3}));
}

TEST_F(PendingMessageDBTest, AfterCloseNothingIsStoredAndNothingIsClaimed) {
    // The shared pointer keeps the store object alive past closeAll, as a caller holding on to it
    // would. Writes must then answer false and reads must come back empty, without throwing.
    const std::shared_ptr<PendingMessageDB> kept = store();
    closeAll();
    EXPECT_FALSE(kept->addCustomerList({lead(1, "a")}));
    EXPECT_FALSE(kept->clearCustomer());
    EXPECT_TRUE(kept->getAllCustomers().isEmpty());
    EXPECT_FALSE(kept->isCustomerExit(1));
    EXPECT_FALSE(kept->addCustomer(lead(1, "a")));
    EXPECT_FALSE(kept->updateCustomerSQL(lead(1, "a")));
    EXPECT_FALSE(kept->deleteCustomerSQL(lead(1, "a")));
    EXPECT_TRUE(kept->getAllCustomersByTimeDesc().isEmpty());
}

// A write of the single-lead operations and the rows it leaves ("cid name" in table order).
struct LeadWriteCase {
    const char* name;
    std::function<bool(const PendingMessageDB&)> write;
    bool answer;
    QStringList rows;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// LeadWriteCase. Failures then print the case name and not the raw bytes of the struct.
void PrintTo(const LeadWriteCase& writeCase, std::ostream* out) { *out << writeCase.name; }

class PendingMessageWriteTest : public PendingMessageDBTest,
                                public testing::WithParamInterface<LeadWriteCase> {};

TEST_P(PendingMessageWriteTest, AnswersAndLeavesTheRows) {
    // Cid 1 is stored twice on purpose: the table accepts duplicates, and the update and delete
    // cases must reach both rows.
    ASSERT_TRUE(store()->addCustomerList({lead(1, "a"), lead(2, "b"), lead(1, "a-again")}));
    SQLite::Database rks = rawConnection("rksDB.db");
    // Set for every case but felt only by the one that adds cid 13; the other cases use cids 1, 3
    // and 9.
    failInsertsWhere(rks, "PendingMessageDB", "cid", 13);

    EXPECT_EQ(GetParam().write(*store()), GetParam().answer);
    QStringList rows;
    for (const PendingMessageEntity& stored : store()->getAllCustomers()) {
        rows.append(QStringLiteral("%1 %2").arg(stored.cid).arg(stored.name));
    }
    EXPECT_EQ(rows, GetParam().rows);
}

// An unknown cid is answered differently by the two operations: the update says false because no
// row was rewritten, while the delete says true because the lead is absent either way. The last
// argument turns each case name into the test's name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, PendingMessageWriteTest,
    testing::Values(
        LeadWriteCase{"addCustomerAppendsALead",
                      [](const PendingMessageDB& db) { return db.addCustomer(lead(3, "c")); }, true,
                      {"1 a", "2 b", "1 a-again", "3 c"}},
        LeadWriteCase{"addCustomerThatFailsStoresNothing",
                      [](const PendingMessageDB& db) { return db.addCustomer(lead(13, "m")); }, false,
                      {"1 a", "2 b", "1 a-again"}},
        LeadWriteCase{"updateRewritesEveryRowOfTheCid",
                      [](const PendingMessageDB& db) { return db.updateCustomerSQL(lead(1, "z")); }, true,
                      {"1 z", "2 b", "1 z"}},
        LeadWriteCase{"updateOfAnUnknownCidChangesNothing",
                      [](const PendingMessageDB& db) { return db.updateCustomerSQL(lead(9, "z")); }, false,
                      {"1 a", "2 b", "1 a-again"}},
        LeadWriteCase{"deleteRemovesEveryRowOfTheCid",
                      [](const PendingMessageDB& db) { return db.deleteCustomerSQL(lead(1, "")); }, true,
                      {"2 b"}},
        LeadWriteCase{"deleteOfAnUnknownCidChangesNothing",
                      [](const PendingMessageDB& db) { return db.deleteCustomerSQL(lead(9, "")); }, true,
                      {"1 a", "2 b", "1 a-again"}}),
    [](const testing::TestParamInfo<LeadWriteCase>& info) { return std::string(info.param.name); });

TEST_F(PendingMessageDBTest, AnUpdateKeepsTheHandlingTimeAsTheInsertStoresIt) {
    ASSERT_TRUE(store()->addCustomer(lead(1, "a")));
    PendingMessageEntity changed = lead(1, "a");
    changed.setHandletime(1433124000999);
    ASSERT_TRUE(store()->updateCustomerSQL(changed));
    SQLite::Database rks = rawConnection("rksDB.db");
    // Reads the column directly, since the entity hands out seconds and would hide leftover
    // milliseconds. The stored value is in milliseconds with the part below a second cut off:
    // 1433124000999 becomes 1433124000000.
    EXPECT_EQ(rks.execAndGet("select handletime from PendingMessageDB").getInt64(), 1433124000000);
}

TEST_F(PendingMessageDBTest, TimeOrderedListIsLatestHandlingFirstAndStoredOrderWithinASecond) {
    PendingMessageEntity early = lead(1, "a");
    early.setHandletime(1000000);
    PendingMessageEntity late = lead(2, "b");
    late.setHandletime(3000000);
    PendingMessageEntity sameSecond = lead(3, "c");
    // 1000999 ms and 1000000 ms both fall in second 1000, so cids 1 and 3 tie and keep their
    // stored order behind cid 2 at second 3000. Comparing full milliseconds would give 2, 3, 1.
    sameSecond.setHandletime(1000999);
    ASSERT_TRUE(store()->addCustomerList({early, late, sameSecond}));
    EXPECT_EQ(valuesOf(store()->getAllCustomersByTimeDesc(), &PendingMessageEntity::cid),
              (QList<qint64>{2, 1, 3}));

    std::optional<PendingMessageDB::Leads> read;
    QObject receiver;
    store()->getAllCustomersByTimeDesc(&receiver, [&](PendingMessageDB::Leads leads) { read = leads; });
    ASSERT_TRUE(waitFor([&] { return read.has_value(); }));
    EXPECT_EQ(valuesOf(*read, &PendingMessageEntity::cid), (QList<qint64>{2, 1, 3}));
}

} // namespace
