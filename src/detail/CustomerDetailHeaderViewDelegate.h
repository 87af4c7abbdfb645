#pragma once

// Told when the salesperson taps the detail page's header (to open the customer's profile).
class CustomerDetailHeaderViewDelegate {
public:
    virtual ~CustomerDetailHeaderViewDelegate() = default;
    virtual void CustomerDetailHeaderViewDidTapped() = 0;
};
