#include "support/UploadSoak.h"

#include <gtest/gtest.h>

#include <cstdio>

// Calls and notes made on customers' pages while every upload may meet a fault (dropped before
// the server acts, answer lost after it acted, acted on minutes late, answer held past the
// time-out), the app restarts now and then and the server's clock stands off the device's:
// once the worker's passes have run, every record is on the server and none still waits.
// How many are stored twice is a figure of the benchmark (bench/upload_soak_bench.cpp), which
// runs the same soak at full length.

namespace {

constexpr int kRecords = 40;

TEST(UploadSoak, NoRecordIsLostOrLeftQueued) {
    const struct {
        quint32 seed;
        int customers;
        double faultShare;
    } runs[] = {
        {101, 3, 0.1}, {102, 3, 0.1}, {103, 12, 0.1}, {104, 12, 0.1}, {105, 3, 0.5},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(testing::Message() << "seed " << run.seed << ", " << run.customers << " customers, "
                                        << run.faultShare * 100 << " % faults");
        UploadSoak soak({run.seed, kRecords, run.customers, run.faultShare});
        const UploadSoak::Figures figures = soak.run();
        ASSERT_TRUE(figures.failure.isEmpty()) << qPrintable(figures.failure);
        const QString problems = figures.problems.join(u'\n');
        EXPECT_EQ(figures.records, kRecords);
        EXPECT_EQ(figures.lost, 0) << qPrintable(problems);
        EXPECT_EQ(figures.stillQueued, 0) << qPrintable(problems);
        std::printf("soak figures: seed %u, %d customers, %.0f %% faults: %d records, %d lost, %d duplicates, "
                    "%d still queued, longest wait %lld s\n",
                    run.seed, run.customers, run.faultShare * 100, figures.records, figures.lost,
                    figures.duplicates, figures.stillQueued, static_cast<long long>(figures.longestWaitSeconds));
    }
}

} // namespace
