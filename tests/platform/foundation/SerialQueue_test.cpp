#include "platform/foundation/SerialQueue.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

TEST(SerialQueueTest, RunsBlocksInOrderOnOneThread) {
    SerialQueue queue("order");
    std::vector<int> order;
    std::thread::id worker;
    bool oneThread = true;
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            if (i == 0) {
                worker = std::this_thread::get_id();
            }
            oneThread = oneThread && worker == std::this_thread::get_id();
            order.push_back(i);
        });
    }
    ASSERT_TRUE(queue.sync([] {}));
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_TRUE(oneThread);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(SerialQueueTest, SyncFromInsideItsOwnQueueIsRefusedNotDeadlocked) {
    SerialQueue queue("reentry");
    bool innerRan = false;
    bool innerAccepted = true;
    ASSERT_TRUE(queue.sync([&] { innerAccepted = queue.sync([&] { innerRan = true; }); }));
    EXPECT_FALSE(innerAccepted);
    EXPECT_FALSE(innerRan);
}

TEST(SerialQueueTest, BlocksFromManyThreadsNeverOverlap) {
    SerialQueue queue("exclusive");
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int> done{0};
    for (int t = 0; t < 8; ++t) {
        QThreadPool::globalInstance()->start([&] {
            for (int i = 0; i < 50; ++i) {
                queue.sync([&] {
                    maxInside = std::max(maxInside.load(), ++inside);
                    --inside;
                });
            }
            ++done;
        });
    }
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(done.load(), 8);
    EXPECT_EQ(maxInside.load(), 1);
}

TEST(SerialQueueTest, DestructionRunsWhatIsAlreadyQueued) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("drain");
        for (int i = 0; i < 10; ++i) {
            queue.async([&] { ++ran; });
        }
    }
    EXPECT_EQ(ran.load(), 10);
}

} // namespace
