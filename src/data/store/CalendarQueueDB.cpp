/*
 * Stores calendar reminders as rows of CalendarEventDB and ties them to their scheduled
 * notifications. The free functions above the class methods hold the SQL and work on an open
 * connection; the methods pass them to run, which gives the result back to the caller, or to
 * runAsync, which takes a context and a callback. Both forms of an operation share one function,
 * so they give the same answer. Times are kept as text in year-to-minute order, which lets SQL
 * sorting and plain string comparison put them in time order. Notifications live outside the
 * table, so a reminder's notification has to be cancelled while its row can still be read.
 */
#include "data/store/CalendarQueueDB.h"

#include "calendar/NoticeOffset.h"
#include "calendar/ReminderNotification.h"
#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"
#include "platform/foundation/Clock.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace {

// The id is left out, so SQLite assigns it and any ID already in the event is ignored. The column
// order has to match the positions in bindEvent.
const char* const kInsert =
    "insert into CalendarEventDB (sellerId, clientId, name, event, event_self_define, "
    "time, timeoffset, timefinal, timeYMD) values (?,?,?,?,?,?,?,?,?)";
// The leading space matters, as this is appended straight after a condition or table name. The id
// settles the order of reminders with equal times.
const char* const kOrder = " ORDER BY time, id";

// The current minute in the form the alert times are stored in; they compare as text.
QString nowText() {
    return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The row as stored, columns by position.
CalendarEventData storedEventFromRow(const SQLite::Statement& row) {
    CalendarEventData event;
    // The queries use SELECT *, so these positions follow the table's own column order, with id
    // first; a column added anywhere but at the end would shift the fields after it.
    event.ID = SqlValues::integer(row.getColumn(0));
    event.sellerID = SqlValues::integer(row.getColumn(1));
    event.clientID = SqlValues::integer(row.getColumn(2));
    event.name = SqlValues::text(row.getColumn(3));
    event.event = SqlValues::text(row.getColumn(4));
    event.event_self_define = SqlValues::text(row.getColumn(5));
    event.time = SqlValues::text(row.getColumn(6));
    event.timeoffset = SqlValues::text(row.getColumn(7));
    event.timefinal = SqlValues::text(row.getColumn(8));
    event.timeYMD = SqlValues::text(row.getColumn(9));
    return event;
}

// Gives readers a usable offset: a row stored with an empty timeoffset comes back with the "none"
// value of NoticeOffset. The row itself is not changed.
CalendarEventData eventFromRow(const SQLite::Statement& row) {
    CalendarEventData event = storedEventFromRow(row);
    if (event.timeoffset.isEmpty()) {
        event.timeoffset = NoticeOffset::none();
    }
    return event;
}

// Binds the nine stored fields from position 1 on.
void bindEvent(SQLite::Statement& statement, const CalendarEventData& event) {
    SqlValues::bindInteger(statement, 1, event.sellerID);
    SqlValues::bindInteger(statement, 2, event.clientID);
    SqlValues::bindText(statement, 3, event.name);
    SqlValues::bindText(statement, 4, event.event);
    SqlValues::bindText(statement, 5, event.event_self_define);
    SqlValues::bindText(statement, 6, event.time);
    SqlValues::bindText(statement, 7, event.timeoffset);
    SqlValues::bindText(statement, 8, event.timefinal);
    SqlValues::bindText(statement, 9, event.timeYMD);
}

qint64 insertEvent(SQLite::Database& database, const CalendarEventData& event) {
    SQLite::Statement insert(database, kInsert);
    bindEvent(insert, event);
    insert.exec();
    // The rowid belongs to the connection's latest insert, so it has to be read before anything
    // else is inserted on this connection.
    return database.getLastInsertRowid();
}

// Overwrites all nine fields of the row with event.ID. The result is true once the statement has
// run, even when no row has that id; a database error leaves by exception instead.
bool updateRow(SQLite::Database& database, const CalendarEventData& event) {
    SQLite::Statement update(database, "update CalendarEventDB set sellerId=?, clientId=?, name=?, event=?, "
                                       "event_self_define=?, time=?, timeoffset=?, timefinal=?, timeYMD=? "
                                       "where id=?");
    bindEvent(update, event);
    // The nine fields take positions 1 to 9, so the id of the where clause is the tenth parameter.
    SqlValues::bindInteger(update, 10, event.ID);
    update.exec();
    return true;
}

// Like updateRow, returns true when the delete ran, whether or not a row had this id.
bool removeRow(SQLite::Database& database, qint64 id) {
    SQLite::Statement remove(database, "delete from CalendarEventDB where id=?");
    SqlValues::bindInteger(remove, 1, id);
    remove.exec();
    return true;
}

bool insertAll(SQLite::Database& database, const CalendarQueueDB::Events& events) {
    // All records go in or none do: if an insert throws, the transaction is destroyed without its
    // commit and rolls back. EXCLUSIVE takes the write lock at the start, before the first insert.
    // An empty list commits nothing and still returns true.
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
    SQLite::Statement insert(database, kInsert);
    for (const CalendarEventData& event : events) {
        // One prepared statement serves the whole list. Binding all nine positions for each record
        // keeps values of the record before from carrying over.
        bindEvent(insert, event);
        SqlStatements::runOnce(insert);
    }
    transaction.commit();
    return true;
}

// The rows `condition` selects (its one parameter bound to `key`), in event-time order.
template <typename Key, typename Read>
auto eventsWhere(SQLite::Database& database, const char* condition, const Key& key, Read read) {
    // The condition becomes part of the SQL text, so it has to be a fixed string with one
    // placeholder; the changing value goes through the bind below.
    SQLite::Statement query(database, std::string("SELECT * FROM CalendarEventDB ") + condition + kOrder);
    // Chosen at compile time by the key's type: a day key is bound as text, a customer id as an
    // integer.
    if constexpr (std::is_same_v<Key, QString>) {
        SqlValues::bindText(query, 1, key);
    } else {
        SqlValues::bindInteger(query, 1, key);
    }
    return SqlStatements::rows(query, read);
}

CalendarQueueDB::Events eventsOfDay(SQLite::Database& database, const QString& dayKey) {
    return eventsWhere(database, "WHERE timeYMD = ?", dayKey, eventFromRow);
}

QStringList daysOfMonth(SQLite::Database& database, qint64 year, qint64 month) {
    SQLite::Statement query(database,
                            std::string("SELECT timeYMD FROM CalendarEventDB WHERE timeYMD LIKE ?") + kOrder);
    // The doubled percent sign leaves one in the result, the wildcard of LIKE: year 2024 and month
    // 3 give "2024-03%", which matches every day of that month. A day with three reminders appears
    // three times in the list, as the query does not remove duplicates.
    SqlValues::bindText(query, 1, QString::asprintf("%04lld-%02lld%%", year, month));
    return SqlStatements::rows(
        query, [](const SQLite::Statement& row) { return SqlValues::text(row.getColumn(0)); });
}

// Of reminders with the same event time, the one added last counts as the latest.
CalendarQueueDB::Event lastEvent(SQLite::Database& database, qint64 customerID) {
    SQLite::Statement query(database, "SELECT * FROM CalendarEventDB WHERE clientId = ? "
                                      "ORDER BY time DESC, id DESC LIMIT 1");
    SqlValues::bindInteger(query, 1, customerID);
    if (!query.executeStep()) {
        return nullptr;
    }
    return std::make_shared<CalendarEventData>(eventFromRow(query));
}

// Judges the customer by the latest reminder alone. If that one's alert was at 09:00 and it is now
// 12:00, the result is null, even when a reminder with an earlier event time still has its alert
// to come. An alert in the current minute has also passed, since the comparison is strict.
CalendarQueueDB::Event lastValidEvent(SQLite::Database& database, qint64 customerID) {
    CalendarQueueDB::Event event = lastEvent(database, customerID);
    return event && event->timefinal > nowText() ? event : nullptr;
}

// Gives in one pass the customers for whom lastValidEvent would find a reminder. The sorting puts
// each customer's rows together with the latest first, the same choice lastEvent makes, so only
// the first row of a group is tested. With rows (7, past), (7, future), (9, future) the result
// holds 9 but not 7.
QSet<qint64> customersWithValidEvent(SQLite::Database& database) {
    SQLite::Statement query(database, "SELECT clientId, timefinal FROM CalendarEventDB "
                                      "ORDER BY clientId, time DESC, id DESC");
    // Read once, so all customers are measured against the same minute.
    const QString now = nowText();
    QSet<qint64> customers;
    bool first = true;
    qint64 previous = 0;
    while (query.executeStep()) {
        const qint64 customerID = SqlValues::integer(query.getColumn(0));
        // The flag is needed because previous starts at 0: without it, a first row with customer
        // id 0 would look like a continuation and be skipped.
        const bool latestOfCustomer = first || customerID != previous;
        first = false;
        previous = customerID;
        if (latestOfCustomer && SqlValues::text(query.getColumn(1)) > now) {
            customers.insert(customerID);
        }
    }
    return customers;
}

} // namespace

qint64 CalendarQueueDB::addEvent(const CalendarEventData& event) const {
    return run(qint64(-1), [&event](SQLite::Database& database) { return insertEvent(database, event); });
}

void CalendarQueueDB::addEvent(const CalendarEventData& event, QObject* context,
                               std::function<void(qint64)> done) const {
    // The event is captured by value here, as the caller's reference may be gone by the time the
    // work runs. The blocking form can capture by reference because it needs the result before it
    // returns.
    runAsync(
        context, qint64(-1), [event](SQLite::Database& database) { return insertEvent(database, event); },
        std::move(done));
}

qint64 CalendarQueueDB::addEventAndNotify(const CalendarEventData& event) const {
    // The notification is scheduled from a copy carrying the new row id, so that it belongs to the
    // stored reminder and not to the ID the caller passed in.
    CalendarEventData stored = event;
    stored.ID = addEvent(event);
    // A negative id means nothing was stored, so nothing is scheduled. The outcome of scheduling
    // is not reported: the returned id speaks for the row alone.
    if (stored.ID >= 0) {
        addCalendarEventNotify(stored);
    }
    return stored.ID;
}

// Changes the row only; a notification already scheduled for the reminder is left as it was.
bool CalendarQueueDB::updateEvent(const CalendarEventData& event) const {
    return run(false, [&event](SQLite::Database& database) { return updateRow(database, event); });
}

void CalendarQueueDB::updateEvent(const CalendarEventData& event, QObject* context,
                                  std::function<void(bool)> done) const {
    runAsync(
        context, false, [event](SQLite::Database& database) { return updateRow(database, event); },
        std::move(done));
}

bool CalendarQueueDB::removeEvent(const CalendarEventData& event) const {
    return run(false, [id = event.ID](SQLite::Database& database) { return removeRow(database, id); });
}

void CalendarQueueDB::removeEvent(const CalendarEventData& event, QObject* context,
                                  std::function<void(bool)> done) const {
    runAsync(
        context, false, [id = event.ID](SQLite::Database& database) { return removeRow(database, id); },
        std::move(done));
}

// Deletes the rows without touching notifications. unregisAllEvent finds its reminders through
// these rows, so it has to run before this, not after.
bool CalendarQueueDB::clearEvent() const {
    return run(false, [](SQLite::Database& database) {
        database.exec("delete from CalendarEventDB");
        return true;
    });
}

bool CalendarQueueDB::insertAllEventDatas(const QJsonArray& events) const {
    // The whole array is converted before the database is touched; if the conversion yields
    // nothing, no row is written.
    const std::optional<Events> records = CalendarEventData::fromJsonArray(events);
    if (!records) {
        return false;
    }
    return run(false, [&records](SQLite::Database& database) { return insertAll(database, *records); });
}

bool CalendarQueueDB::insertOneEventDatasDictionary(const QJsonObject& event) const {
    return insertAllEventDatas(QJsonArray{event});
}

CalendarQueueDB::Events CalendarQueueDB::getEventDatasBy(const QString& dayKey) const {
    return run(Events(), [&dayKey](SQLite::Database& database) { return eventsOfDay(database, dayKey); });
}

void CalendarQueueDB::getEventDatasBy(const QString& dayKey, QObject* context,
                                      std::function<void(Events)> done) const {
    runAsync(
        context, Events(), [dayKey](SQLite::Database& database) { return eventsOfDay(database, dayKey); },
        std::move(done));
}

CalendarQueueDB::Events CalendarQueueDB::getEventDatasY(qint64 year, qint64 month, qint64 day) const {
    // The padding makes the key match the stored text exactly: 2024, 3, 5 becomes "2024-03-05".
    return getEventDatasBy(QString::asprintf("%04lld-%02lld-%02lld", year, month, day));
}

QStringList CalendarQueueDB::getWhichDayHadEventsArrayY(qint64 year, qint64 month) const {
    return run(QStringList(), [=](SQLite::Database& database) { return daysOfMonth(database, year, month); });
}

void CalendarQueueDB::getWhichDayHadEventsArrayY(qint64 year, qint64 month, QObject* context,
                                                 std::function<void(QStringList)> done) const {
    runAsync(
        context, QStringList(),
        [=](SQLite::Database& database) { return daysOfMonth(database, year, month); }, std::move(done));
}

CalendarQueueDB::Events CalendarQueueDB::getEventDatasByClientID(qint64 clientID) const {
    return run(Events(), [clientID](SQLite::Database& database) {
        return eventsWhere(database, "WHERE clientId = ?", clientID, eventFromRow);
    });
}

CalendarQueueDB::Event CalendarQueueDB::getLastEventByCustomerID(qint64 customerID) const {
    return run(Event(), [customerID](SQLite::Database& database) { return lastEvent(database, customerID); });
}

CalendarQueueDB::Events CalendarQueueDB::getAllEvent() const {
    return run(Events(), [](SQLite::Database& database) {
        SQLite::Statement query(database, std::string("SELECT * FROM CalendarEventDB") + kOrder);
        return SqlStatements::rows(query, eventFromRow);
    });
}

// Exports the rows as stored: an empty timeoffset stays empty here, where getAllEvent would fill
// it in. Both lists are in event-time order.
QJsonArray CalendarQueueDB::getAllEventDatas() const {
    const Events stored = run(Events(), [](SQLite::Database& database) {
        SQLite::Statement query(database, std::string("SELECT * FROM CalendarEventDB") + kOrder);
        return SqlStatements::rows(query, storedEventFromRow);
    });
    return CalendarEventData::toJsonArray(stored);
}

CalendarQueueDB::Event CalendarQueueDB::getLastEventValidByCustomerID(qint64 customerID) const {
    return run(Event(),
               [customerID](SQLite::Database& database) { return lastValidEvent(database, customerID); });
}

void CalendarQueueDB::getLastEventValidByCustomerID(qint64 customerID, QObject* context,
                                                    std::function<void(Event)> done) const {
    runAsync(
        context, Event(),
        [customerID](SQLite::Database& database) { return lastValidEvent(database, customerID); },
        std::move(done));
}

QSet<qint64> CalendarQueueDB::getCustomerIDsWithValidEvent() const {
    return run(QSet<qint64>(), customersWithValidEvent);
}

void CalendarQueueDB::getCustomerIDsWithValidEvent(QObject* context, std::function<void(QSet<qint64>)> done) const {
    runAsync(context, QSet<qint64>(), customersWithValidEvent, std::move(done));
}

bool CalendarQueueDB::unregistEvent(const CalendarEventData& event) {
    return ReminderNotification::cancel(event);
}

// Works from the stored rows and leaves them in place, so regisAllEvent can schedule them again
// later.
void CalendarQueueDB::unregisAllEvent() const {
    for (const CalendarEventData& event : getAllEvent()) {
        ReminderNotification::cancelAll(event);
    }
}

// The list is read in full before the first delete. Each reminder is then cancelled and deleted on
// its own, not in one transaction, so a failure part way leaves the earlier ones removed.
void CalendarQueueDB::unregistRemoveAllEventByClientID(qint64 clientID) const {
    for (const CalendarEventData& event : getEventDatasByClientID(clientID)) {
        unregistEvent(event);
        removeEvent(event);
    }
}

void CalendarQueueDB::regisAllEvent() const {
    for (const CalendarEventData& event : getAllEvent()) {
        // Reminders already scheduled are skipped, so calling this again does not schedule them
        // twice.
        if (needAddEventNotify(event) && !ReminderNotification::isScheduled(event)) {
            addCalendarEventNotify(event);
        }
    }
}

bool CalendarQueueDB::needAddEventNotify(const CalendarEventData& event) {
    return ReminderNotification::needsNotification(event);
}

bool CalendarQueueDB::addCalendarEventNotify(const CalendarEventData& event) {
    return ReminderNotification::schedule(event);
}

// Cancels the notification first, then deletes the row. The result tells of the delete alone;
// whether a notification was cancelled is not reported.
bool CalendarQueueDB::removeCalendarEvent(const CalendarEventData& event) const {
    unregistEvent(event);
    return removeEvent(event);
}

QString CalendarQueueDB::getAlertBody(const CalendarEventData& event) { return NoticeOffset::getAlertBody(event); }

QString CalendarQueueDB::noticeTimeToString(const QDateTime& fireDate, const QDateTime& eventDate,
                                            const CalendarEventData& event) {
    return NoticeOffset::noticeTimeToString(fireDate, eventDate, event.timeoffset);
}
