#pragma once

#include <QTimeZone>

#include <limits>

// A stretch of time over which the device's time zone keeps one offset from UTC, between two
// of its changes (summer time, a new standard), so that the wall-clock times within it are
// plain arithmetic. An empty span holds no time: a zone that cannot list its changes gives
// only empty spans.
class ZoneOffsetSpan {
public:
    ZoneOffsetSpan() = default;
    // The stretch of the device's zone that holds `time` (seconds since 1970).
    static ZoneOffsetSpan around(qint64 time);

    bool contains(qint64 time) const { return from_ <= time && time < to_; }
    // Seconds ahead of UTC throughout the span.
    int offset() const { return offset_; }
    qint64 from() const { return from_; }
    qint64 to() const { return to_; }

private:
    qint64 from_ = 0;
    qint64 to_ = 0;
    int offset_ = 0;
};
