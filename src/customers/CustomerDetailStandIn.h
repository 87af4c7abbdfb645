#pragma once

#include "customers/PendingMessageEntity.h"
#include "shell/app/TitledScreen.h"

class NavigationController;

// What a lead's row opens until the customer's detail page exists: a plain screen titled
// "客户跟进" naming the customer, with a back button. Every opener goes through open(), the one
// place the detail page will take over.
class CustomerDetailStandIn : public TitledScreen {
    Q_OBJECT
public:
    explicit CustomerDetailStandIn(const PendingMessageEntity& lead, QObject* parent = nullptr);

    // Pushes the page for `lead` on `stack` (animated); nothing without a stack.
    static void open(NavigationController* stack, const PendingMessageEntity& lead);

    qint64 cid() const { return lead_.cid; }

protected:
    void viewDidLoad() override;
    void refreshUI_All() override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;

private:
    PendingMessageEntity lead_;
};
