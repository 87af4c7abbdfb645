#include "platform/foundation/Dispatch.h"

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
    QObject owner;
    int calls = 0;
    Dispatch::after(0.01, &owner, [&] { ++calls; });
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
}

TEST(DispatchTest, AfterIsDroppedWhenItsOwnerIsGone) {
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    Dispatch::after(0.01, owner.get(), [&] { ++calls; });
    owner.reset();
    QObject probe;
    bool probeRan = false;
    Dispatch::after(0.05, &probe, [&] { probeRan = true; });
    ASSERT_TRUE(waitFor([&] { return probeRan; }));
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
