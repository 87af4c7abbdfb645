#include "data/CalendarQueueDB.h"

#include "data/SqlValues.h"
#include "platform/foundation/Clock.h"

#include <SQLiteCpp/Statement.h>

namespace {

// The current minute in the form the alert times are stored in; they compare as text.
QString nowText() { return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

CalendarEventData eventFromRow(const SQLite::Statement& row) {
    CalendarEventData event;
    event.ID = SqlValues::integer(row.getColumn(0));
    event.sellerID = SqlValues::integer(row.getColumn(1));
    event.clientID = SqlValues::integer(row.getColumn(2));
    event.name = SqlValues::text(row.getColumn(3));
    event.event = SqlValues::text(row.getColumn(4));
    event.event_self_define = SqlValues::text(row.getColumn(5));
    event.time = SqlValues::text(row.getColumn(6));
    event.timeoffset = SqlValues::text(row.getColumn(7));
    if (event.timeoffset.isEmpty()) {
        event.timeoffset = QStringLiteral("无");
    }
    event.timefinal = SqlValues::text(row.getColumn(8));
    event.timeYMD = SqlValues::text(row.getColumn(9));
    return event;
}

// Of reminders with the same event time, the one added last counts as the latest.
CalendarQueueDB::Event lastValidEvent(SQLite::Database& database, qint64 customerID) {
    SQLite::Statement query(database, "SELECT * FROM CalendarEventDB WHERE clientId = ? "
                                      "ORDER BY time DESC, id DESC LIMIT 1");
    SqlValues::bindInteger(query, 1, customerID);
    if (!query.executeStep()) {
        return nullptr;
    }
    CalendarEventData event = eventFromRow(query);
    if (event.timefinal > nowText()) {
        return std::make_shared<CalendarEventData>(std::move(event));
    }
    return nullptr;
}

QSet<qint64> customersWithValidEvent(SQLite::Database& database) {
    SQLite::Statement query(database, "SELECT clientId, timefinal FROM CalendarEventDB "
                                      "ORDER BY clientId, time DESC, id DESC");
    const QString now = nowText();
    QSet<qint64> customers;
    bool first = true;
    qint64 previous = 0;
    while (query.executeStep()) {
        const qint64 customerID = SqlValues::integer(query.getColumn(0));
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

CalendarQueueDB::Event CalendarQueueDB::getLastEventValidByCustomerID(qint64 customerID) const {
    return run(CalendarQueueDB::Event(),
               [customerID](SQLite::Database& database) { return lastValidEvent(database, customerID); });
}

void CalendarQueueDB::getLastEventValidByCustomerID(
    qint64 customerID, QObject* context, std::function<void(Event)> done) const {
    runAsync(
        context, CalendarQueueDB::Event(),
        [customerID](SQLite::Database& database) { return lastValidEvent(database, customerID); },
        std::move(done));
}

QSet<qint64> CalendarQueueDB::getCustomerIDsWithValidEvent() const {
    return run(QSet<qint64>(), customersWithValidEvent);
}
