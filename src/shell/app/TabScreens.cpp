#include "shell/app/TabScreens.h"

#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/PendingMessage.h"
#include "customers/PendingMessageNavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "shell/app/TitledScreen.h"
#include "shell/app/TitledTabStack.h"

#include <QStringList>

namespace {

// The stacks' titles in the main navigation bar, by tab.
const QStringList& stackTitles() {
    static const QStringList titles{QStringLiteral("待联系"), QStringLiteral("我的客户"),
                                    QStringLiteral("我的Zelvaro"), QStringLiteral("快速记录")};
    return titles;
}

} // namespace

BaseNavigationController* TabScreens::makeStack(int tab) {
    if (tab == 0) {
        return new PendingMessageNavigationController(new PendingMessage);
    }
    if (tab == 1) {
        return new CustomerBookNavigationController(new CustomerBook);
    }
    return new TitledTabStack(stackTitles().value(tab), makeRoot(tab), nullptr);
}

void TabScreens::renewRoot(BaseNavigationController* stack, int tab) {
    if (auto* book = qobject_cast<CustomerBookNavigationController*>(stack); book && tab == 1) {
        auto* root = new CustomerBook;
        book->setViewControllers({root});
        book->setCustomerbook(root);
        if (SegmentedControl* segments = book->segmentedControl()) {
            segments->setSelectedSegmentIndex(0);
        }
        return;
    }
    if (stack) {
        stack->setViewControllers({makeRoot(tab)});
    }
}

void TabScreens::reloadPendingLeads(ViewController* pending) {
    if (auto* leads = qobject_cast<PendingMessage*>(pending)) {
        leads->reloadForNewUser();
    }
}

ViewController* TabScreens::makeRoot(int tab) {
    return new TitledScreen(stackTitles().value(tab));
}
