#pragma once

#include <QDate>

class ZoneOffsetSpan;

// A calendar day of the device's time zone as the range of seconds it spans, so that a run
// of records of one day is told apart by two comparisons instead of a date conversion each.
class TimelineDay {
public:
    // The day that holds `time` (seconds since 1970).
    static TimelineDay of(qint64 time);
    // The same, found by arithmetic when the day lies within `span` of the zone's offset;
    // `span` moves to the stretch around `time` when it does not hold it. A run of times in
    // order then asks the zone only where its offset changes.
    static TimelineDay of(qint64 time, ZoneOffsetSpan& span);
    static QDate dateOf(qint64 time);

    QDate date() const { return date_; }
    // Whether `time` falls within the day's range. A day whose range the zone cannot give (a
    // clock change at midnight) holds no time: the caller then compares dates.
    bool contains(qint64 time) const { return start_ <= time && time < end_; }

private:
    QDate date_;
    qint64 start_ = 0;
    qint64 end_ = 0;
};
