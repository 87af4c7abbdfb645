/*
 * Covers small guards around everyday calls: reading a number from text, reading a list at an
 * index that may be out of range, and running a block later on the main thread. The delayed blocks
 * belong to an owner object, and the tests show both outcomes, the owner living on and the owner
 * dying first.
 */
#include "util/ArrayAdditions.h"
#include "util/ArrayOpera.h"
#include "util/ObjectAdditions.h"
#include "util/StringOpera.h"

#include "platform/foundation/Dispatch.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

TEST(StringOperaTest, DoubleValueIsTheLeadingNumberAndNeverNegative) {
    struct Case {
        const char* text;
        double value;
    };
    // Leading blanks are skipped and reading stops at the first character that cannot belong to
    // the number, so "7abc" gives 7. Text without a leading number gives 0, and so does a negative
    // one.
    const Case cases[] = {
        {"12.5", 12.5}, {"  300", 300}, {"7abc", 7}, {"1e3", 1000}, {".5", 0.5}, {"3.", 3}, {"+4", 4},
        {"-12.5", 0},   {"abc", 0},     {"", 0},     {"-", 0},      {"x12", 0},  {"0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(StringOpera::doubleValueProtect(c.text), c.value) << c.text;
    }
}

TEST(ArrayIndexTest, OutOfRangeGivesTheEmptyTextOrNothing) {
    const QStringList list{"a", "b"};
    EXPECT_EQ(ArrayOpera::objectAtIndexProtect(list, 1), "b");
    EXPECT_EQ(ArrayOpera::objectAtIndexProtect(list, 2), "");
    // The index is unsigned, so -1 arrives as the largest 64-bit value. Turned back into a signed
    // number, it would slip past a check of the upper bound alone.
    EXPECT_EQ(ArrayOpera::objectAtIndexProtect(list, quint64(-1)), "");
    EXPECT_EQ(ArrayOpera::objectAtIndexProtect({}, 0), "");

    const QList<int> numbers{10, 20};
    EXPECT_EQ(ArrayAdditions::objectAtIndexSafe(numbers, 0), 10);
    EXPECT_EQ(ArrayAdditions::objectAtIndexSafe(numbers, 2), std::nullopt);
    EXPECT_EQ(ArrayAdditions::objectAtIndexSafe(numbers, quint64(-1)), std::nullopt);
}

TEST(PerformBlockTest, RunsOnceOnTheMainThreadWhileItsOwnerLives) {
    QObject owner;
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    Dispatch::background([&] {
        ObjectAdditions::performBlock(
            &owner,
            [&] {
                // Stored before the counter goes up, so it is already final when the wait sees one
                // call.
                onMain = Dispatch::isMainThread();
                ++calls;
            },
            0.01);
    });
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_TRUE(onMain);
    // The background task refers to this test's local variables and must have ended before they
    // go.
    Dispatch::waitForBackground();
}

TEST(PerformBlockTest, IsDroppedWhenItsOwnerDiesFirst) {
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    ObjectAdditions::performBlock(
        owner.get(), [&] { ++calls; }, 0.01);
    owner.reset();

    QObject witness;
    bool witnessRan = false;
    // This delay is longer than the dropped block's 0.01 seconds. Once it has run, a count of 0
    // means the first block was dropped and is not merely late.
    ObjectAdditions::performBlock(
        &witness, [&] { witnessRan = true; }, 0.05);
    ASSERT_TRUE(waitFor([&] { return witnessRan; }));
    EXPECT_EQ(calls, 0);
}

} // namespace
