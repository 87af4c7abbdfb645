#include "platform/services/DecodeBudget.h"

#include <QThread>

#include <atomic>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Waits until `count` takers wait for their share; they block, so this never depends on time.
void waitForWaiting(const DecodeBudget& budget, int count) {
    while (budget.waiting() < count) {
        QThread::yieldCurrentThread();
    }
}

} // namespace

TEST(DecodeBudget, AShareThatDoesNotFitWaitsUntilEnoughComesBack) {
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Share> first(budget.take(60));
    std::atomic<bool> taken{false};
    std::thread second([&] {
        const DecodeBudget::Share share = budget.take(60);
        taken = true;
    });
    waitForWaiting(budget, 1);
    EXPECT_FALSE(taken);
    first.reset();
    second.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(budget.waiting(), 0);
}

TEST(DecodeBudget, ALargeShareWaitsForTheOthersAndThoseAfterItWaitForIt) {
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Share> small(budget.take(30));
    std::atomic<int> order{0};
    std::atomic<int> largeAt{0};
    std::atomic<int> laterAt{0};
    // Larger than the whole budget: it runs alone once the small share is back.
    std::thread large([&] {
        const DecodeBudget::Share share = budget.take(500);
        largeAt = ++order;
    });
    waitForWaiting(budget, 1);
    std::thread later([&] {
        const DecodeBudget::Share share = budget.take(10);
        laterAt = ++order;
    });
    waitForWaiting(budget, 2);
    EXPECT_EQ(order, 0) << "a small share does not pass a large one waiting before it";
    small.reset();
    large.join();
    later.join();
    EXPECT_EQ(largeAt, 1);
    EXPECT_EQ(laterAt, 2);
}
