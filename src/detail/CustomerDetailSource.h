#pragma once

// Where a customer's detail page was opened from. A forward from the search overlay returns to
// the overlay; from anywhere else it ends on the tabs.
enum CustomerDetailSource : unsigned {
    CustomerDetailFromSearch = 1,
    CustomerDetailFromPendingLeads = 2,
    CustomerDetailFromCustomerBook = 3,
    CustomerDetailFromReminder = 4,
};
