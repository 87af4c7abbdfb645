#pragma once

#include "kit/widgets/SwipeButtonCell.h"

class CustomerView;

// The swipe-button row of the customer lists that holds one customer card. The list sets the
// row's buttons and gives it its card.
class CustomerCell : public SwipeButtonCell {
    Q_OBJECT
public:
    explicit CustomerCell(const QString& reuseIdentifier = QString());

    CustomerView* customerView() const { return customerView_; }
    // Puts the card on the row's front panel; the row owns it from then on.
    void setCustomerView(CustomerView* view);

private:
    CustomerView* customerView_ = nullptr;
};
