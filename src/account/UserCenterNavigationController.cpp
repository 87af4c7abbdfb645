/*
 * Supplies the tab's title view and, once loaded, styles the title of the navigation bar belonging
 * to the stack around the tabs, not its own bar.
 */
#include "account/UserCenterNavigationController.h"

#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBarController.h"

UserCenterNavigationController::UserCenterNavigationController(ViewController* root, QObject* parent)
    : BaseNavigationController(root, parent) {}

View* UserCenterNavigationController::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("我的Zelvaro"));
}

void UserCenterNavigationController::viewDidLoad() {
    BaseNavigationController::viewDidLoad();
    TabBarController* tabs = tabBarController();
    // Without tabs, or with tabs in no stack, there is no such bar and nothing is styled.
    if (NavigationController* main = tabs ? tabs->navigationController() : nullptr) {
        main->navigationBar()->setTitleColor(KQFlatSettings::userCenterBarTitle());
        main->navigationBar()->setTitleFont(KQFlatSettings::userCenterBarTitleFont());
    }
}
