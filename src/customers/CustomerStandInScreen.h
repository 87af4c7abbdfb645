#pragma once

#include "customers/CustomerBookEntity.h"
#include "shell/app/TitledScreen.h"

// A plain titled screen standing in for a customer screen that is not built yet, keeping what
// it was opened with: the customer, where it was opened from and the book's tab. It is
// pushed on the main stack, over the tab bar, and goes back by its back item or a drag.
class CustomerStandInScreen : public TitledScreen {
    Q_OBJECT
public:
    CustomerStandInScreen(const QString& title, const CustomerBookEntity& entry, int source,
                          int customerSegmentIndex = -1);

    const CustomerBookEntity& entry() const { return entry_; }
    int source() const { return source_; }
    int customerSegmentIndex() const { return customerSegmentIndex_; }

    // The back item of the main bar, which pops this screen.
    BarButtonItem* createLeftButton() override;

protected:
    void viewDidLoad() override;

private:
    CustomerBookEntity entry_;
    int source_;
    int customerSegmentIndex_;
};
