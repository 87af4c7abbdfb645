#include "data/net/ServerStampClock.h"

#include <gtest/gtest.h>

// What the device observed of the clock the server stamps with: each observation kept as it was
// made, told apart from those already known, forgotten only where nothing can need it, and merged
// past the limit without losing an offset.

namespace {

using Stretch = ServerStampClock::Stretch;

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * kSecondMs;
constexpr qint64 kStart = 1433124000 * kSecondMs;

// An observation is new once: the look-up that made it keeps it, and one that brings nothing new
// writes nothing. One that bounds nothing (its low above its high, or ending before it starts)
// is not taken.
TEST(ServerStampClockTest, AnObservationIsNewOnlyTheFirstTime) {
    const Stretch first{-5 * kMinuteMs, -5 * kMinuteMs + 3 * kSecondMs, kStart, kStart + kSecondMs};
    const Stretch second{-5 * kMinuteMs, -5 * kMinuteMs + 2 * kSecondMs, kStart + kMinuteMs, kStart + kMinuteMs};
    const Stretch upsideDown{kSecondMs, 0, kStart + 2 * kMinuteMs, kStart + 2 * kMinuteMs};
    const Stretch endsBeforeItStarts{0, kSecondMs, kStart + 3 * kMinuteMs, kStart + 2 * kMinuteMs};
    const struct {
        const char* name;
        QList<Stretch> observed;
        bool isNew;
    } steps[] = {
        {"the first", {first}, true},
        {"the same again", {first}, false},
        {"one known and one new", {first, second}, true},
        {"both known", {second, first}, false},
        {"none that bounds anything", {upsideDown, endsBeforeItStarts}, false},
        {"nothing", {}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(ServerStampClock::add(step.observed), step.isNew);
    }
    EXPECT_EQ(ServerStampClock::history(), (QList<Stretch>{first, second}));
}

// Forgetting before a moment keeps every observation that ends at it or after, one that began
// before it included, and the one that ended last, whenever it began.
TEST(ServerStampClockTest, ForgettingKeepsWhatReachesTheMomentAndTheNewest) {
    const qint64 cut = kStart + 30 * kMinuteMs;
    const Stretch endedJustBefore{0, kSecondMs, kStart, cut - 1};
    const Stretch endsAtIt{-kMinuteMs, -kMinuteMs + kSecondMs, cut - kMinuteMs, cut};
    const Stretch reachesPast{kMinuteMs, kMinuteMs + kSecondMs, cut - 2 * kMinuteMs, cut + kMinuteMs};
    const Stretch later{0, kSecondMs, cut + 10 * kMinuteMs, cut + 10 * kMinuteMs};
    // A slow answer's: it began first and ended last.
    const Stretch slow{-kMinuteMs, 9 * kMinuteMs, kStart - 10 * kMinuteMs, cut - kMinuteMs};
    const Stretch quick{0, kSecondMs, kStart, kStart + kSecondMs};
    const struct {
        const char* name;
        QList<Stretch> kept;
        qint64 forgetBefore;
        QList<Stretch> left;
    } cases[] = {
        {"across the moment", {endedJustBefore, endsAtIt, reachesPast, later}, cut, {reachesPast, endsAtIt, later}},
        {"every one ended before it, the one that ended last began first", {quick, slow}, cut, {slow}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerStampClock::reset();
        ServerStampClock::add(c.kept);
        ServerStampClock::forgetBefore(c.forgetBefore);
        EXPECT_EQ(ServerStampClock::history(), c.left);
    }
}

// Past the limit the two oldest observations become one that holds both: the lowest and highest
// of their offsets, from the first's start to the later end.
TEST(ServerStampClockTest, PastTheLimitTheOldestTwoBecomeTheirHull) {
    const Stretch lower{-3 * kMinuteMs, -kMinuteMs, kStart, kStart + 4 * kMinuteMs};
    const Stretch higher{kMinuteMs, 2 * kMinuteMs, kStart + kMinuteMs, kStart + 2 * kMinuteMs};
    const struct {
        const char* name;
        QList<Stretch> oldest;
    } cases[] = {
        {"the older one lower, ending later", {lower, higher}},
        {"the older one higher, ending later",
         {{higher.lowMs, higher.highMs, lower.fromMs, lower.toMs}, {lower.lowMs, lower.highMs, higher.fromMs, higher.toMs}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerStampClock::reset();
        QList<Stretch> younger;
        for (qint64 i = 2; i <= ServerStampClock::kMaxObservations; ++i)
            younger.append({0, kSecondMs, kStart + i * 3 * kMinuteMs, kStart + i * 3 * kMinuteMs});
        ServerStampClock::add(younger);
        ServerStampClock::add(c.oldest);
        const QList<Stretch> history = ServerStampClock::history();
        ASSERT_EQ(history.size(), ServerStampClock::kMaxObservations);
        EXPECT_EQ(history.first(), (Stretch{-3 * kMinuteMs, 2 * kMinuteMs, kStart, kStart + 4 * kMinuteMs}));
        EXPECT_EQ(history.mid(1), younger);
    }
}

} // namespace
