#pragma once

class CustomerBookEntity;

// Hears the customer chosen in the customer-book picker.
class CustomerBookSelectedDelegate {
public:
    virtual ~CustomerBookSelectedDelegate() = default;
    virtual void selectedCustomer(const CustomerBookEntity& customer) = 0;
};
