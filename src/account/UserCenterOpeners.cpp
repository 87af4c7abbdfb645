#include "account/UserCenterOpeners.h"

#include "account/SystemNoticeTableViewController.h"
#include "calculator/CalculatorsViewController.h"
#include "calendar/CalendarController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/app/TitledScreen.h"
#include "shell/base/CommonControl.h"

ViewController* UserCenterOpeners::calculator() {
    auto* calculator = new CalculatorsViewController(1);
    calculator->pressFullAmountBtn();
    return calculator;
}

ViewController* UserCenterOpeners::calendar() {
    return new CalendarController;
}

ViewController* UserCenterOpeners::templates() {
    return placeholder(QStringLiteral("短信模板设置"));
}

ViewController* UserCenterOpeners::notices() {
    return new SystemNoticeTableViewController;
}

ViewController* UserCenterOpeners::placeholder(const QString& title) {
    auto* screen = new TitledScreen(title);
    screen->navigationItem()->setLeftBarButtonItem(
        CommonControl().createBackBarButtonItemTarget(screen, [screen] {
            if (NavigationController* stack = screen->navigationController()) {
                stack->popViewControllerAnimated(true);
            }
        }));
    return screen;
}
