#include "platform/ui/NavigationController.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <cmath>

namespace {

constexpr double kSlideSeconds = 0.3;
constexpr double kSwipeSettleSeconds = 0.25;
constexpr double kParallax = 0.3;    // how far the page below moves, as a share of the width
constexpr double kEdgeWidth = 20;    // where an edge swipe may start
constexpr double kSwipeFlingSpeed = 500;

} // namespace

NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent) {
    if (root) {
        adoptChild(root);
        stack_.append(root);
    }
}

QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> controllers;
    for (const QPointer<ViewController>& controller : stack_) {
        if (controller) {
            controllers.append(controller);
        }
    }
    return controllers;
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool animated) {
    finishRunningTransition();
    QList<ViewController*> wanted;
    for (ViewController* controller : controllers) {
        if (controller && !wanted.contains(controller)) {
            wanted.append(controller);
        }
    }
    ViewController* from = topViewController();
    QList<ViewController*> leaving;
    const QList<ViewController*> old = viewControllers();
    for (ViewController* controller : old) {
        if (!wanted.contains(controller)) {
            leaving.append(controller);
        }
    }
    stack_.clear();
    for (ViewController* controller : wanted) {
        adoptChild(controller);
        stack_.append(controller);
    }
    ViewController* to = topViewController();
    if (!isViewLoaded() || from == to || !to) {
        for (ViewController* controller : leaving) {
            releaseChild(controller);
        }
        if (isViewLoaded() && to && to->view()->superview() != view()) {
            view()->insertSubviewBelow(to->view(), statusBackdrop_);
        }
        refreshBar();
        layoutStack();
        return;
    }
    transition(from, to, old.contains(to) ? Direction::Back : Direction::Forward, animated, leaving);
}

ViewController* NavigationController::topViewController() const {
    const QList<ViewController*> controllers = viewControllers();
    return controllers.isEmpty() ? nullptr : controllers.last();
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (top && top->presentedViewController()) {
        return top->presentedViewController();
    }
    return top;
}

void NavigationController::pushViewController(ViewController* controller, bool animated) {
    if (!controller || viewControllers().contains(controller)) {
        qWarning("NavigationController: a screen is pushed only once");
        return;
    }
    finishRunningTransition();
    ViewController* from = topViewController();
    adoptChild(controller);
    stack_.append(controller);
    if (!isViewLoaded()) {
        return;
    }
    transition(from, controller, Direction::Forward, animated, {});
}

ViewController* NavigationController::popViewControllerAnimated(bool animated) {
    finishRunningTransition();
    const QList<ViewController*> controllers = viewControllers();
    if (controllers.size() < 2) {
        return nullptr;
    }
    ViewController* from = controllers.last();
    stack_.removeAll(from);
    if (!isViewLoaded()) {
        releaseChild(from);
        return from;
    }
    transition(from, topViewController(), Direction::Back, animated, {from});
    return from;
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated) {
    finishRunningTransition();
    const QList<ViewController*> controllers = viewControllers();
    const int index = int(controllers.indexOf(controller));
    if (index < 0 || index == controllers.size() - 1) {
        return {};
    }
    const QList<ViewController*> popped = controllers.mid(index + 1);
    ViewController* from = controllers.last();
    for (ViewController* leaving : popped) {
        stack_.removeAll(leaving);
    }
    if (!isViewLoaded()) {
        for (ViewController* leaving : popped) {
            releaseChild(leaving);
        }
        return popped;
    }
    transition(from, controller, Direction::Back, animated, popped);
    return popped;
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated) {
    const QList<ViewController*> controllers = viewControllers();
    return controllers.isEmpty() ? QList<ViewController*>() : popToViewController(controllers.first(), animated);
}

NavigationBar* NavigationController::navigationBar() {
    view();
    return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (isViewLoaded()) {
        layoutStack();
    }
}

PanGestureRecognizer* NavigationController::interactivePopGestureRecognizer() {
    view();
    return edgeSwipe_;
}

void NavigationController::loadView() {
    auto* container = new ContainerView([this] { layoutStack(); });
    container->setFrame(QRectF(QPointF(0, 0), Screen::bounds().size()));
    container->setBackgroundColor(Qt::white);
    statusBackdrop_ = new View;
    container->addSubview(statusBackdrop_);
    bar_ = new NavigationBar;
    container->addSubview(bar_);
    connect(bar_, &NavigationBar::backButtonPressed, this, [this] { popViewControllerAnimated(true); });
    edgeSwipe_ = new PanGestureRecognizer(this);
    edgeSwipe_->setShouldBegin([this] { return shouldBeginEdgeSwipe(); });
    container->addGestureRecognizer(edgeSwipe_);
    connect(edgeSwipe_, &GestureRecognizer::action, this, &NavigationController::handleEdgeSwipe);
    setView(container);
    if (ViewController* top = topViewController()) {
        container->insertSubviewBelow(top->view(), statusBackdrop_);
    }
    refreshBar();
    layoutStack();
}

QList<ViewController*> NavigationController::visibleChildren() const {
    ViewController* top = topViewController();
    return top ? QList<ViewController*>{top} : QList<ViewController*>{};
}

void NavigationController::transition(ViewController* from, ViewController* to, Direction direction, bool animated,
                                      QList<ViewController*> leaving) {
    const int serial = ++transitionSerial_;
    animated = animated && from;
    View* container = view();
    const bool onScreen = isAppearing();
    const QRectF page = pageFrame();
    const double width = page.width();
    View* toView = to->view();
    View* fromView = from && from->isViewLoaded() && from->view()->superview() == container ? from->view() : nullptr;
    if (direction == Direction::Back && fromView) {
        container->insertSubviewBelow(toView, fromView);
    } else {
        container->insertSubviewBelow(toView, statusBackdrop_);
    }
    if (!animated) {
        toView->setFrame(page);
    } else {
        toView->setFrame(direction == Direction::Forward ? page.translated(width, 0)
                                                         : page.translated(-width * kParallax, 0));
    }
    if (onScreen) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        to->beginAppearanceTransition(true, animated);
    }
    if (NavigationControllerDelegate* receiver = delegate()) {
        receiver->willShowViewController(this, to, animated);
    }
    refreshBar();
    updateBottomBar();

    QPointer<ViewController> fromGuard = from;
    QPointer<ViewController> toGuard = to;
    QList<QPointer<ViewController>> leavingGuards(leaving.begin(), leaving.end());
    finishTransition_ = [this, fromGuard, toGuard, leavingGuards, onScreen, animated] {
        if (toGuard) {
            toGuard->view()->setFrame(pageFrame());
        }
        if (fromGuard && fromGuard != topViewController() && fromGuard->isViewLoaded()) {
            fromGuard->view()->removeFromSuperview();
        }
        if (onScreen) {
            if (fromGuard) {
                fromGuard->endAppearanceTransition();
            }
            if (toGuard) {
                toGuard->endAppearanceTransition();
            }
        }
        for (const QPointer<ViewController>& controller : leavingGuards) {
            if (controller) {
                if (controller->isViewLoaded()) {
                    controller->view()->removeFromSuperview();
                }
                releaseChild(controller);
            }
        }
        if (NavigationControllerDelegate* receiver = delegate(); receiver && toGuard) {
            receiver->didShowViewController(this, toGuard, animated);
        }
    };
    if (!animated) {
        completeTransition();
        return;
    }
    Animator::animate(
        kSlideSeconds,
        [toView, fromView, page, width, direction] {
            toView->setFrame(page);
            if (fromView) {
                fromView->setFrame(direction == Direction::Forward ? page.translated(-width * kParallax, 0)
                                                                   : page.translated(width, 0));
            }
        },
        guarded(this, [this, serial](bool) {
            if (transitionSerial_ == serial) {
                completeTransition();
            }
        }));
}

void NavigationController::finishRunningTransition() {
    if (finishTransition_) {
        ++transitionSerial_;
        completeTransition();
    }
}

void NavigationController::completeTransition() {
    const std::function<void()> finish = std::exchange(finishTransition_, nullptr);
    if (finish) {
        finish();
    }
}

void NavigationController::layoutStack() {
    if (!isViewLoaded() || !bar_) {
        return;
    }
    const QRectF area = view()->bounds();
    const double inset = statusInset();
    bar_->setHidden(barHidden_);
    bar_->setFrame(QRectF(0, inset, area.width(), NavigationBar::Height));
    statusBackdrop_->setHidden(barHidden_ || inset <= 0);
    statusBackdrop_->setBackgroundColor(bar_->barTintColor());
    statusBackdrop_->setFrame(QRectF(0, 0, area.width(), inset));
    if (!finishTransition_ && !swipeUnderView_) {
        if (ViewController* top = topViewController()) {
            top->view()->setFrame(pageFrame());
        }
    }
}

QRectF NavigationController::pageFrame() const {
    const QRectF area = const_cast<NavigationController*>(this)->view()->bounds();
    if (barHidden_) {
        return area;
    }
    const double top = statusInset() + NavigationBar::Height;
    return QRectF(0, top, area.width(), std::max(0.0, area.height() - top));
}

double NavigationController::statusInset() const {
    View* container = const_cast<NavigationController*>(this)->view();
    // Only a stack at the top of the window lies under the status bar.
    return container->convertPoint(QPointF(), nullptr).y() <= 0.5 ? Screen::StatusBarHeight : 0;
}

void NavigationController::refreshBar() {
    if (!bar_) {
        return;
    }
    const QList<ViewController*> controllers = viewControllers();
    if (controllers.isEmpty()) {
        bar_->showItem(nullptr, QString(), false);
        return;
    }
    QString backTitle;
    if (controllers.size() > 1) {
        ViewController* below = controllers.at(controllers.size() - 2);
        if (BarButtonItem* back = below->navigationItem()->backBarButtonItem()) {
            backTitle = back->title();
        } else {
            backTitle = below->title().isEmpty() ? QStringLiteral("返回") : below->title();
        }
    }
    bar_->showItem(controllers.last()->navigationItem(), backTitle, controllers.size() > 1);
}

void NavigationController::updateBottomBar() {
    TabBarController* tabs = tabBarController();
    if (!tabs) {
        return;
    }
    const QList<ViewController*> controllers = viewControllers();
    tabs->setTabBarHidden(controllers.size() > 1 && controllers.last()->hidesBottomBarWhenPushed());
}

bool NavigationController::shouldBeginEdgeSwipe() const {
    if (viewControllers().size() < 2 || finishTransition_) {
        return false;
    }
    View* container = const_cast<NavigationController*>(this)->view();
    const QPointF start = edgeSwipe_->startLocationInView(container);
    const QPointF moved = edgeSwipe_->translationInView(container);
    return start.x() < kEdgeWidth && moved.x() > 0 && std::abs(moved.x()) > std::abs(moved.y());
}

void NavigationController::handleEdgeSwipe() {
    const QList<ViewController*> controllers = viewControllers();
    if (controllers.size() < 2) {
        return;
    }
    const QRectF page = pageFrame();
    const double width = page.width();
    View* top = controllers.last()->view();
    switch (edgeSwipe_->state()) {
    case GestureRecognizer::State::Began: {
        View* under = controllers.at(controllers.size() - 2)->view();
        view()->insertSubviewBelow(under, top);
        under->setFrame(page.translated(-width * kParallax, 0));
        swipeUnderView_ = under;
        break;
    }
    case GestureRecognizer::State::Changed: {
        const double moved = std::clamp(edgeSwipe_->translationInView(view()).x(), 0.0, width);
        top->setFrame(page.translated(moved, 0));
        if (swipeUnderView_) {
            swipeUnderView_->setFrame(page.translated(-width * kParallax * (1 - moved / width), 0));
        }
        break;
    }
    case GestureRecognizer::State::Ended: {
        const double moved = edgeSwipe_->translationInView(view()).x();
        endEdgeSwipe(moved > width / 2 || edgeSwipe_->velocityInView(view()).x() > kSwipeFlingSpeed);
        break;
    }
    case GestureRecognizer::State::Cancelled:
        endEdgeSwipe(false);
        break;
    default:
        break;
    }
}

void NavigationController::endEdgeSwipe(bool pop) {
    const QRectF page = pageFrame();
    const double width = page.width();
    View* top = topViewController()->view();
    QPointer<View> under = swipeUnderView_;
    Animator::animate(
        kSwipeSettleSeconds,
        [top, under, page, width, pop] {
            top->setFrame(pop ? page.translated(width, 0) : page);
            if (under) {
                under->setFrame(pop ? page : page.translated(-width * kParallax, 0));
            }
        },
        guarded(this, [this, under, pop](bool) {
            swipeUnderView_ = nullptr;
            if (pop) {
                popViewControllerAnimated(false);
            } else if (under) {
                under->removeFromSuperview();
            }
        }));
}
