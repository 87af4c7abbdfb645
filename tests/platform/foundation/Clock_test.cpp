#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <functional>

// The wall clock and the monotonic one as tests drive them: time passing moves both, a setting
// by hand only the wall clock, so that the app can tell one from the other.

namespace {

constexpr qint64 kHourMs = 3600 * 1000;
const QDateTime kStart(QDate(2024, 5, 6), QTime(10, 0), QTimeZone::utc());

TEST(ClockTest, TimePassingMovesBothClocksAndASettingByHandOnlyTheWallClock) {
    const struct {
        const char* name;
        std::function<void()> act;
        qint64 wallMovedMs;
        qint64 monotonicMovedMs;
    } cases[] = {
        {"advanced 90 s", [] { Clock::advance(90); }, 90 * 1000, 90 * 1000},
        {"a fixed now an hour later", [] { Clock::setNow(kStart.addMSecs(kHourMs)); }, kHourMs, kHourMs},
        {"set back 1 h by hand", [] { Clock::setByHand(-kHourMs); }, -kHourMs, 0},
        {"set forward 1 h by hand", [] { Clock::setByHand(kHourMs); }, kHourMs, 0},
        {"set back by hand, then advanced 90 s",
         [] {
             Clock::setByHand(-kHourMs);
             Clock::advance(90);
         },
         -kHourMs + 90 * 1000, 90 * 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setNow(kStart);
        const qint64 wall = Clock::currentMSecs();
        const qint64 monotonic = Clock::monotonicMSecs();
        c.act();
        EXPECT_EQ(Clock::currentMSecs() - wall, c.wallMovedMs);
        EXPECT_EQ(Clock::monotonicMSecs() - monotonic, c.monotonicMovedMs);
        Clock::setNow(std::nullopt);
    }
}

} // namespace
