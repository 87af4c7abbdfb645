/*
 * Fills the page on load with a title view, a back item and one centred notice, and leaves by
 * popping a navigation stack. The page may sit inside a tab bar controller or directly on a stack,
 * and the back item covers both.
 */
#include "account/PlainFlowViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "shell/base/CommonControl.h"
#include "shell/style/KQFlatSettings.h"

PlainFlowViewController::PlainFlowViewController(const QString& title, QObject* parent) : KQViewController(parent) {
    setTitle(title);
}

void PlainFlowViewController::viewDidLoad() {
    KQViewController::viewDidLoad();
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(title()));
    setLeftItemTitle(QStringLiteral("返回"));
    if (NavigationController* stack = navigationController()) {
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
    }
    // 20 is left free on each side, so a view 375 wide gives a notice 335 wide.
    auto* notice = new Label(QRectF(20, 120, view()->bounds().width() - 40, 30));
    notice->setAutoresizingMask(View::FlexibleWidth);
    notice->setText(QStringLiteral("此功能即将开放，敬请期待"));
    notice->setFont(KQFlatSettings::comingSoonFont());
    notice->setTextColor(KQFlatSettings::comingSoonText());
    notice->setTextAlignment(Qt::AlignCenter);
    view()->addSubview(notice);
}

void PlainFlowViewController::navLeftItemPressed() {
    TabBarController* flow = tabBarController();
    // Inside a tab bar controller, the stack to pop is the one holding that controller, so the
    // whole flow goes; otherwise it is the page's own.
    NavigationController* signInStack = flow ? flow->navigationController() : navigationController();
    if (signInStack) {
        signInStack->popViewControllerAnimated(true);
    }
}
