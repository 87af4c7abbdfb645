#include "data/store/DatabaseQueue.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QThreadPool>

#include <SQLiteCpp/Transaction.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

std::shared_ptr<DatabaseQueue> openTestFile() {
    auto queue = DatabaseQueue::open(QDir(Paths::home()).filePath("queue.db"));
    queue->inDatabase([](SQLite::Database& database) { database.exec("create table t (v integer)"); });
    return queue;
}

TEST(DatabaseQueueTest, ClosingWhileABlockRunsLetsItFinishAndStopsTheBlocksBehindIt) {
    std::shared_ptr<DatabaseQueue> queue = openTestFile();
    std::weak_ptr<DatabaseQueue> weak = queue;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> runningFinished{false};
    std::atomic<int> laterBlocksRun{0};
    std::atomic<int> laterBlocksTold{0};

    // A caller on the background pool holds the queue only while its own operation runs.
    QThreadPool::globalInstance()->start([weak, &started, released, &runningFinished] {
        if (auto held = weak.lock()) {
            runningFinished = held->inDatabase([&](SQLite::Database& database) {
                started.set_value();
                released.wait();
                database.exec("insert into t values (1)");
            });
        }
    });
    started.get_future().wait();
    queue->async([&](SQLite::Database&) { ++laterBlocksRun; }, [&](bool succeeded) {
        EXPECT_FALSE(succeeded);
        ++laterBlocksTold;
    });

    queue->close();
    queue.reset(); // the owner lets go while the block is still running
    EXPECT_FALSE(weak.expired());
    release.set_value();
    QThreadPool::globalInstance()->waitForDone();

    EXPECT_TRUE(runningFinished);
    EXPECT_EQ(laterBlocksRun, 0);
    EXPECT_EQ(laterBlocksTold, 1);
    EXPECT_TRUE(weak.expired());
    SQLite::Database check(QDir(Paths::home()).filePath("queue.db").toStdString());
    EXPECT_EQ(check.execAndGet("select count(*) from t").getInt(), 1);
}

TEST(DatabaseQueueTest, AFailingBlockReportsFailureAndRollsBackItsTransaction) {
    std::shared_ptr<DatabaseQueue> queue = openTestFile();
    const bool succeeded = queue->inDatabase([](SQLite::Database& database) {
        SQLite::Transaction transaction(database);
        database.exec("insert into t values (1)");
        database.exec("insert into missing values (2)");
        transaction.commit();
    });
    EXPECT_FALSE(succeeded);
    int rows = -1;
    ASSERT_TRUE(queue->inDatabase(
        [&](SQLite::Database& database) { rows = database.execAndGet("select count(*) from t").getInt(); }));
    EXPECT_EQ(rows, 0);
}

TEST(DatabaseQueueTest, AnOperationFromInsideItsOwnQueueIsRefusedNotDeadlocked) {
    std::shared_ptr<DatabaseQueue> queue = openTestFile();
    bool innerAccepted = true;
    ASSERT_TRUE(queue->inDatabase([&](SQLite::Database&) { innerAccepted = queue->inDatabase([](auto&) {}); }));
    EXPECT_FALSE(innerAccepted);
}

TEST(DatabaseQueueTest, AFileThatCannotBeOpenedGivesNoQueue) {
    EXPECT_EQ(DatabaseQueue::open(QDir(Paths::home()).filePath("missing/dir/x.db")), nullptr);
}

} // namespace
