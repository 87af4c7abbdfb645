#pragma once

#include "calendar/CalendarEventData.h"
#include "data/store/DatabaseTable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>

// The reminders of the user's "rksDB.db" (table CalendarEventDB). Lists come in ascending
// order of event time (those of the same time in the order they were added). A stored empty
// offset reads back as "无", except in the JSON export, which keeps the texts as stored.
//
// A customer has a pending reminder when its latest reminder (greatest event time) alerts
// later than the current minute.
//
// The notification operations work on the device's local notifications and run on the main
// thread; a reminder's notification is matched by its row id and its salesperson.
class CalendarQueueDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;
    using Event = std::shared_ptr<const CalendarEventData>; // nothing when there is none
    using Events = QList<CalendarEventData>;

    // Stores every field but ID; the new row id, or -1 when nothing was stored.
    qint64 addEvent(const CalendarEventData& event) const;
    void addEvent(const CalendarEventData& event, QObject* context, std::function<void(qint64)> done) const;
    // Stores the reminder and, when it needs one, schedules its notification under the new row
    // id. -1, and nothing scheduled, when the insert failed.
    qint64 addEventAndNotify(const CalendarEventData& event) const;
    // Writes every field but ID into the row of its ID; true when the statement ran, also
    // when no row has that ID.
    bool updateEvent(const CalendarEventData& event) const;
    void updateEvent(const CalendarEventData& event, QObject* context, std::function<void(bool)> done) const;
    bool removeEvent(const CalendarEventData& event) const;
    void removeEvent(const CalendarEventData& event, QObject* context, std::function<void(bool)> done) const;
    bool clearEvent() const;

    // The JSON import: one row per object, in list order, in one transaction; IDs are ignored.
    // False, and nothing stored, when an object does not map or a statement fails.
    bool insertAllEventDatas(const QJsonArray& events) const;
    bool insertOneEventDatasDictionary(const QJsonObject& event) const;

    // The reminders of one day ("yyyy-MM-dd").
    Events getEventDatasBy(const QString& dayKey) const;
    void getEventDatasBy(const QString& dayKey, QObject* context, std::function<void(Events)> done) const;
    Events getEventDatasY(qint64 year, qint64 month, qint64 day) const;
    // The day key of every reminder of the month, once per reminder: the month's dots.
    QStringList getWhichDayHadEventsArrayY(qint64 year, qint64 month) const;
    void getWhichDayHadEventsArrayY(qint64 year, qint64 month, QObject* context,
                                    std::function<void(QStringList)> done) const;
    Events getEventDatasByClientID(qint64 clientID) const;
    Event getLastEventByCustomerID(qint64 customerID) const;
    Events getAllEvent() const;
    // The JSON export, texts exactly as stored.
    QJsonArray getAllEventDatas() const;

    Event getLastEventValidByCustomerID(qint64 customerID) const;
    void getLastEventValidByCustomerID(qint64 customerID, QObject* context,
                                       std::function<void(Event)> done) const;

    // The customers that have a pending reminder, by the same rule, in one pass over the
    // table: the customer lists ask this once instead of once per customer.
    QSet<qint64> getCustomerIDsWithValidEvent() const;
    void getCustomerIDsWithValidEvent(QObject* context, std::function<void(QSet<qint64>)> done) const;

    // Cancels the first scheduled notification of the reminder.
    static bool unregistEvent(const CalendarEventData& event);
    // Cancels every scheduled notification of every stored reminder.
    void unregisAllEvent() const;
    // Cancels the notification of, and deletes, every reminder of the customer.
    void unregistRemoveAllEventByClientID(qint64 clientID) const;
    // Schedules the notification of every stored reminder that needs one and has none
    // scheduled yet (after sign-in, for the reminders of a returning user).
    void regisAllEvent() const;
    static bool needAddEventNotify(const CalendarEventData& event);
    // Schedules the reminder's notification when it needs one; true when scheduled.
    static bool addCalendarEventNotify(const CalendarEventData& event);
    // Cancels the reminder's notification and deletes it; true when the delete ran.
    bool removeCalendarEvent(const CalendarEventData& event) const;

    // The notification's text: name and event text run together, a blank, then the when-text.
    static QString getAlertBody(const CalendarEventData& event);
    // "今天HH:mm"/"明天HH:mm" or "M月d日HH:mm" by the reminder's offset; empty for an unknown one.
    static QString noticeTimeToString(const QDateTime& fireDate, const QDateTime& eventDate,
                                      const CalendarEventData& event);
};
