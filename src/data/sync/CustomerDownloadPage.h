#pragma once

#include "customers/CustomerBookEntity.h"

#include <QJsonArray>
#include <QList>

#include <optional>

// One page of the customer-book download, mapped from its reply: the customers of its groups
// with "updatetype" 1 (new or changed) and 0 (deleted), each with its updateType set; groups of
// any other type are passed over.
class CustomerDownloadPage {
public:
    using Customers = QList<CustomerBookEntity>;

    Customers modified;
    Customers deleted;
    Customers changes; // both kinds, in reply order

    // Nothing when a group does not map.
    static std::optional<CustomerDownloadPage> fromGroups(const QJsonArray& groups);
};
