#pragma once

#include "platform/foundation/SerialQueue.h"

#include <QString>

#include <SQLiteCpp/Database.h>

#include <atomic>
#include <functional>
#include <memory>

// One SQLite connection reached only through its own serial queue: every statement runs in a
// block on the queue's thread. Owners hold it by shared_ptr, table objects by weak_ptr.
//
// Closing is safe while blocks still run: a block already running finishes on the live
// connection, blocks that have not started yet see the queue closed, and the connection
// itself goes away only when the last holder lets go (never on the queue's own thread, since
// blocks hold no reference to the queue).
class DatabaseQueue {
public:
    // Opens the file, creating it when missing; nothing when it cannot be opened.
    static std::shared_ptr<DatabaseQueue> open(const QString& path);
    ~DatabaseQueue();

    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const QString& path() const { return path_; }

    // Runs `block` with the connection and waits for it. False when the queue is closed, when
    // called from a block of this same queue, or when the block failed (an SQLite error is
    // written to the console, and a transaction the block opened is rolled back).
    bool inDatabase(const std::function<void(SQLite::Database&)>& block);
    // Queues `block` and returns at once. `finished` runs after it on the queue's thread and is
    // told whether the block ran and succeeded (not when the queue was closed before its turn).
    void async(std::function<void(SQLite::Database&)> block, std::function<void(bool succeeded)> finished);

    void close();
    bool isClosed() const { return closed_; }

private:
    DatabaseQueue(QString path, std::unique_ptr<SQLite::Database> database);
    bool runGuarded(const std::function<void(SQLite::Database&)>& block);

    QString path_;
    std::unique_ptr<SQLite::Database> database_;
    std::atomic<bool> closed_{false};
    std::unique_ptr<SerialQueue> queue_;
};
