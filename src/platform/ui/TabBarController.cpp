#include "platform/ui/TabBarController.h"

#include "platform/ui/ContainerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/TabBarItem.h"

TabBarController::TabBarController(QObject* parent) : ViewController(parent) {}

QList<ViewController*> TabBarController::viewControllers() const {
    QList<ViewController*> controllers;
    for (const QPointer<ViewController>& controller : tabs_) {
        if (controller) {
            controllers.append(controller);
        }
    }
    return controllers;
}

void TabBarController::setViewControllers(const QList<ViewController*>& controllers) {
    ViewController* shown = selectedViewController();
    if (shown && isAppearing()) {
        shown->beginAppearanceTransition(false, false);
    }
    if (shown && shown->isViewLoaded()) {
        shown->view()->removeFromSuperview();
    }
    if (shown && isAppearing()) {
        shown->endAppearanceTransition();
    }
    for (ViewController* old : viewControllers()) {
        if (!controllers.contains(old)) {
            releaseChild(old);
        }
    }
    tabs_.clear();
    QList<TabBarItem*> items;
    for (ViewController* controller : controllers) {
        adoptChild(controller);
        tabs_.append(controller);
        items.append(controller->tabBarItem());
    }
    selected_ = -1;
    if (tabBar_) {
        tabBar_->setItems(items);
    }
    if (!tabs_.isEmpty()) {
        show(0);
    }
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= tabs_.size() || index == selected_) {
        return;
    }
    show(index);
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ >= 0 && selected_ < tabs_.size() ? tabs_.at(selected_).data() : nullptr;
}

void TabBarController::setSelectedViewController(ViewController* controller) {
    const QList<ViewController*> controllers = viewControllers();
    setSelectedIndex(int(controllers.indexOf(controller)));
}

TabBar* TabBarController::tabBar() {
    view();
    return tabBar_;
}

void TabBarController::setTabBarHidden(bool hidden) {
    tabBarHidden_ = hidden;
    if (isViewLoaded()) {
        layoutTabs();
    }
}

void TabBarController::loadView() {
    auto* container = new ContainerView([this] { layoutTabs(); });
    container->setFrame(QRectF(QPointF(0, 0), Screen::bounds().size()));
    container->setBackgroundColor(Qt::white);
    tabBar_ = new TabBar;
    container->addSubview(tabBar_);
    connect(tabBar_, &TabBar::itemTapped, this, [this](int index) {
        setSelectedIndex(index);
        if (TabBarControllerDelegate* receiver = delegate()) {
            receiver->didSelectViewController(this, selectedViewController());
        }
    });
    setView(container);
    QList<TabBarItem*> items;
    for (ViewController* controller : viewControllers()) {
        items.append(controller->tabBarItem());
    }
    tabBar_->setItems(items);
    const int selected = selected_;
    selected_ = -1;
    if (selected >= 0) {
        show(selected);
    }
}

QList<ViewController*> TabBarController::visibleChildren() const {
    ViewController* shown = selectedViewController();
    return shown ? QList<ViewController*>{shown} : QList<ViewController*>{};
}

void TabBarController::show(int index) {
    ViewController* from = selectedViewController();
    ViewController* to = tabs_.at(index);
    selected_ = index;
    if (!isViewLoaded() || !to) {
        return;
    }
    const bool onScreen = isAppearing();
    if (onScreen) {
        if (from) {
            from->beginAppearanceTransition(false, false);
        }
        to->beginAppearanceTransition(true, false);
    }
    if (from && from != to && from->isViewLoaded()) {
        from->view()->removeFromSuperview();
    }
    view()->insertSubviewBelow(to->view(), tabBar_);
    tabBar_->setSelectedIndex(index);
    layoutTabs();
    if (onScreen) {
        if (from) {
            from->endAppearanceTransition();
        }
        to->endAppearanceTransition();
    }
}

void TabBarController::layoutTabs() {
    if (!tabBar_) {
        return;
    }
    const QRectF area = view()->bounds();
    tabBar_->setHidden(tabBarHidden_);
    tabBar_->setFrame(QRectF(0, area.height() - TabBar::Height, area.width(), TabBar::Height));
    if (ViewController* shown = selectedViewController()) {
        const double bottom = tabBarHidden_ ? 0 : TabBar::Height;
        shown->view()->setFrame(QRectF(0, 0, area.width(), std::max(0.0, area.height() - bottom)));
    }
}
