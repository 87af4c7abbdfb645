#include "data/sync/LedgeredUpload.h"

#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

// Where a record lies on the running clock, and the interval its upload tells the server, with
// the wall clock set away from the running clock: only a record that keeps its running time of
// this boot goes by it; any other is placed as long before now as its wall time says.

namespace {

constexpr qint64 kNow = 1433124000;
constexpr qint64 kAge = 60;
constexpr qint64 kSetByHand = 3 * 3600;

TEST(LedgeredUpload, ARecordWithoutARunningTimeOfThisBootIsPlacedByTheIntervalItsWallTimeGives) {
    const struct {
        const char* name;
        qint64 setBeforeMaking; // the wall clock set by hand before the record is made
        qint64 setAfterMaking;  // and after
        bool keepsRunningTime;
        const char* boot; // of this boot when empty
        qint64 interval;
    } cases[] = {
        {"no running time, the wall clock set ahead before it was made", kSetByHand, 0, false, "", kAge},
        {"no running time, the wall clock set back before it was made", -kSetByHand, 0, false, "", kAge},
        {"of an earlier boot, the wall clock set ahead", kSetByHand, 0, true, "an earlier boot", kAge},
        {"of this boot, the wall clock set ahead since it was made", 0, kSetByHand, true, "", kAge},
        {"of this boot, the wall clock set back since it was made", 0, -kSetByHand, true, "", kAge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wall and running clocks agree until the wall clock is set by hand.
        Clock::setNow(std::nullopt);
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow - kAge));
        Clock::setByHand(c.setBeforeMaking * 1000);
        ContactInfoData call;
        call.time = Clock::currentMSecs() / 1000;
        TraceDetailEntity note;
        note.time = call.time;
        if (c.keepsRunningTime) {
            call.runningTime = note.runningTime = Clock::runningMSecs() / 1000;
            call.boot = note.boot = *c.boot ? QString::fromUtf8(c.boot) : Clock::bootId();
        }
        Clock::suspend(kAge * 1000);
        Clock::setByHand(c.setAfterMaking * 1000);
        ASSERT_NE(Clock::runningMSecs(), Clock::currentMSecs()) << "the clocks lie apart";

        const qint64 made = Clock::runningMSecs() / 1000 - c.interval;
        EXPECT_EQ(LedgeredUpload::intervalSince(call), c.interval);
        EXPECT_EQ(LedgeredUpload::intervalSince(note), c.interval);
        EXPECT_EQ(LedgeredUpload::recordOf(call).time, made);
        EXPECT_EQ(LedgeredUpload::recordOf(note).time, made);
    }
}

} // namespace
