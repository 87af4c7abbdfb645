#pragma once

#include <QString>

// One reminder about a customer, as the reminder store keeps it. Times are texts in fixed
// formats that order correctly as text.
class CalendarEventData {
public:
    qint64 ID = 0; // the row id
    qint64 sellerID = 0;
    qint64 clientID = 0;
    QString name;              // the customer's display name
    QString event;             // the event type text
    QString event_self_define; // the text shown for the event
    QString time;              // "yyyy-MM-dd HH:mm"
    QString timeoffset;        // notice offset text, "无" for none
    QString timefinal;         // alert time, "yyyy-MM-dd HH:mm"
    QString timeYMD;           // event day "yyyy-MM-dd"
};
