#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Clock.h"
#include "support/WaitFor.h"

#include <QThreadPool>

#include <gtest/gtest.h>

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
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
