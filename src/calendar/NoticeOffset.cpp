#include "calendar/NoticeOffset.h"

#include "calendar/CalendarEventData.h"
#include "platform/foundation/Clock.h"

namespace {
const QString kMinuteFormat = QStringLiteral("yyyy-MM-dd HH:mm");
constexpr qint64 kSecondsPerDay = 86400;
} // namespace

const QList<NoticeOffset::Entry>& NoticeOffset::table() {
    static const QList<Entry> entries{
        {none(), 0, Kind::Day},
        {QStringLiteral("准时"), 0, Kind::Day},
        {QStringLiteral("提前15分钟"), 900, Kind::Day},
        {QStringLiteral("提前30分钟"), 1800, Kind::Day},
        {QStringLiteral("提前1小时"), 3600, Kind::Day},
        {QStringLiteral("提前2小时"), 7200, Kind::Day},
        {QStringLiteral("提前1天"), 86400, Kind::Day},
        {QStringLiteral("提前1周"), 604800, Kind::Date},
    };
    return entries;
}

const QString& NoticeOffset::none() {
    static const QString label = QStringLiteral("无");
    return label;
}

qint64 NoticeOffset::noticeTimeToSec(const QString& label) {
    for (const Entry& entry : table()) {
        if (entry.label == label) {
            return entry.seconds;
        }
    }
    return 0;
}

NoticeOffset::Kind NoticeOffset::kindOf(const QString& label) {
    for (const Entry& entry : table()) {
        if (entry.label == label) {
            return entry.kind;
        }
    }
    return Kind::None;
}

// Offsets of whole days go back by calendar days, so across a daylight-saving change the
// alert still comes at the event's clock time on the day it names; shorter ones by seconds.
QDateTime NoticeOffset::getFinalDate(const QDateTime& eventDate, const QString& label) {
    const qint64 offset = noticeTimeToSec(label);
    const QDateTime event = QDateTime::fromSecsSinceEpoch(eventDate.toSecsSinceEpoch(), Clock::timeZone());
    if (offset > 0 && offset % kSecondsPerDay == 0) {
        return event.addDays(-offset / kSecondsPerDay);
    }
    return event.addSecs(-offset);
}

QString NoticeOffset::finalTime(const QDateTime& eventDate, const QString& label) {
    return getFinalDate(eventDate, label).toString(kMinuteFormat);
}

bool NoticeOffset::needsNotification(const QString& label, const QDateTime& fireDate) {
    if (label.isEmpty() || label == none() || !fireDate.isValid()) {
        return false;
    }
    return fireDate.toMSecsSinceEpoch() > Clock::currentMSecs();
}

QString NoticeOffset::noticeTimeToString(const QDateTime& fireDate, const QDateTime& eventDate,
                                         const QString& label) {
    const QDateTime fire = fireDate.toTimeZone(Clock::timeZone());
    const QDateTime event = eventDate.toTimeZone(Clock::timeZone());
    const QString clock = event.toString(QStringLiteral("HH:mm"));
    switch (kindOf(label)) {
    case Kind::Day:
        return (fire.date() == event.date() ? QStringLiteral("今天") : QStringLiteral("明天")) + clock;
    case Kind::Date:
        return QStringLiteral("%1月%2日%3").arg(event.date().month()).arg(event.date().day()).arg(clock);
    case Kind::None:
        break;
    }
    return QString();
}

QString NoticeOffset::getAlertBody(const CalendarEventData& event) {
    const QString when =
        noticeTimeToString(dateOfMinuteText(event.timefinal), dateOfMinuteText(event.time), event.timeoffset);
    return QStringLiteral("%1%2 %3").arg(event.name, event.event_self_define, when);
}

QDateTime NoticeOffset::dateOfMinuteText(const QString& text) {
    const QDateTime local = QDateTime::fromString(text, kMinuteFormat);
    if (!local.isValid()) {
        return QDateTime();
    }
    return QDateTime(local.date(), local.time(), Clock::timeZone());
}
