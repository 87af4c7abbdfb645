#pragma once

#include "detail/CustomerDetailEntity.h"

#include <QList>

#include <tuple>

// A customer's timeline holding only `contacts`, each its id, type and time as stamped, all of
// salesperson `sid`'s.
inline CustomerDetailEntity contactsTimeline(const QList<std::tuple<qint64, int, qint64>>& contacts, qint64 sid) {
    CustomerDetailEntity customer;
    for (const auto& [id, type, time] : contacts) {
        ContactDetailEntity made;
        made.ID = id;
        made.type = type;
        made.time = time;
        made.srcSalesID = sid;
        customer.contactdetails.append(made);
    }
    return customer;
}
