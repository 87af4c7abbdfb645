#pragma once

#include "platform/foundation/SerialQueue.h"

#include <QString>

#include <SQLiteCpp/Database.h>

#include <functional>
#include <memory>
#include <mutex>

// One SQLite connection reached only through its own serial queue: every statement runs in a
// block on the queue's thread. Owners hold it by shared_ptr, table objects by weak_ptr.
//
// Closing keeps every write already handed over: the blocks queued before close() all run on
// the live connection, in order, and are told how they went; only what is handed over after it
// is refused. close() returns once those blocks have run, so the same file opened again right
// after it (a sign-out and the next sign-in, a restart) reads everything written before. Called
// from a block of this queue it cannot wait for the blocks behind that one: they still run, but
// after it returns. Blocks must never wait on the thread that closes (the main thread). The
// connection itself goes away only when the last holder lets go (never on the queue's own
// thread, since blocks hold no reference to the queue).
class DatabaseQueue {
public:
    // Opens the file, creating it when missing; nothing when it cannot be opened.
    static std::shared_ptr<DatabaseQueue> open(const QString& path);
    ~DatabaseQueue();

    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const QString& path() const { return path_; }

    // Runs `block` with the connection and waits for it. False when called after close(), when
    // called from a block of this same queue, or when the block failed (an SQLite error is
    // written to the console, and a transaction the block opened is rolled back).
    bool inDatabase(const std::function<void(SQLite::Database&)>& block);
    // Queues `block` and returns at once. `finished` runs after it on the queue's thread and is
    // told whether the block ran and succeeded; handed over after close(), the block never runs
    // and `finished` is told false.
    void async(std::function<void(SQLite::Database&)> block, std::function<void(bool succeeded)> finished);

    // Refuses whatever is handed over from now on, and waits until every block handed over
    // before has run (see above).
    void close();
    bool isClosed() const;

private:
    DatabaseQueue(QString path, std::unique_ptr<SQLite::Database> database);
    bool runGuarded(const std::function<void(SQLite::Database&)>& block);

    QString path_;
    std::unique_ptr<SQLite::Database> database_;
    // Held while a block is handed to the queue and while close() marks it closed, so that
    // every block is either ahead of the close or refused.
    mutable std::mutex handing_;
    bool closed_ = false;
    std::unique_ptr<SerialQueue> queue_;
};
