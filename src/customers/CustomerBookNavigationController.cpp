#include "customers/CustomerBookNavigationController.h"

#include "customers/CustomerBook.h"
#include "data/ui/CloudBarButton.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"

CustomerBookNavigationController::CustomerBookNavigationController(CustomerBook* root, QObject* parent)
    : BaseNavigationController(root, parent), customerbook_(root) {}

View* CustomerBookNavigationController::createTitleView() {
    if (segmentedControl_) {
        return segmentedControl_;
    }
    auto* segments = new SegmentedControl(
        {QStringLiteral("最近联系"), QStringLiteral("等级排序"), QStringLiteral("通讯录")},
        QRectF(0, 0, 200, 30));
    segments->setTintColor(KQFlatSettings::bookSegmentTint());
    segments->setFont(KQFlatSettings::segmentFont());
    // The main bar drops the title view of a tab that is left; the segments made again show
    // the book as it was left, locked or not.
    auto* book = qobject_cast<CustomerBook*>(viewControllers().value(0));
    segments->setSelectedSegmentIndex(book ? book->curSelectSegmentIndex() : 0);
    segments->setUserInteractionEnabled(!book || !book->isLocked());
    segments->setAutoresizingMask(View::FlexibleWidth);
    connect(segments, &Control::valueChanged, this, [this] { pressTab(); });
    segmentedControl_ = segments;
    pressTab();
    return segments;
}

BarButtonItem* CustomerBookNavigationController::createRightButton() {
    rightButton_ = CloudBarButton::createItem();
    return rightButton_;
}

void CustomerBookNavigationController::pressTab() {
    auto* book = qobject_cast<CustomerBook*>(viewControllers().value(0));
    if (book && segmentedControl_) {
        book->pressTab(segmentedControl_->selectedSegmentIndex());
    }
}

void CustomerBookNavigationController::viewWillAppear(bool animated) {
    BaseNavigationController::viewWillAppear(animated);
    if (TabBarController* tabs = tabBarController()) {
        tabs->navigationItem()->setRightBarButtonItem(createRightButton());
    }
}
