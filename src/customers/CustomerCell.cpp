/*
 * Swaps the card a row holds: the former one leaves the panel at once but is deleted later, from
 * the event loop, and null just empties the row.
 */
#include "customers/CustomerCell.h"

#include "customers/CustomerView.h"

CustomerCell::CustomerCell(const QString& reuseIdentifier)
    : SwipeButtonCell(Style::Default, reuseIdentifier) {}

void CustomerCell::setCustomerView(CustomerView* view) {
    if (customerView_) {
        customerView_->removeFromSuperview();
        customerView_->deleteLater();
    }
    customerView_ = view;
    if (view) {
        cellView()->addSubview(view);
    }
}
