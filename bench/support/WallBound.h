#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Keeps a benchmark's work within a wall-clock bound: once the work in hand runs past it, prints
// the line `overLine` gives (the benchmark's line, said to be over, with what the work reached)
// and ends the process with status 1. The work may hold the main thread for minutes at a
// stretch, so the bound is kept by a thread of its own, and `overLine` is called there: it may
// only read what is safe to read from another thread.
class WallBound {
public:
    WallBound();
    ~WallBound();

    WallBound(const WallBound&) = delete;
    WallBound& operator=(const WallBound&) = delete;

    // Starts a bound of `seconds` from now, in place of any running one.
    void arm(int seconds, std::function<std::string()> overLine);
    void disarm();

private:
    void watch();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool ending_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::function<std::string()> overLine_;
    std::thread watcher_;
};
