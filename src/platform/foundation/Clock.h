#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The current time and the device's time zone, both replaceable in tests; and, for tests, the
// app's timers (Timer, Dispatch::after) driven by hand.
class Clock {
public:
    static QDateTime now();       // in the device's time zone
    static qint64 currentMSecs(); // milliseconds since 1970
    static QTimeZone timeZone();
    // A clock that only runs on, in milliseconds: the wall clock set by hand (by the user, or
    // by the system to a time from the network) moves currentMSecs() and not this one, so a
    // change of the difference between them is a setting of the wall clock.
    static qint64 monotonicMSecs();

    // A fixed now moves the monotonic clock with it, as time passing does.
    static void setNow(std::optional<QDateTime> fixed);
    // Sets the wall clock `ms` on (back when negative) as a user does by hand: the fixed now
    // moves (fixed first at the current time when none is) and the monotonic clock stays.
    static void setByHand(qint64 ms);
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
};
