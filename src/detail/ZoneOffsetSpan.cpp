#include "detail/ZoneOffsetSpan.h"

#include "platform/foundation/Clock.h"

#include <QDateTime>

ZoneOffsetSpan ZoneOffsetSpan::around(qint64 time) {
    const QTimeZone zone = Clock::timeZone();
    ZoneOffsetSpan span;
    if (!zone.hasTransitions()) {
        return span;
    }
    const QDateTime at = QDateTime::fromSecsSinceEpoch(time, QTimeZone::utc());
    // A change at `time` itself begins the span: the one before the next second is the last.
    const QTimeZone::OffsetData before = zone.previousTransition(at.addSecs(1));
    const QTimeZone::OffsetData after = zone.nextTransition(at);
    span.from_ =
        before.atUtc.isValid() ? before.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    span.to_ = after.atUtc.isValid() ? after.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    span.offset_ = zone.offsetFromUtc(at);
    return span;
}
