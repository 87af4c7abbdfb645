#pragma once

#include <memory>

// Holds every thread of the app's background pool busy, as long work would: a block handed to
// Dispatch::background meanwhile waits behind the hold. It lets go at its end at the latest.
class BackgroundHold {
public:
    // Hands the pool one waiting block per thread now.
    BackgroundHold();
    ~BackgroundHold();

    BackgroundHold(const BackgroundHold&) = delete;
    BackgroundHold& operator=(const BackgroundHold&) = delete;

    // Waits until every thread of the pool runs a block of the hold; false after a minute without.
    [[nodiscard]] bool waitUntilHeld();
    void release();

private:
    struct State;
    std::shared_ptr<State> state_;
    int threads_;
};
