/*
 * Occupies a database queue with a block that sleeps on a condition variable until it is released.
 * The block is queued either at once or by a temporary trigger when a row is inserted. Its state
 * is shared between the hold, the queued block, the SQL function and the releasing thread, so it
 * lives as long as the last of them, and its mutex guards the flags.
 */
#include "support/QueueHold.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr char kTrigger[] = "queue_hold";

} // namespace

struct QueueHold::State : std::enable_shared_from_this<State> {
    std::mutex mutex;
    std::condition_variable changed;
    DatabaseQueue* queue = nullptr; // valid until `over`
    bool queued = false;
    bool running = false;
    bool released = false;
    bool over = false; // the hold has ended: a trigger firing now queues nothing

    // With `mutex` held.
    void queueHold() {
        // Set at once, so that an insert of several rows, which fires the trigger for each row,
        // queues one hold only.
        queued = true;
        queue->async(
            [self = shared_from_this()](SQLite::Database& database) {
                std::unique_lock lock(self->mutex);
                self->running = true;
                self->changed.notify_all();
                // Waiting gives up the mutex, so release() can take it. If the release came before
                // the block ran, the wait ends immediately.
                self->changed.wait(lock, [&self] { return self->released; });
                // A trigger that queued the hold has done its work.
                database.exec(std::string("DROP TRIGGER IF EXISTS temp.") + kTrigger);
            },
            [](bool) {});
    }
};

QueueHold::QueueHold(std::shared_ptr<DatabaseQueue> queue)
    : queue_(std::move(queue)), state_(std::make_shared<State>()) {
    std::lock_guard lock(state_->mutex);
    state_->queue = queue_.get();
    state_->queueHold();
}

QueueHold::QueueHold(std::shared_ptr<DatabaseQueue> queue, const QString& table)
    : queue_(std::move(queue)), state_(std::make_shared<State>()) {
    state_->queue = queue_.get();
    queue_->inDatabase([&](SQLite::Database& database) {
        // The function keeps the state until the connection replaces or drops it.
        database.createFunction(kTrigger, 0, false, new std::shared_ptr<State>(state_),
                                &QueueHold::holdFromTrigger, nullptr, nullptr,
                                [](void* state) { delete static_cast<std::shared_ptr<State>*>(state); });
        // A TEMP trigger belongs to this connection alone; it shares its name with the function it
        // calls.
        database.exec(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON %2 BEGIN SELECT %1(); END")
                          .arg(QString::fromLatin1(kTrigger), table)
                          .toStdString());
    });
}

// Runs on the queue's thread, inside the inserting block.
void QueueHold::holdFromTrigger(sqlite3_context* context, int, sqlite3_value**) {
    State& state = **static_cast<std::shared_ptr<State>*>(sqlite3_user_data(context));
    std::lock_guard lock(state.mutex);
    if (!state.queued && !state.over) {
        state.queueHold();
    }
}

QueueHold::~QueueHold() {
    {
        std::lock_guard lock(state_->mutex);
        // Comes first: from here on a trigger no longer touches the raw queue pointer, which may
        // outlive the queue.
        state_->over = true;
    }
    // Must precede the join, since the releasing thread also stops on this flag when the queue is
    // never closed.
    release();
    if (releaser_.joinable()) {
        releaser_.join();
    }
}

bool QueueHold::waitUntilHeld() {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::minutes(1), [this] { return state_->running; });
}

void QueueHold::release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
}

void QueueHold::releaseOnceClosed() {
    // The raw queue pointer stays valid because the destructor joins this thread before queue_ is
    // dropped.
    releaser_ = std::thread([queue = queue_.get(), state = state_] {
        for (;;) {
            {
                // Locked for the check alone, so that release() and the held block can get the
                // mutex between rounds.
                std::lock_guard lock(state->mutex);
                if (state->released) {
                    return;
                }
            }
            if (queue->isClosed()) {
                break;
            }
            std::this_thread::yield();
        }
        std::lock_guard lock(state->mutex);
        state->released = true;
        state->changed.notify_all();
    });
}
