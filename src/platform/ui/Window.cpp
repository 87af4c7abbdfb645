#include "platform/ui/Window.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace {

QPointer<Window>& currentKeyWindow() {
    static QPointer<Window> window;
    return window;
}

QPointer<Window>& newestWindow() {
    static QPointer<Window> window;
    return window;
}

} // namespace

Window::Window(const QRectF& frame) : View(frame), statusBar_(new StatusBar) {
    setWindowTitle(QStringLiteral("Zelvaro"));
    setBackgroundColor(Qt::white);
    addSubview(statusBar_);
    statusBar_->setFrame(QRectF(0, 0, frame.width(), Screen::StatusBarHeight));
    newestWindow() = this;
}

Window::~Window() {
    // The root controller goes first, while its view still has this window around it.
    delete root_;
}

Window* Window::keyWindow() {
    return currentKeyWindow();
}

Window* Window::mainWindow() {
    return keyWindow() ? keyWindow() : newestWindow().data();
}

void Window::makeKeyAndVisible() {
    currentKeyWindow() = this;
    const bool wasShown = isVisible();
    show();
    if (!wasShown && root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::setRootViewController(ViewController* controller) {
    if (controller == root_) {
        return;
    }
    const bool shown = isVisible();
    if (ViewController* old = root_) {
        if (shown) {
            old->beginAppearanceTransition(false, false);
        }
        old->view()->removeFromSuperview();
        if (shown) {
            old->endAppearanceTransition();
        }
        old->deleteLater();
    }
    root_ = controller;
    if (!controller) {
        return;
    }
    controller->setParent(this);
    View* view = controller->view();
    view->setFrame(bounds());
    if (shown) {
        controller->beginAppearanceTransition(true, false);
    }
    addSubview(view);
    restack();
    if (shown) {
        controller->endAppearanceTransition();
    }
}

void Window::addPresentedView(View* view, View* presenter, std::function<void()> dismiss) {
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (View* holder = overlayHolding(presenter)) {
        presented_.removeAll(view);
        layOver(view, std::move(dismiss), false, holder);
        return;
    }
    addSubview(view);
    presented_.removeAll(nullptr);
    presented_.removeAll(view);
    presented_.append(view);
    restack();
}

void Window::addOverlay(View* overlay, std::function<void()> close) {
    layOver(overlay, std::move(close), false);
}

void Window::addLastingOverlay(View* overlay) {
    layOver(overlay, {}, true);
}

void Window::layOver(View* overlay, std::function<void()> close, bool lasting, View* holder) {
    if (!overlay) {
        return;
    }
    Overlay entry{overlay, std::move(close), lasting};
    overlays_.removeIf([&entry](const Overlay& known) {
        if (known.view != entry.view) {
            return !known.view;
        }
        if (!entry.close) {
            entry.close = known.close;
        }
        entry.lasting = entry.lasting || known.lasting;
        return true;
    });
    addSubview(overlay);
    const auto held = std::find_if(overlays_.begin(), overlays_.end(),
                                   [holder](const Overlay& known) { return holder && known.view == holder; });
    overlays_.insert(held == overlays_.end() ? overlays_.end() : held + 1, std::move(entry));
    restack();
}

View* Window::overlayHolding(View* view) const {
    View* outermost = view;
    while (outermost && outermost->superview() != this) {
        outermost = outermost->superview();
    }
    if (!outermost) {
        return nullptr;
    }
    const bool overlay = std::any_of(overlays_.cbegin(), overlays_.cend(),
                                     [outermost](const Overlay& known) { return known.view == outermost; });
    return overlay ? outermost : nullptr;
}

QList<View*> Window::overlays() const {
    QList<View*> shown;
    for (const Overlay& overlay : overlays_) {
        if (overlay.view && overlay.view->superview() == this) {
            shown.append(overlay.view);
        }
    }
    return shown;
}

void Window::returnToRoot() {
    closeOverlays();
    dismissPresentedScreens();
    popStacksToRoot();
}

void Window::closeOverlays() {
    // A way out may lay new overlays or take others with it: only those there now are closed,
    // each while it still shows.
    const QList<Overlay> present = overlays_;
    for (auto it = present.crbegin(); it != present.crend(); ++it) {
        View* view = it->view;
        if (!view || it->lasting || view->superview() != this || view->isHidden()) {
            continue;
        }
        if (it->close) {
            it->close();
        } else {
            view->removeFromSuperview();
            view->setHidden(true);
            view->deleteLater();
        }
    }
    overlays_.removeIf([](const Overlay& overlay) { return !overlay.view; });
}

void Window::dismissPresentedScreens() {
    if (!root_) {
        return;
    }
    QList<QPointer<ViewController>> hosts{root_};
    for (ViewController* controller : root_->findChildren<ViewController*>()) {
        hosts.append(controller);
    }
    for (const QPointer<ViewController>& host : hosts) {
        // Dismissing a screen dismisses what it presents in turn.
        if (host && host->presentedViewController()) {
            host->dismissViewControllerAnimated(false);
        }
    }
}

void Window::popStacksToRoot() {
    if (!root_) {
        return;
    }
    QList<QPointer<NavigationController>> stacks;
    if (auto* stack = qobject_cast<NavigationController*>(root_)) {
        stacks.append(stack);
    }
    for (NavigationController* stack : root_->findChildren<NavigationController*>()) {
        stacks.append(stack);
    }
    for (const QPointer<NavigationController>& stack : stacks) {
        if (stack) {
            stack->popToRootViewControllerAnimated(false);
        }
    }
}

void Window::layoutSubviews() {
    if (root_ && root_->isViewLoaded()) {
        root_->view()->setFrame(bounds());
    }
    statusBar_->setFrame(QRectF(0, 0, bounds().width(), Screen::StatusBarHeight));
}

void Window::restack() {
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this) {
        root_->view()->lower();
    }
    for (const QPointer<View>& view : std::as_const(presented_)) {
        if (view && view->superview() == this) {
            view->raise();
        }
    }
    statusBar_->raise();
    for (const Overlay& overlay : std::as_const(overlays_)) {
        if (overlay.view && overlay.view->superview() == this) {
            overlay.view->raise();
        }
    }
}
