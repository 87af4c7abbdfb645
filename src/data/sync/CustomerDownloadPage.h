#pragma once

#include "customers/CustomerBookEntity.h"

#include <QJsonArray>
#include <QList>

// One page of the customer-book download, mapped from its reply: the customers of its groups
// with "updatetype" 1 (new or changed) and 0 (deleted), each with its updateType set.
//
// A page is taken apart entry by entry, so that one bad entry costs only itself: a group without
// a whole-number "updatetype" or of another type is passed over (never taken as a deletion), and
// a customer that does not map (no whole 64-bit "cid", a field of the wrong type or range) is
// skipped; both are written to the console.
class CustomerDownloadPage {
public:
    using Customers = QList<CustomerBookEntity>;

    Customers modified;
    Customers deleted;
    Customers changes; // both kinds, in reply order
    // Entries of every group's "data", mapped or not: what the server counts as its rows.
    qsizetype rows = 0;
    qsizetype skipped = 0; // rows that did not map

    static CustomerDownloadPage fromGroups(const QJsonArray& groups);

private:
    void addGroup(const QJsonValue& group);
};
