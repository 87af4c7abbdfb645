#pragma once

class CustomerDetailEntity;

// What the detail page tells the screen that opened it; every operation is optional.
class CustomerDetailProtocol {
public:
    virtual ~CustomerDetailProtocol() = default;

    // The page has left: by back, by a delete, or (opened from search) by a forward.
    virtual void popActionCallBack() {}
    // A follow-up changed the customer's level or state.
    virtual void notifyLevelChange(const CustomerDetailEntity& /*detail*/) {}
};
