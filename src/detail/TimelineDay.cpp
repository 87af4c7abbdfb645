#include "detail/TimelineDay.h"

#include "platform/foundation/Clock.h"

#include <algorithm>

namespace {

// Far beyond any calendar date, and still a valid count of milliseconds.
constexpr qint64 kFarthest = 100'000'000'000'000;

QDateTime inDeviceZone(qint64 time, const QTimeZone& zone) {
    return QDateTime::fromSecsSinceEpoch(std::clamp(time, -kFarthest, kFarthest), zone);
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
    const bool spans = start.isValid() && end.isValid() && start.date() == day.date_ &&
                       start.toSecsSinceEpoch() <= time && time < end.toSecsSinceEpoch();
    if (spans) {
        day.start_ = start.toSecsSinceEpoch();
        day.end_ = end.toSecsSinceEpoch();
    }
    return day;
}
