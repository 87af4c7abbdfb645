#pragma once

#include <gtest/gtest.h>

// When a test process dies of a signal, writes which test was running and the call stack to
// standard error and appends both to a log that the test command prints after a failed run, so
// a crash seen only on a loaded CI machine still says where it happened.
class CrashReport : public testing::EmptyTestEventListener {
public:
    // Opens `logPath` for appending and takes over the fatal signals; call once, early in main.
    static void install(const char* logPath);

    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;
};
