#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The current time and the device's time zone, both replaceable in tests; and, for tests, the
// app's timers (Timer, Dispatch::after) driven by hand.
//
// Beside the wall clock, which the user or the system may set, there is the running clock: the
// machine's boot clock, which counts the time the machine slept and which no setting moves, put
// on the wall clock's scale once per boot. Anything that compares times taken minutes or days
// apart (when a record was made, when its upload went out) keeps them in it: a sleep moves it
// exactly as it moves the wall clock, and a setting not at all.
class Clock {
public:
    static QDateTime now();       // in the device's time zone
    static qint64 currentMSecs(); // milliseconds since 1970
    static QTimeZone timeZone();
    // The machine's boot clock (on Linux CLOCK_BOOTTIME): milliseconds since it started, the
    // time it slept included; no setting of the wall clock moves it.
    static qint64 bootMSecs();
    // The boot the boot clock belongs to (on Linux the kernel's boot id): a restart of the
    // machine begins another, whose boot clock starts anew.
    static QString bootId();
    // The running clock: the boot clock plus the wall clock's lead over it as first read in
    // this boot, kept in the user defaults so that every run of the app within one boot reads
    // the same. It equals the wall clock until the wall clock is set; its times of another boot
    // are not comparable with it.
    static qint64 runningMSecs();
    // The running clock's whole seconds for a wall time in whole seconds (one it did not see, such
    // as a record's of another boot): as long before its now as the wall clock's now says.
    static qint64 runningSecondsAt(qint64 wallSeconds);
    // When this boot began, on the running clock: everything of an earlier boot happened before.
    static qint64 bootStartedAtMSecs();
    // The user defaults' keys of the running clock's lead and of the boot it was read in.
    static constexpr const char* kRunningLeadKey = "RunningClockLead";
    static constexpr const char* kRunningBootKey = "RunningClockBoot";

    // A fixed now moves the boot and running clocks with it, as time passing does.
    // None: the clocks are the machine's again, and the running clock's lead is read anew.
    static void setNow(std::optional<QDateTime> fixed);
    // Sets the wall clock `ms` on (back when negative) as a user does by hand: the fixed now
    // moves (fixed first at the current time when none is) and every other clock stays.
    static void setByHand(qint64 ms);
    // The machine sleeps `ms`: the fixed now (fixed first at the current time when none is), the
    // boot and the running clocks move on; the driven timers stay.
    static void suspend(qint64 ms);
    // The machine restarts: another boot, whose boot clock starts at zero now and whose running
    // clock starts at the wall clock's time (fixed first at the current time when none is).
    // Until then a fixed now belongs to the machine's own boot, begun at zero: a test's records
    // of another process of it belong to the same.
    static void restartMachine();
    static void setTimeZone(std::optional<QTimeZone> zone);

    // While driven, a timer started with an interval above zero fires only when advance()
    // moves the clock past its time. Turned off, the timers still waiting go on by the wall
    // clock. Main thread only.
    static void setTimersDriven(bool driven);
    static bool timersDriven();
    // Moves the driven clock `seconds` on: fires, one after the other in the order they fall
    // due, the timers due by then (and those they start that fall due by then too), with a
    // fixed now set to each one's moment as it fires and left `seconds` later at the end.
    static void advance(double seconds);
    // While driven: milliseconds until the first timer waiting on the driven clock falls due;
    // nothing when none waits. A test that lets what each timer starts finish before the clock
    // moves on advances from one to the next.
    static std::optional<qint64> untilNextTimer();
};
