#pragma once

#include "customers/CustomerBookEntity.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

// One page of the customer-book download, mapped from its reply: the customers of its groups
// with "updatetype" 1 (new or changed) and 0 (deleted), each with its updateType set.
//
// A page is taken apart entry by entry, so that one bad entry costs only itself: a group without
// a whole-number "updatetype" or of another type is passed over (never taken as a deletion), and
// a customer that does not map (no positive whole 64-bit "cid", a field of the wrong type or
// range) is skipped; both are written to the console, and their reasons kept for the log.
class CustomerDownloadPage {
public:
    using Customers = QList<CustomerBookEntity>;

    Customers modified;
    Customers deleted;
    Customers changes; // both kinds, in reply order
    // Entries of every group's "data", mapped or not: what the server counts as its rows.
    qsizetype rows = 0;
    qsizetype skipped = 0;   // rows that did not map
    QStringList skipReasons; // why, for each passed-over group and each skipped customer

    // Five times the page size the download asks for: a page that large is a server fault, and
    // mapping it would cost time and memory for rows that are refused anyway.
    static constexpr qsizetype kMaxRows = 1000;

    static CustomerDownloadPage fromGroups(const QJsonArray& groups);
    // Whether the groups hold kMaxRows rows at most, mapped or not; false, with "holds N rows,
    // more than 1000" in `why`, when they hold more.
    static bool fitsOnePage(const QJsonArray& groups, QString* why);

private:
    void addGroup(const QJsonValue& group);
};
