#include "account/UserCenterOpeners.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/app/TitledScreen.h"
#include "shell/base/CommonControl.h"

ViewController* UserCenterOpeners::calculator() {
    return placeholder(QStringLiteral("购车计算器"));
}

ViewController* UserCenterOpeners::calendar() {
    return placeholder(QStringLiteral("日历"));
}

ViewController* UserCenterOpeners::templates() {
    return placeholder(QStringLiteral("短信模板设置"));
}

ViewController* UserCenterOpeners::notices() {
    return placeholder(QStringLiteral("系统公告"));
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
