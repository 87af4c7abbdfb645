#pragma once

#include "customers/CustomerBookEntity.h"

#include <QList>

#include <functional>

#include <SQLiteCpp/Statement.h>

// Customers from rows of the customer-book table's seventeen columns (cid to aliasFullPY, in
// table order).
class CustomerBookRows {
public:
    // The customer of the statement's current row.
    static CustomerBookEntity customer(const SQLite::Statement& row);

    // Every row of `query`, which must give its rows in table order, newest contact first: the
    // order "ORDER BY contacttime desc" gives, a row without a time last and rows of the same
    // time in table order. Sorted here rather than by SQLite, whose sorter would copy every
    // whole row; texts that repeat down the list (levels, states, car types, places) are shared
    // between its customers. Room is made for `expected` rows at once; each customer is handed
    // to `complete` as it is read, for the fields the rows do not hold.
    static QList<CustomerBookEntity> newestContactFirst(SQLite::Statement& query, qsizetype expected,
                                                        const std::function<void(CustomerBookEntity&)>& complete);
};
