/*
 * Fills the background pool with blocks that wait on one condition variable until release sets a
 * flag. They share ownership of the state, so a block that wakes after the hold is gone still
 * finds its mutex.
 */
#include "support/BackgroundHold.h"

#include "platform/foundation/Dispatch.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

struct BackgroundHold::State {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool released = false;
};

// The pool runs as many blocks at once as the machine has threads.
BackgroundHold::BackgroundHold() : state_(std::make_shared<State>()), threads_(QThread::idealThreadCount()) {
    for (int i = 0; i < threads_; ++i) {
        Dispatch::background([state = state_] {
            std::unique_lock lock(state->mutex);
            ++state->running;
            // Wakes waitUntilHeld to count again; the wait below then gives up the mutex, which
            // lets the next block in.
            state->changed.notify_all();
            state->changed.wait(lock, [&state] { return state->released; });
        });
    }
}

BackgroundHold::~BackgroundHold() {
    release();
}

bool BackgroundHold::waitUntilHeld() {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::minutes(1), [this] { return state_->running == threads_; });
}

void BackgroundHold::release() {
    std::lock_guard lock(state_->mutex);
    // The flag stays set, so a block starting later passes straight through and a second release
    // is harmless.
    state_->released = true;
    state_->changed.notify_all();
}
