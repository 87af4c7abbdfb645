#include "customers/PendingMessageNavigationController.h"

#include "customers/PendingMessage.h"
#include "data/ui/CloudBarButton.h"
#include "kit/base/CommonControl.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"

PendingMessageNavigationController::PendingMessageNavigationController(PendingMessage* root, QObject* parent)
    : BaseNavigationController(root, parent) {}

View* PendingMessageNavigationController::createTitleView() {
    if (!titleview_) {
        titleview_ = CommonControl().createTitleViewWithName(QStringLiteral("待联系"));
    }
    return titleview_;
}

BarButtonItem* PendingMessageNavigationController::createRightButton() {
    rightButton_ = CloudBarButton::createItem();
    return rightButton_;
}

void PendingMessageNavigationController::viewWillAppear(bool animated) {
    BaseNavigationController::viewWillAppear(animated);
    if (TabBarController* tabs = tabBarController()) {
        tabs->navigationItem()->setRightBarButtonItem(createRightButton());
    }
}
