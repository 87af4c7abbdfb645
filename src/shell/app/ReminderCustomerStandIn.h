#pragma once

#include "shell/app/TitledScreen.h"

// Stands for the customer detail page where the app shell opens a customer (an opened
// reminder): it knows the customer and why it was opened, and shows its title.
class ReminderCustomerStandIn : public TitledScreen {
    Q_OBJECT
public:
    // Why a customer's page was opened; 4: from a reminder's notification.
    static constexpr unsigned kSourceReminder = 4;

    ReminderCustomerStandIn(qint64 customerId, unsigned source, QObject* parent = nullptr);

    qint64 customerId() const { return customerId_; }
    unsigned source() const { return source_; }

private:
    qint64 customerId_;
    unsigned source_;
};
