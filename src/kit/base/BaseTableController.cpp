/*
 * Gives table screens the same bar-item hooks as BaseController without deriving from it: the
 * items are installed through that class's static installBarItems. The create hooks return null
 * until overridden, which leaves the bar as it was.
 */
#include "kit/base/BaseTableController.h"

#include "kit/base/BaseController.h"
#include "kit/base/CommonControl.h"

BaseTableController::BaseTableController(TableView::Style style, QObject* parent)
    : TableViewController(style, parent) {}

void BaseTableController::initNavigationBarButtonItem() {
    BaseController::installBarItems(
        navigationItem(), [this] { return createTitleView(); }, [this] { return createLeftButton(); },
        [this] { return createRightButton(); });
}

View* BaseTableController::createTitleView() { return nullptr; }

BarButtonItem* BaseTableController::createLeftButton() { return nullptr; }

BarButtonItem* BaseTableController::createRightButton() { return nullptr; }

BarButtonItem* BaseTableController::createBackButton() { return nullptr; }

BarButtonItem* BaseTableController::createBackBarButtonItemTarget(QObject* target, std::function<void()> action) const {
    return CommonControl().createBackBarButtonItemTarget(target, std::move(action));
}

// A screen with rows has to override this, since a table without sections shows none.
int BaseTableController::numberOfSectionsInTableView(TableView*) { return 0; }
