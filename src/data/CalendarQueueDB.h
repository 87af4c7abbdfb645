#pragma once

#include "calendar/CalendarEventData.h"
#include "data/DatabaseTable.h"

#include <QSet>

#include <memory>

// The reminders of the user's "rksDB.db" (table CalendarEventDB). A customer has a pending
// reminder when its latest reminder (greatest event time) alerts later than the current
// minute.
class CalendarQueueDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;
    using Event = std::shared_ptr<const CalendarEventData>; // nothing when there is none

    Event getLastEventValidByCustomerID(qint64 customerID) const;
    void getLastEventValidByCustomerID(qint64 customerID, QObject* context,
                                       std::function<void(Event)> done) const;

    // The customers that have a pending reminder, by the same rule, in one pass over the
    // table: the customer lists ask this once instead of once per customer.
    QSet<qint64> getCustomerIDsWithValidEvent() const;
};
