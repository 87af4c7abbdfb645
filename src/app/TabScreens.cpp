/*
 * Maps tab numbers to concrete navigation controllers and root screens, so callers can work with
 * the base types alone. makeStack builds a stack with its first screen, and renewRoot later
 * replaces that screen while the stack object stays the same. The quick-record screen comes from
 * quickRecordRoot in both cases, so it is prepared the same way each time.
 */
#include "app/TabScreens.h"

#include "account/UserCenter.h"
#include "account/UserCenterNavigationController.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/PendingMessage.h"
#include "customers/PendingMessageNavigationController.h"
#include "deals/KuaiSuJiLuController.h"
#include "deals/KuaiSuJiLuNavigationController.h"
#include "platform/ui/SegmentedControl.h"

namespace {

// The quick-record tab (3) gets a screen built and laid out before its stack takes it.
ViewController* quickRecordRoot() {
    auto* root = new KuaiSuJiLuController;
    // The same order as in TitledScreen::viewDidLoad: initialise first, then refresh.
    root->initViewController();
    root->refreshUI_All();
    return root;
}

} // namespace

BaseNavigationController* TabScreens::makeStack(int tab) {
    switch (tab) {
    case 0:
        return new PendingMessageNavigationController(new PendingMessage);
    case 1:
        return new CustomerBookNavigationController(new CustomerBook);
    case 2:
        return new UserCenterNavigationController(new UserCenter);
    // Tab 3 lands here, and so does any number outside 0 to 2.
    default:
        return new KuaiSuJiLuNavigationController(quickRecordRoot());
    }
}

void TabScreens::renewRoot(BaseNavigationController* stack, int tab) {
    // Both the stack's type and the tab number must match; a null stack fails the cast and also
    // the test below, so nothing happens.
    if (auto* book = qobject_cast<CustomerBookNavigationController*>(stack); book && tab == 1) {
        auto* root = new CustomerBook;
        book->setViewControllers({root});
        // The stack holds its own reference to the customer book, which must follow the new root
        // or it would still name the replaced one.
        book->setCustomerbook(root);
        if (SegmentedControl* segments = book->segmentedControl()) {
            // Puts the selector back on its first segment to go with the new screen.
            segments->setSelectedSegmentIndex(0);
        }
    } else if (stack && tab == 3) {
        stack->setViewControllers({quickRecordRoot()});
    }
}

void TabScreens::reloadPendingLeads(ViewController* pending) {
    // Any other screen, or null, fails the cast and is ignored.
    if (auto* leads = qobject_cast<PendingMessage*>(pending)) {
        leads->reloadForNewUser();
    }
}
