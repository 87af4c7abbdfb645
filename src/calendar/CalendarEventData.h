#pragma once

#include "data/json/BaseData.h"

#include <QString>

// One reminder about a customer, as the reminder store keeps it. Times are texts in fixed
// formats, to the minute, that order correctly as text. Its JSON form (the store's export and
// import) uses the field names as keys.
class CalendarEventData : public BaseData<CalendarEventData> {
public:
    qint64 ID = 0; // the row id; also the "NotificationID" of its notification
    qint64 sellerID = 0;
    qint64 clientID = 0;
    QString name;              // the customer's display name
    QString event;             // the event type text, "自定义" for an own text
    QString event_self_define; // the text shown for the event
    QString time;              // "yyyy-MM-dd HH:mm"
    QString timeoffset;        // notice offset label, "无" for none
    QString timefinal;         // alert time, "yyyy-MM-dd HH:mm"
    QString timeYMD;           // event day "yyyy-MM-dd"

    static const KeyMap& keyMap();

    // The placeholder of a day without reminders: all three ids at -100. Never stored.
    void setBlank();
    bool isBlank() const;

    QString description() const;
};
