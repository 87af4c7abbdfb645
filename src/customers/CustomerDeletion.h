#pragma once

#include "customers/CustomerBookListModel.h"

#include <QObject>

// Sees a delete asked for by the detail page (kDeleteCustomerNotification) through when no
// customer book listens for it: the customer-book tab was never opened, or its screen has gone.
// It sends the removal and replaces the page's waiting prompt with the outcome, as the book
// does. The book's lists are its own; the store follows with the next download.
class CustomerDeletion : public QObject {
    Q_OBJECT
public:
    static constexpr double kMessageSeconds = 2.0;

    // The process-wide instance, listening from its first use on.
    static CustomerDeletion& shareInstance();

private:
    CustomerDeletion();

    CustomerBookListModel* model_;
};
