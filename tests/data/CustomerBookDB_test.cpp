#include "UserDatabasesFixture.h"

#include "data/store/CustomerBookDB.h"
#include "platform/foundation/Clock.h"
#include "shell/util/TransformHelpManager.h"
#include "support/WaitFor.h"

#include <QThread>
#include <QThreadPool>

#include <SQLiteCpp/Statement.h>

namespace {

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

    void addReminder(qint64 clientId, const QString& time, const QString& timefinal) {
        SQLite::Database rks = rawConnection("rksDB.db");
        SQLite::Statement insert(rks, "insert into CalendarEventDB (clientId, time, timefinal) values (?, ?, ?)");
        insert.bind(1, static_cast<int64_t>(clientId));
        insert.bind(2, time.toStdString());
        insert.bind(3, timefinal.toStdString());
        insert.exec();
    }
};

TEST_F(CustomerBookDBTest, ModifyUpdatesKnownCidsInsertsNewOnesAndKeepsEveryColumn) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "张三", 100), customer(2, "李四", 200)}));
    CustomerBookEntity changed = customer(1, "张三丰", 300, "老张");
    changed.sex = 1;
    changed.forecastlevel = QStringLiteral("B级");
    changed.tracestate = QStringLiteral("到店");
    changed.specname = QStringLiteral("轿车");
    changed.mobilelocation = QStringLiteral("北京");
    changed.lasttracerecord = QStringLiteral("电话联系过");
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

TEST_F(CustomerBookDBTest, OneCidTwiceInAListEndsAsOneRowHoldingTheSecond) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(7, "甲", 1), customer(7, "乙", 2)}));
    const CustomerBookDB::Customers all = store()->getAllCustomersByTimeDesc();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().name, "乙");
}

TEST_F(CustomerBookDBTest, DeleteRemovesListedCidsAndIgnoresUnknownOnes) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a", 3), customer(2, "b", 2), customer(3, "c", 1)}));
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
    EXPECT_EQ(book.execAndGet("select uid from CustomerBookDB").getInt64(), 3);
}

TEST_F(CustomerBookDBTest, AWriteThatFailsMidwayLeavesTheBookAsItWas) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a", 5)}));
    SQLite::Database book = rawConnection("CustomerBookDB.db");
    failInsertsWhere(book, "CustomerBookDB", "cid", 3);

    CustomerBookEntity renamed = customer(1, "renamed", 5);
    EXPECT_FALSE(store()->modifyCustomerList({renamed, customer(2, "b"), customer(3, "c"), customer(4, "d")}));
    const CustomerBookDB::Customers all = store()->getAllCustomersByTimeDesc();
    ASSERT_EQ(valuesOf(all, &CustomerBookEntity::cid), (QList<qint64>{1}));
    EXPECT_EQ(all.first().name, "a");
}

TEST_F(CustomerBookDBTest, RecentListIsNewestContactFirstWithThePendingReminderMark) {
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
    EXPECT_EQ(marks, (QList<int>{0, 0, 0, 1}));
}

struct SearchCase {
    const char* keyword;
    QList<qint64> found;
};

class CustomerBookSearchTest : public CustomerBookDBTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(CustomerBookSearchTest, FindsTheKeywordInAliasNamePhoneOrPinyinLiterally) {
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
        QObject shortLived;
        store()->searchCustomersWithKeywords("z", &shortLived, [&](auto) { lateAnswerDelivered = true; });
    }
    ASSERT_TRUE(waitFor([&] { return listed && exists; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(listed->size(), 1);
    EXPECT_TRUE(*exists);
    QCoreApplication::processEvents();
    EXPECT_FALSE(lateAnswerDelivered);
}

TEST_F(CustomerBookDBTest, OperationsAfterCloseAnswerNothing) {
    ASSERT_TRUE(store()->modifyCustomerList({customer(1, "a")}));
    const std::shared_ptr<CustomerBookDB> kept = store();
    closeAll();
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
                partial += size != 0 && size != 2000 ? 1 : 0;
                ++reads;
            }
        });
    }
    while (reads == 0) {
        QThread::yieldCurrentThread();
    }
    closeAll();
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
                batch.append(customer(writer * perWriter + i + 1, "客户", i));
            }
            EXPECT_TRUE(store()->modifyCustomerList(batch));
            ++finished;
        });
    }
    while (finished < writers) {
        const qsizetype seen = store()->getAllCustomersByTimeDesc().size();
        EXPECT_EQ(seen % perWriter, 0) << "a reader saw half a write";
    }
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(store()->getAllCustomersByTimeDesc().size(), writers * perWriter);
}

} // namespace
