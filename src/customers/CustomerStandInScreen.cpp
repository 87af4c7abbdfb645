/*
 * Sets up a screen that keeps the customer record and the two numbers it is given, and supplies
 * its own back button.
 */
#include "customers/CustomerStandInScreen.h"

#include "platform/ui/NavigationController.h"

CustomerStandInScreen::CustomerStandInScreen(const QString& title, const CustomerBookEntity& entry,
                                             int source, int customerSegmentIndex)
    : TitledScreen(title), entry_(entry), source_(source), customerSegmentIndex_(customerSegmentIndex) {
    setHidesBottomBarWhenPushed(true);
}

void CustomerStandInScreen::viewDidLoad() {
    TitledScreen::viewDidLoad();
    initNavigationBarButtonItem();
}

BarButtonItem* CustomerStandInScreen::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] {
        // The stack is looked up at the press, and without one the press does nothing.
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    });
}
