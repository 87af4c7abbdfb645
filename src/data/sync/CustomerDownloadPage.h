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
// a customer that does not map (no whole "cid" from 1 to kMaxCid, a field of the wrong type or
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

    // The largest customer id. Ids travel as JSON numbers, which hold whole numbers exactly
    // only up to 2^53 - 1: past it two ids can read as one, so no server's id lies there.
    static constexpr qint64 kMaxCid = (qint64(1) << 53) - 1;

    static CustomerDownloadPage fromGroups(const QJsonArray& groups);
    // Whether the groups hold no more rows, mapped or not, than the page size asked for; false,
    // with "holds N rows, more than <pageSize>" in `why`, when they hold more. Counted before
    // anything is mapped, so that an oversized page costs no time or memory for its rows.
    static bool fitsOnePage(const QJsonArray& groups, qsizetype pageSize, QString* why);

private:
    void addGroup(const QJsonValue& group);
};
