#include "data/store/DatabaseQueue.h"
#include "data/store/SqlStatements.h"
#include "platform/foundation/Paths.h"
#include "support/QueueHold.h"
#include "support/ThreadSleeps.h"
#include "support/WaitFor.h"

#include <QDir>

#include <SQLiteCpp/Transaction.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

std::shared_ptr<DatabaseQueue> openTestFile(const QString& name = QStringLiteral("queue.db")) {
    auto queue = DatabaseQueue::open(QDir(Paths::home()).filePath(name));
    queue->inDatabase([](SQLite::Database& database) { database.exec("create table t (v integer)"); });
    return queue;
}

// The rows of the file as a new connection, opened now, reads them.
int rowsOnReopening(const QString& name) {
    int rows = -1;
    DatabaseQueue::open(QDir(Paths::home()).filePath(name))->inDatabase([&](SQLite::Database& database) {
        rows = database.execAndGet("select count(*) from t").getInt();
    });
    return rows;
}

// Every block handed to the queue before its close runs and is told it succeeded, however busy
// the queue was; what is handed after is refused. Closed on the main thread, close() returns
// once they have run, so the file opened again at once sees every write; closed from one of its
// own blocks it cannot wait, and they run before the queue goes away.
TEST(DatabaseQueueTest, ClosingRunsEveryBlockHandedBeforeAndRefusesWhatComesAfter) {
    constexpr int kBehind = 3;
    enum class Closer { MainThread, OwnBlock };
    const struct {
        const char* name;
        const char* file;
        Closer closer;
    } cases[] = {
        {"closed on the main thread while a block runs", "main.db", Closer::MainThread},
        {"closed by a block of its own, its owner letting go at once", "own.db", Closer::OwnBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<DatabaseQueue> queue = openTestFile(QString::fromLatin1(c.file));
        std::weak_ptr<DatabaseQueue> weak = queue;
        std::atomic<int> succeeded{0};
        std::atomic<int> failed{0};
        std::atomic<int> refusedRuns{0};
        const auto told = [&](bool ok) { ++(ok ? succeeded : failed); };
        {
            QueueHold busy(queue);
            ASSERT_TRUE(busy.waitUntilHeld());
            if (c.closer == Closer::OwnBlock)
                queue->async([closing = queue.get()](SQLite::Database&) { closing->close(); }, told);
            for (int v = 1; v <= kBehind; ++v)
                queue->async(
                    [v](SQLite::Database& database) {
                        database.exec("insert into t values (" + std::to_string(v) + ")");
                    },
                    told);
            if (c.closer == Closer::MainThread) {
                busy.releaseOnceClosed();
                queue->close();
                EXPECT_EQ(succeeded, kBehind) << "close() returned once the blocks handed before had run";
                EXPECT_EQ(rowsOnReopening(QString::fromLatin1(c.file)), kBehind);
            } else {
                busy.release();
                ASSERT_TRUE(waitFor([&] { return queue->isClosed(); }));
            }
            queue->async([&](SQLite::Database&) { ++refusedRuns; }, told);
            EXPECT_FALSE(queue->inDatabase([&](SQLite::Database&) { ++refusedRuns; }));
            queue.reset();
        }
        EXPECT_TRUE(weak.expired()) << "the last holder let go";
        EXPECT_EQ(succeeded, kBehind + (c.closer == Closer::OwnBlock ? 1 : 0));
        EXPECT_EQ(failed, 1) << "the block handed after the close is told it did not run";
        EXPECT_EQ(refusedRuns, 0);
        EXPECT_EQ(rowsOnReopening(QString::fromLatin1(c.file)), kBehind);
    }
}

// A write that waits for its answer (the customer-book download stores its pages so, from the
// background pool) and was handed over while the queue was busy lands when the file closes
// before its turn comes, as a sign-out does: it is answered as written, and the file opened again
// holds it.
TEST(DatabaseQueueTest, AWaitingWriteHandedBeforeTheCloseLandsAndIsAnsweredAsWritten) {
    std::shared_ptr<DatabaseQueue> queue = openTestFile(QStringLiteral("waiting.db"));
    QueueHold busy(queue);
    ASSERT_TRUE(busy.waitUntilHeld());
    std::atomic<pid_t> writer{0};
    std::atomic<int> answered{-1};
    std::thread download([&] {
        // What the writer needs of the heap comes first, so that it sleeps only once it waits
        // for its answer.
        std::make_unique<std::string>(256, 'x').reset();
        writer = ThreadSleeps::currentThreadId();
        answered = queue->inDatabase([](SQLite::Database& database) { database.exec("insert into t values (1)"); });
    });
    ASSERT_TRUE(waitFor([&] { return writer != 0 && ThreadSleeps::sleeps(writer); }))
        << "the write waits behind the busy queue";

    busy.releaseOnceClosed();
    queue->close();
    download.join();
    EXPECT_EQ(answered, 1) << "the write is answered as written";
    EXPECT_EQ(rowsOnReopening(QStringLiteral("waiting.db")), 1);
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

// Every commit reaches the disk before it returns (one sync of the file's write-ahead log),
// unless its transaction says a power cut may take it back: that one waits in the log for the
// next synced commit. The connection syncs again after it, whether it committed or failed.
TEST(DatabaseQueueTest, CommitsAreSyncedUnlessTheirTransactionMayBeLostToAPowerCut) {
    constexpr int kNormal = 1;
    constexpr int kFull = 2;
    const struct {
        const char* name;
        SqlStatements::Durability durability;
        bool fails;
        int syncedWhileWriting;
    } cases[] = {
        {"synced", SqlStatements::Durability::Synced, false, kFull},
        {"left to the log", SqlStatements::Durability::Logged, false, kNormal},
        {"left to the log, failing", SqlStatements::Durability::Logged, true, kNormal},
    };
    std::shared_ptr<DatabaseQueue> queue = openTestFile(QStringLiteral("durability.db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(queue->inDatabase([&](SQLite::Database& database) {
            EXPECT_EQ(database.execAndGet("PRAGMA journal_mode").getString(), "wal");
            int whileWriting = -1;
            try {
                SqlStatements::inTransaction(
                    database,
                    [&] {
                        database.exec("insert into t values (1)");
                        whileWriting = database.execAndGet("PRAGMA synchronous").getInt();
                        if (c.fails)
                            throw std::runtime_error("refused");
                    },
                    c.durability);
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(whileWriting, c.syncedWhileWriting);
            EXPECT_EQ(database.execAndGet("PRAGMA synchronous").getInt(), kFull);
        }));
    }
    queue->close();
    EXPECT_EQ(rowsOnReopening(QStringLiteral("durability.db")), 2);
}

TEST(DatabaseQueueTest, AFileThatCannotBeOpenedGivesNoQueue) {
    EXPECT_EQ(DatabaseQueue::open(QDir(Paths::home()).filePath("missing/dir/x.db")), nullptr);
}

} // namespace
