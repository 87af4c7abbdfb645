/*
 * Shows one lead's name under a fixed title, working from its own copy of the lead, so the page
 * doesn't depend on the row that opened it.
 */
#include "customers/CustomerDetailStandIn.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/base/CommonControl.h"

CustomerDetailStandIn::CustomerDetailStandIn(const PendingMessageEntity& lead, QObject* parent)
    : TitledScreen(QStringLiteral("客户跟进"), parent), lead_(lead) {}

void CustomerDetailStandIn::open(NavigationController* stack, const PendingMessageEntity& lead) {
    if (stack) {
        stack->pushViewController(new CustomerDetailStandIn(lead), true);
    }
}

void CustomerDetailStandIn::viewDidLoad() {
    TitledScreen::viewDidLoad();
    initNavigationBarButtonItem();
}

void CustomerDetailStandIn::refreshUI_All() {
    TitledScreen::refreshUI_All();
    // Set on each full refresh, after the base class has done its own part.
    titleLabel()->setText(lead_.showName());
}

View* CustomerDetailStandIn::createTitleView() {
    return CommonControl().createTitleViewWithName(title());
}

BarButtonItem* CustomerDetailStandIn::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] {
        // The stack is looked up at the tap, not when the button is made, and a page on no stack
        // ignores the tap.
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    });
}
