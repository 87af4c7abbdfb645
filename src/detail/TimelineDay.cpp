/*
 * Finds the calendar day that holds a time, either by converting through the time zone or by plain
 * arithmetic on a known offset. The arithmetic path hands over to the conversion whenever the day
 * is not wholly inside the span.
 */
#include "detail/TimelineDay.h"

#include "detail/ZoneOffsetSpan.h"
#include "platform/foundation/Clock.h"

#include <algorithm>

namespace {

// Far beyond any calendar date, and still a valid count of milliseconds.
constexpr qint64 kFarthest = 100'000'000'000'000;
constexpr qint64 kSecondsPerDay = 86400;
// The Julian day of 1970-01-01.
constexpr qint64 kEpochJulianDay = 2440588;

qint64 clamped(qint64 time) {
    return std::clamp(time, -kFarthest, kFarthest);
}

QDateTime inDeviceZone(qint64 time, const QTimeZone& zone) {
    return QDateTime::fromSecsSinceEpoch(clamped(time), zone);
}

// C++ division rounds toward zero, but times before 1970 must round down: -1 / 86400 gives 0, and
// as 0 is greater than -1 the result becomes -1, the day before.
qint64 floorDiv(qint64 value, qint64 divisor) {
    const qint64 quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

} // namespace

QDate TimelineDay::dateOf(qint64 time) {
    return inDeviceZone(time, Clock::timeZone()).date();
}

TimelineDay TimelineDay::of(qint64 time) {
    const QTimeZone zone = Clock::timeZone();
    TimelineDay day;
    day.date_ = inDeviceZone(time, zone).date();
    const QDateTime start(day.date_, QTime(0, 0), zone);
    const QDateTime end(day.date_.addDays(1), QTime(0, 0), zone);
    // When a check fails, start_ and end_ both stay 0 and contains() is false for every time,
    // while the date is still set.
    const bool spans = start.isValid() && end.isValid() && start.date() == day.date_ &&
                       start.toSecsSinceEpoch() <= time && time < end.toSecsSinceEpoch();
    if (spans) {
        day.start_ = start.toSecsSinceEpoch();
        day.end_ = end.toSecsSinceEpoch();
    }
    return day;
}

TimelineDay TimelineDay::of(qint64 time, ZoneOffsetSpan& span) {
    const qint64 inRange = clamped(time);
    if (!span.contains(inRange)) {
        span = ZoneOffsetSpan::around(inRange);
    }
    if (span.contains(inRange)) {
        // With an offset of 28800, time 1700000000 falls on day 19676, which starts at 1699977600
        // and ends at 1700064000.
        const qint64 dayNumber = floorDiv(inRange + span.offset(), kSecondsPerDay);
        const qint64 start = dayNumber * kSecondsPerDay - span.offset();
        const qint64 end = start + kSecondsPerDay;
        // A day with a change of offset in it is converted as it is.
        if (span.from() <= start && end <= span.to()) {
            TimelineDay day;
            day.date_ = QDate::fromJulianDay(dayNumber + kEpochJulianDay);
            day.start_ = start;
            day.end_ = end;
            return day;
        }
    }
    return of(time);
}
