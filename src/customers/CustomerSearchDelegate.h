#pragma once

#include <QString>

// Hears the customer chosen in the picker that searches: the display name (the alias, or the
// name when there is none), the mobile number, and the id the customer's records are read by (a
// pending lead's as much as a customer's of the book).
class CustomerSearchDelegate {
public:
    virtual ~CustomerSearchDelegate() = default;
    virtual void selectedCustomer(const QString& showName, const QString& phone, qint64 cid) = 0;
};
