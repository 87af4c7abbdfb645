#include "shell/app/TabScreens.h"

#include "data/ui/CloudBarButton.h"
#include "deals/KuaiSuJiLuController.h"
#include "deals/KuaiSuJiLuNavigationController.h"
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

// The quick-record tab (3) gets a screen built and laid out before its stack takes it.
ViewController* quickRecordRoot() {
    auto* root = new KuaiSuJiLuController;
    root->initViewController();
    root->refreshUI_All();
    return root;
}

} // namespace

BaseNavigationController* TabScreens::makeStack(int tab) {
    if (tab == 3) {
        return new KuaiSuJiLuNavigationController(makeRoot(tab));
    }
    // The pending leads and the customer book show the cloud button of the upload queue.
    const bool showsCloud = tab == 0 || tab == 1;
    return new TitledTabStack(stackTitles().value(tab), makeRoot(tab),
                              showsCloud ? TitledTabStack::ItemMaker(&CloudBarButton::createItem) : nullptr);
}

void TabScreens::renewRoot(BaseNavigationController* stack, int tab) {
    if (stack) {
        stack->setViewControllers({makeRoot(tab)});
    }
}

void TabScreens::reloadPendingLeads(ViewController*) {
    // The plain screen holds no leads.
}

ViewController* TabScreens::makeRoot(int tab) {
    if (tab == 3) {
        return quickRecordRoot();
    }
    return new TitledScreen(stackTitles().value(tab));
}
