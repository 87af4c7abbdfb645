#pragma once

#include "data/store/DatabaseQueue.h"

#include <QString>

#include <memory>
#include <thread>

#include <sqlite3.h>

// Holds a database's queue busy, as a long write would: a block on the queue that waits until
// it is let go, so that whatever is handed to the queue meanwhile waits behind it. It lets go
// at its end at the latest, and keeps the queue until then.
class QueueHold {
public:
    // Queues the hold now.
    explicit QueueHold(std::shared_ptr<DatabaseQueue> queue);
    // Queues the hold from inside the block that next inserts a row into `table`, right behind
    // that block: what its caller hands to the queue after the insert waits behind the hold.
    QueueHold(std::shared_ptr<DatabaseQueue> queue, const QString& table);
    ~QueueHold();

    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;

    // Waits until the hold runs on the queue; false after a minute without.
    [[nodiscard]] bool waitUntilHeld();
    void release();
    // Lets go from another thread as soon as the queue is closed, so that a close on this
    // thread, which waits for what was handed to the queue before it, can end.
    void releaseOnceClosed();

private:
    struct State;
    static void holdFromTrigger(sqlite3_context* context, int, sqlite3_value**);

    std::shared_ptr<DatabaseQueue> queue_;
    std::shared_ptr<State> state_;
    std::thread releaser_;
};
