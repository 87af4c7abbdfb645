#pragma once

#include <QDate>

// A calendar day of the device's time zone as the range of seconds it spans, so that a run
// of records of one day is told apart by two comparisons instead of a date conversion each.
class TimelineDay {
public:
    // The day that holds `time` (seconds since 1970).
    static TimelineDay of(qint64 time);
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
