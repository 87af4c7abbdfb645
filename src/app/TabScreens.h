#pragma once

class BaseNavigationController;
class ViewController;

// Makes the stacks and root screens of the four tabs (pending leads, customer book, "My",
// quick record), and the few things the app asks of them. The one place where each
// tab's own screens plug in.
class TabScreens {
public:
    // The stack of tab `tab` (0 to 3) with its root screen as its only controller.
    static BaseNavigationController* makeStack(int tab);
    // Gives the stack of tab `tab` a fresh root screen as its only controller (sign-out). Only
    // the customer book (1) and the quick record (3) are renewed; the others live on.
    static void renewRoot(BaseNavigationController* stack, int tab);
    // After a sign-in: the pending-leads screen drops its list and loads the new user's leads.
    static void reloadPendingLeads(ViewController* pending);
};
