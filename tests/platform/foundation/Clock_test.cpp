#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

// The clocks as tests drive them: time passing and a sleep move them all, a setting by hand only
// the wall clock, so that the app can tell one from the other; and the machine's own boot clock
// is the one that counts a sleep.

namespace {

constexpr qint64 kHourMs = 3600 * 1000;
const QDateTime kStart(QDate(2024, 5, 6), QTime(10, 0), QTimeZone::utc());

TEST(ClockTest, EachClockMovesWithTimePassingASettingAndASleepAsItShould) {
    const struct {
        const char* name;
        std::function<void()> act;
        qint64 wallMovedMs;
        qint64 runningMovedMs;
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
        {"asleep 8 h", [] { Clock::suspend(8 * kHourMs); }, 8 * kHourMs, 8 * kHourMs},
        {"asleep 1 h, set back 1 h, advanced 90 s",
         [] {
             Clock::suspend(kHourMs);
             Clock::setByHand(-kHourMs);
             Clock::advance(90);
         },
         90 * 1000, kHourMs + 90 * 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setNow(kStart);
        const qint64 wall = Clock::currentMSecs();
        const qint64 running = Clock::runningMSecs();
        const QString boot = Clock::bootId();
        EXPECT_EQ(running, wall) << "the running clock is on the wall clock's scale until a setting";
        c.act();
        EXPECT_EQ(Clock::currentMSecs() - wall, c.wallMovedMs);
        EXPECT_EQ(Clock::runningMSecs() - running, c.runningMovedMs);
        EXPECT_EQ(Clock::bootId(), boot);
        Clock::setNow(std::nullopt);
    }
}

// A restart of the machine begins another boot: its boot clock starts at zero, and its running
// clock at the wall clock, whatever it was set to before.
TEST(ClockTest, ARestartOfTheMachineBeginsTheRunningClockAnewAtTheWallClock) {
    Clock::setNow(kStart);
    Clock::setByHand(-kHourMs);
    const QString before = Clock::bootId();
    EXPECT_EQ(Clock::runningMSecs(), kStart.toMSecsSinceEpoch());
    Clock::advance(60);
    Clock::restartMachine();
    EXPECT_NE(Clock::bootId(), before);
    EXPECT_EQ(Clock::bootMSecs(), 0);
    EXPECT_EQ(Clock::runningMSecs(), Clock::currentMSecs());
    EXPECT_EQ(Clock::bootStartedAtMSecs(), Clock::currentMSecs());
    Clock::suspend(kHourMs);
    Clock::setByHand(2 * kHourMs);
    EXPECT_EQ(Clock::bootMSecs(), kHourMs);
    EXPECT_EQ(Clock::runningMSecs(), Clock::currentMSecs() - 2 * kHourMs);
    Clock::setNow(std::nullopt);
}

// The machine's boot clock is the one that runs on while it sleeps (CLOCK_BOOTTIME), not the
// monotonic one that stops, and the running clock keeps one lead over it within a boot.
TEST(ClockTest, TheMachinesBootClockIsTheOneThatCountsASleep) {
    Clock::setNow(std::nullopt);
    const auto read = [](clockid_t id) {
        timespec now{};
        clock_gettime(id, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    const qint64 before = read(CLOCK_BOOTTIME);
    const qint64 boot = Clock::bootMSecs();
    const qint64 after = read(CLOCK_BOOTTIME);
    EXPECT_LE(before, boot);
    EXPECT_LE(boot, after);
    const qint64 bootFirst = Clock::bootMSecs();
    const qint64 runningAfter = Clock::runningMSecs();
    const qint64 runningFirst = Clock::runningMSecs();
    const qint64 bootAfter = Clock::bootMSecs();
    EXPECT_LE(Clock::bootStartedAtMSecs(), runningAfter - bootFirst);
    EXPECT_GE(Clock::bootStartedAtMSecs(), runningFirst - bootAfter);
    EXPECT_FALSE(Clock::bootId().isEmpty());
}

// Every run of the app within one boot reads the running clock with the lead the first one kept
// in the user defaults, however the wall clock was set between; a lead kept in another boot is
// not taken.
TEST(ClockTest, EveryRunWithinABootTakesTheLeadTheFirstOneKept) {
    Clock::setNow(std::nullopt);
    KeyValueFile& defaults = UserDefaults::standard();
    const QString leadKey = QString::fromLatin1(Clock::kRunningLeadKey);
    const QString bootKey = QString::fromLatin1(Clock::kRunningBootKey);
    defaults.remove(leadKey);
    defaults.remove(bootKey);
    const qint64 lead = Clock::bootStartedAtMSecs();
    EXPECT_EQ(defaults.string(bootKey), Clock::bootId());
    EXPECT_EQ(defaults.integer(leadKey), lead);
    // A run before this one in the same boot read the wall clock an hour earlier than it reads
    // now: it was set on an hour since.
    defaults.set(leadKey, lead - kHourMs);
    Clock::setNow(std::nullopt);
    EXPECT_EQ(Clock::bootStartedAtMSecs(), lead - kHourMs);
    defaults.set(bootKey, QStringLiteral("another boot"));
    Clock::setNow(std::nullopt);
    EXPECT_NEAR(double(Clock::bootStartedAtMSecs()), double(lead), 5.0) << "read anew: wall less boot clock";
    EXPECT_EQ(defaults.string(bootKey), Clock::bootId());
    Clock::setNow(std::nullopt);
}

} // namespace
