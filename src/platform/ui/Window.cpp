#include "platform/ui/Window.h"

#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewController.h"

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

Window* Window::keyWindow() { return currentKeyWindow(); }

Window* Window::mainWindow() { return keyWindow() ? keyWindow() : newestWindow().data(); }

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

void Window::addPresentedView(View* view) {
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(view);
    presented_.removeAll(nullptr);
    presented_.removeAll(view);
    presented_.append(view);
    restack();
}

void Window::addOverlay(View* overlay) {
    addSubview(overlay);
    overlays_.removeAll(nullptr);
    overlays_.removeAll(overlay);
    overlays_.append(overlay);
    restack();
}

QList<View*> Window::overlays() const {
    QList<View*> shown;
    for (const QPointer<View>& overlay : overlays_) {
        if (overlay && overlay->superview() == this) {
            shown.append(overlay);
        }
    }
    return shown;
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
    for (const QPointer<View>& overlay : std::as_const(overlays_)) {
        if (overlay && overlay->superview() == this) {
            overlay->raise();
        }
    }
}
