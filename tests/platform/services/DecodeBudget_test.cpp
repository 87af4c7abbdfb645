/*
 * Exercises a budget of units that hands out shares, either at once through tryTake or later
 * through request, whose work runs on the background pool. Requests queue in order, and a share
 * gives its units back when it is destroyed, which lets the next request start. The tests hold a
 * share to make a queue form, release it, and poll with waitFor because the work runs on other
 * threads. What that work writes to lives in shared atomics that its closure co-owns, so it never
 * points into a test's stack frame.
 */
#include "platform/services/DecodeBudget.h"

#include "platform/foundation/Dispatch.h"
#include "support/WaitFor.h"

#include <atomic>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

// Each test waits for the work its budget started on the pool before the budget ends, so that
// nothing a test holds is still in use once it returns.

TEST(DecodeBudget, AShareThatDoesNotFitWaitsUntilEnoughComesBack) {
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Share> first = budget.tryTake(60);
    ASSERT_TRUE(first.has_value());
    // 60 + 60 is 120, over the 100 there are, so the second attempt comes back empty instead of
    // waiting.
    EXPECT_FALSE(budget.tryTake(60).has_value());
    auto taken = std::make_shared<std::atomic<bool>>(false);
    budget.request(60, [taken](DecodeBudget::Share) { *taken = true; });
    EXPECT_EQ(budget.waiting(), 1);
    // A small share that would fit does not pass the one waiting.
    EXPECT_FALSE(budget.tryTake(10).has_value());
    // Draining the pool first gives the check below its meaning: had the request been started too
    // early, its work would have finished by now.
    Dispatch::waitForBackground();
    EXPECT_FALSE(*taken);
    first.reset();
    ASSERT_TRUE(waitFor([taken] { return taken->load(); }));
    EXPECT_EQ(budget.waiting(), 0);
    // The flag is set while the work still holds its share. Only once the pool is idle has the
    // share surely been destroyed, so that the full 100 can be taken.
    Dispatch::waitForBackground();
    EXPECT_TRUE(budget.tryTake(100).has_value()) << "the share went back when its work ended";
}

TEST(DecodeBudget, ALargeShareWaitsForTheOthersAndThoseAfterItWaitForIt) {
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Share> small = budget.tryTake(30);
    ASSERT_TRUE(small.has_value());
    auto order = std::make_shared<std::atomic<int>>(0);
    auto largeAt = std::make_shared<std::atomic<int>>(0);
    auto laterAt = std::make_shared<std::atomic<int>>(0);
    // Larger than the whole budget: it runs alone once the small share is back.
    budget.request(500, [order, largeAt](DecodeBudget::Share) { *largeAt = ++*order; });
    // 30 + 10 would fit in 100, so only its place behind the large request keeps this one back.
    budget.request(10, [order, laterAt](DecodeBudget::Share) { *laterAt = ++*order; });
    EXPECT_EQ(budget.waiting(), 2);
    Dispatch::waitForBackground();
    EXPECT_EQ(*order, 0) << "a small share does not pass a large one waiting before it";
    small.reset();
    ASSERT_TRUE(waitFor([order] { return *order == 2; }));
    EXPECT_EQ(*largeAt, 1);
    EXPECT_EQ(*laterAt, 2);
    Dispatch::waitForBackground();
}

TEST(DecodeBudget, ARequestNoLongerWantedIsDroppedAndTheNextOneServed) {
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Share> held = budget.tryTake(100);
    ASSERT_TRUE(held.has_value());
    auto wanted = std::make_shared<std::atomic<bool>>(true);
    auto dropped = std::make_shared<std::atomic<int>>(0);
    auto served = std::make_shared<std::atomic<int>>(0);
    // The last argument is asked when the request's turn comes, not when it is queued: it still
    // answers true here and false by the time the units return.
    budget.request(
        80, [dropped](DecodeBudget::Share) { ++*dropped; }, [wanted] { return wanted->load(); });
    budget.request(80, [served](DecodeBudget::Share) { ++*served; });
    *wanted = false;
    held.reset();
    ASSERT_TRUE(waitFor([served] { return *served == 1; }));
    Dispatch::waitForBackground();
    EXPECT_EQ(*dropped, 0);
    EXPECT_EQ(budget.waiting(), 0);
}

TEST(DecodeBudget, WorkWaitingForItsShareHoldsNoThreadOfTheBackgroundPool) {
    DecodeBudget budget(100);
    std::optional<DecodeBudget::Share> held = budget.tryTake(100);
    ASSERT_TRUE(held.has_value());
    // More waiting than the pool has threads.
    constexpr int kWaiting = 64;
    auto served = std::make_shared<std::atomic<int>>(0);
    // Every request asks for the whole budget, so they can only run one after another, each
    // started by the share before it coming back.
    for (int i = 0; i < kWaiting; ++i) {
        budget.request(100, [served](DecodeBudget::Share) { ++*served; });
    }
    auto ran = std::make_shared<std::atomic<bool>>(false);
    // If waiting requests blocked pool threads, 64 of them would leave none for this job and the
    // wait below would time out.
    Dispatch::background([ran] { *ran = true; });
    ASSERT_TRUE(waitFor([ran] { return ran->load(); }));
    EXPECT_EQ(*served, 0);
    held.reset();
    ASSERT_TRUE(waitFor([served] { return *served == kWaiting; }));
    Dispatch::waitForBackground();
}

TEST(DecodeBudget, ABudgetThatEndsDropsWhatWaitsAndTakesBackTheSharesStillOut) {
    // Declared outside the block so that the share is destroyed after its budget.
    std::optional<DecodeBudget::Share> outlives;
    auto started = std::make_shared<std::atomic<bool>>(false);
    {
        DecodeBudget budget(100);
        outlives = budget.tryTake(60);
        ASSERT_TRUE(outlives.has_value());
        budget.request(60, [started](DecodeBudget::Share) { *started = true; });
        ASSERT_EQ(budget.waiting(), 1);
    }
    // A count of 1 leaves only the test's own pointer: the closure that held the other was
    // destroyed with the queue.
    EXPECT_EQ(started.use_count(), 1) << "the request waiting was dropped with its budget";
    EXPECT_TRUE(outlives->covers(60));
    outlives.reset();
    Dispatch::waitForBackground();
    EXPECT_FALSE(*started) << "a share given back after its budget ended starts nothing";
}
