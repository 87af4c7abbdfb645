#include "support/WallBound.h"

#include <cstdio>
#include <cstdlib>

WallBound::WallBound() : watcher_([this] { watch(); }) {}

WallBound::~WallBound() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    watcher_.join();
}

void WallBound::arm(int seconds, std::function<std::string()> overLine) {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        overLine_ = std::move(overLine);
    }
    changed_.notify_all();
}

void WallBound::disarm() {
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }
    changed_.notify_all();
}

void WallBound::watch() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
        if (!armed_) {
            changed_.wait(lock);
            continue;
        }
        if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !ending_ &&
            std::chrono::steady_clock::now() >= deadline_) {
            std::printf("%s\n", overLine_().c_str());
            std::fflush(stdout);
            // The main thread may be deep in the work for minutes yet: nothing of it is waited for.
            std::_Exit(1);
        }
    }
}
