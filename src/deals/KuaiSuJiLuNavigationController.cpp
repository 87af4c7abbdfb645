#include "deals/KuaiSuJiLuNavigationController.h"

#include "deals/DealHistoryViewController.h"
#include "kit/base/CommonControl.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBarController.h"
#include "util/ReportManager.h"

KuaiSuJiLuNavigationController::KuaiSuJiLuNavigationController(ViewController* root, QObject* parent)
    : BaseNavigationController(root, parent) {}

View* KuaiSuJiLuNavigationController::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("快速记录"));
}

BarButtonItem* KuaiSuJiLuNavigationController::createRightButton() {
    auto* button = new Button(QRectF(20, 0, 50, 30));
    button->setImage(Image::named(QStringLiteral("history")));
    connect(button, &Control::touchUpInside, this, &KuaiSuJiLuNavigationController::pressHistory);
    return new BarButtonItem(button);
}

// The history goes on the main stack, above the tabs.
void KuaiSuJiLuNavigationController::pressHistory() {
    ReportManager::r_clickMorePage_UploadInvoices();
    TabBarController* tabs = tabBarController();
    if (NavigationController* main = tabs ? tabs->navigationController() : nullptr) {
        main->pushViewController(new DealHistoryViewController, true);
    }
    ReportManager::r_Click_Add_History();
}
