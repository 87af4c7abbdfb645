#pragma once

#include "calendar/CalendarEventData.h"
#include "calendar/NoticeOffset.h"

// A reminder of salesperson 77 as the editor saves it: 张三, 试驾, its alert time following
// from the event time and the offset in the device's zone (set the zone first).
inline CalendarEventData reminderSample(qint64 clientID, const char* time, const char* offset) {
    CalendarEventData event;
    event.sellerID = 77;
    event.clientID = clientID;
    event.name = QStringLiteral("张三");
    event.event = QStringLiteral("试驾");
    event.event_self_define = QStringLiteral("试驾");
    event.time = QString::fromUtf8(time);
    event.timeoffset = QString::fromUtf8(offset);
    event.timefinal = NoticeOffset::finalTime(NoticeOffset::dateOfMinuteText(event.time), event.timeoffset);
    event.timeYMD = event.time.left(10);
    return event;
}
