/*
 * Gives a placeholder screen its title and a back button that pops it from its navigation stack.
 */
#include "detail/DetailStandInScreen.h"

#include "platform/ui/NavigationController.h"
#include "shell/base/CommonControl.h"

DetailStandInScreen::DetailStandInScreen(const QString& title, QVariantMap arguments, QObject* parent)
    : TitledScreen(title, parent), arguments_(std::move(arguments)) {}

void DetailStandInScreen::viewDidLoad() {
    TitledScreen::viewDidLoad();
    initNavigationBarButtonItem();
}

View* DetailStandInScreen::createTitleView() {
    return CommonControl().createTitleViewWithName(title());
}

BarButtonItem* DetailStandInScreen::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] {
        // Outside a navigation stack there is nothing to pop, so the tap does nothing.
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    });
}
