#include "deals/TDController.h"

#include "deals/CameStoreSource.h"
#include "deals/CameStoreViewController.h"
#include "kit/base/CommonControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

TDController::TDController(QObject* parent) : BaseController(parent) {}

void TDController::viewDidLoad() {
    BaseController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("验证购车码")));
    navigationItem()->setLeftBarButtonItem(
        CommonControl().createBackBarButtonItemTarget(this, [this] {
            if (cameStoreController_) {
                cameStoreController_->forgetKeptInput();
            }
            goBack();
        }));
}

void TDController::refreshUI_All() {
    if (!cameStoreController_) {
        cameStoreController_ = new CameStoreViewController(QSizeF(320, 360), this);
        cameStoreController_->setDelegate(this);
        cameStoreController_->setSource(CameStoreSources::CameStoreSourceCustomerDetail);
        view()->addSubview(cameStoreController_->customTableView());
    }
    cameStoreController_->customTableView()->setFrame(QRectF(0, 5, Screen::width(), 350));
    cameStoreController_->customTableView()->setHidden(false);
}

void TDController::checkCodeOfBuyingCarsSuccess() {
    goBack();
}

void TDController::goBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}
