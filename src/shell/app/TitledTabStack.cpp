#include "shell/app/TitledTabStack.h"

#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "shell/base/CommonControl.h"

TitledTabStack::TitledTabStack(const QString& title, ViewController* root, ItemMaker rightItemMaker)
    : BaseNavigationController(root), title_(title), rightItemMaker_(std::move(rightItemMaker)) {}

View* TitledTabStack::createTitleView() { return CommonControl().createTitleViewWithName(title_); }

BarButtonItem* TitledTabStack::createRightButton() { return rightItemMaker_ ? rightItemMaker_() : nullptr; }

void TitledTabStack::viewWillAppear(bool animated) {
    BaseNavigationController::viewWillAppear(animated);
    TabBarController* tabs = tabBarController();
    if (rightItemMaker_ && tabs) {
        tabs->navigationItem()->setRightBarButtonItem(rightItemMaker_());
    }
}
