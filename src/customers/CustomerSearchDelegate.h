#pragma once

#include <QString>

// Hears the customer chosen in the picker that searches: the display name (the alias, or the
// name when there is none) and the mobile number.
class CustomerSearchDelegate {
public:
    virtual ~CustomerSearchDelegate() = default;
    virtual void selectedCustomer(const QString& showName, const QString& phone) = 0;
};
