#include "support/UploadSoak.h"

#include <gtest/gtest.h>

#include <cstdio>

// Calls and notes made on customers' pages while every upload may meet a fault (dropped before
// the server acts, answer lost after it acted, acted on minutes late, answer held past the
// time-out), the app restarts now and then, the server's clock stands off the device's and steps
// 10 min once, in one setting behind a Date 20 min off the clock it stamps with, in one behind a
// Date 3 min ahead of it on a few busy customers, in one the device's clock is set back an hour
// by hand, and in one the machine sleeps an hour too: once the worker's passes have run, every
// record is on the server, none still waits, and no more are stored twice than the setting's goal
// allows, scaled to the run's records. The benchmark (bench/upload_soak_bench.cpp) runs the same
// soak at full length.

namespace {

constexpr int kRecords = 40;

TEST(UploadSoak, NoRecordIsLostOrLeftQueuedAndFewAreStoredTwice) {
    const struct {
        quint32 seed;
        UploadSoak::Goal goal;
    } runs[] = {
        {101, UploadSoak::kGoals[1]}, {102, UploadSoak::kGoals[1]}, {103, UploadSoak::kGoals[0]},
        {104, UploadSoak::kGoals[0]}, {105, UploadSoak::kGoals[2]}, {106, UploadSoak::kGoals[3]},
        {107, UploadSoak::kGoals[4]}, {108, UploadSoak::kGoals[5]}, {109, UploadSoak::kGoals[6]},
        {110, UploadSoak::kGoals[6]},
    };
    for (const auto& run : runs) {
        const int allowed = UploadSoak::duplicatesAllowed(run.goal, kRecords);
        SCOPED_TRACE(testing::Message() << "seed " << run.seed << ", " << run.goal.customers << " customers, "
                                        << run.goal.faultShare * 100 << " % faults, at most " << allowed
                                        << " duplicates, Date " << run.goal.dateOffsetMs
                                        << " ms off the stamps, device clock set "
                                        << run.goal.deviceClockSetMs / 1000 << " s, the machine asleep "
                                        << run.goal.machineSleepMs / 1000 << " s");
        UploadSoak soak({run.seed, kRecords, run.goal.customers, run.goal.faultShare, run.goal.dateOffsetMs,
                         run.goal.deviceClockSetMs, run.goal.machineSleepMs});
        const UploadSoak::Figures figures = soak.run();
        ASSERT_TRUE(figures.failure.isEmpty()) << qPrintable(figures.failure);
        const QString problems = figures.problems.join(u'\n');
        EXPECT_EQ(figures.records, kRecords);
        EXPECT_EQ(figures.lost, 0) << qPrintable(problems);
        EXPECT_EQ(figures.stillQueued, 0) << qPrintable(problems);
        EXPECT_LE(figures.duplicates, allowed) << qPrintable(problems);
        std::printf("soak figures: seed %u, %d customers, %.0f %% faults: %d records, %d lost, %d duplicates "
                    "(goal %d), %d still queued, longest wait %lld s\n",
                    run.seed, run.goal.customers, run.goal.faultShare * 100, figures.records, figures.lost,
                    figures.duplicates, allowed, figures.stillQueued,
                    static_cast<long long>(figures.longestWaitSeconds));
    }
}

} // namespace
