#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Clock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

TEST(DispatchTest, MainRunsLaterOnTheMainThread) {
    bool ran = false;
    Dispatch::main([&] { ran = Dispatch::isMainThread(); });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitFor([&] { return ran; }));
}

TEST(DispatchTest, AfterRunsOnceWhenItsOwnerLives) {
    Clock::setTimersDriven(true);
    QObject owner;
    int calls = 0;
    Dispatch::after(0.01, &owner, [&] { ++calls; });
    Clock::advance(0.009);
    EXPECT_EQ(calls, 0);
    Clock::advance(0.001);
    EXPECT_EQ(calls, 1);
    Clock::advance(1.0);
    EXPECT_EQ(calls, 1);
}

TEST(DispatchTest, AfterIsDroppedWhenItsOwnerIsGone) {
    Clock::setTimersDriven(true);
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    Dispatch::after(0.01, owner.get(), [&] { ++calls; });
    owner.reset();
    QObject probe;
    bool probeRan = false;
    Dispatch::after(0.05, &probe, [&] { probeRan = true; });
    Clock::advance(0.05);
    ASSERT_TRUE(probeRan);
    EXPECT_EQ(calls, 0);
}

TEST(DispatchTest, AfterCalledFromTheBackgroundRunsOnTheMainThread) {
    QObject owner;
    std::atomic<bool> ran{false};
    std::atomic<bool> onMain{false};
    Dispatch::background([&] {
        Dispatch::after(0.0, &owner, [&] {
            onMain = Dispatch::isMainThread();
            ran = true;
        });
    });
    ASSERT_TRUE(waitFor([&] { return ran.load(); }));
    EXPECT_TRUE(onMain);
    Dispatch::waitForBackground();
}

// Qt's painting splits a large smooth scaling over its global pool and waits for it on the main
// thread: background work that filled that pool would stall the screen until it ended.
TEST(DispatchTest, BackgroundWorkThatHoldsEveryWorkerLeavesQtsPoolToThePainting) {
    const int workers = QThread::idealThreadCount();
    QSemaphore gate;
    std::atomic<int> started{0};
    for (int i = 0; i < workers; ++i) {
        Dispatch::background([&] {
            ++started;
            gate.acquire();
        });
    }
    ASSERT_TRUE(waitFor([&] { return started == workers; }));
    const int heldInQtsPool = QThreadPool::globalInstance()->activeThreadCount();
    if (heldInQtsPool > 0) {
        gate.release(workers); // so that the scaling below cannot wait for ever
    }
    EXPECT_EQ(heldInQtsPool, 0);
    QImage large(3000, 3000, QImage::Format_ARGB32);
    large.fill(Qt::darkCyan);
    EXPECT_EQ(large.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::SmoothTransformation).size(),
              QSize(1000, 1000));
    if (heldInQtsPool == 0) {
        gate.release(workers);
    }
    EXPECT_TRUE(Dispatch::waitForBackground());
}

} // namespace
