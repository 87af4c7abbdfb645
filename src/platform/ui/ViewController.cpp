#include "platform/ui/ViewController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr double kModalSeconds = 0.3;

// The controller at the root of the tree a screen lies in: the one that appears and
// disappears as a whole when a screen is presented over it.
ViewController* rootOf(ViewController* controller) {
    while (controller->parentViewController()) {
        controller = controller->parentViewController();
    }
    return controller;
}

// The screen that places `controller` in a window: itself when its view lies in one, else the
// nearest screen owning it (a form embedded in a screen shows its parts in that screen's view,
// never its own); null when none lies in a window.
ViewController* placedScreen(ViewController* controller) {
    for (QObject* owner = controller; owner; owner = owner->parent()) {
        auto* screen = qobject_cast<ViewController*>(owner);
        if (screen && screen->isViewLoaded() && qobject_cast<Window*>(screen->view()->window())) {
            return screen;
        }
    }
    return nullptr;
}

// What disappears while a screen presented from `controller` covers it.
ViewController* coveredBy(ViewController* controller) {
    ViewController* placed = placedScreen(controller);
    return rootOf(placed ? placed : controller);
}

} // namespace

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
    delete view_;
}

View* ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) {
            setView(new View(QRectF(QPointF(0, 0), Screen::bounds().size())));
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::setTitle(const QString& title) {
    title_ = title;
    navigationItem()->setTitle(title);
}

NavigationItem* ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = new NavigationItem(this);
    }
    return navigationItem_;
}

TabBarItem* ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = new TabBarItem(this);
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (auto* stack = qobject_cast<NavigationController*>(ancestor)) {
            return stack;
        }
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (auto* tabs = qobject_cast<TabBarController*>(ancestor)) {
            return tabs;
        }
    }
    return nullptr;
}

void ViewController::presentViewController(ViewController* controller, bool animated,
                                           std::function<void()> completion) {
    ViewController* placed = placedScreen(this);
    auto* window = placed ? qobject_cast<Window*>(placed->view()->window()) : nullptr;
    if (!window) {
        window = Window::keyWindow();
    }
    if (!controller || controller == this || presented_ || !window) {
        qWarning("ViewController: cannot present a screen here (nothing to present, one already shown, or no "
                 "window)");
        return;
    }
    presented_ = controller;
    controller->presenting_ = this;
    if (!controller->parent()) {
        controller->setParent(this);
    }
    View* shown = controller->view();
    const QRectF full = window->bounds();
    shown->setFrame(animated ? full.translated(0, full.height()) : full);
    // Over the screen that presents it, wherever that one runs; when the window returns to its
    // root while the screen lies over an overlay, the presenting screen takes it away.
    window->addPresentedView(shown, placed ? placed->view() : nullptr,
                             [presenting = QPointer<ViewController>(this)] {
                                 if (presenting) {
                                     presenting->dismissViewControllerAnimated(false);
                                 }
                             });

    QPointer<ViewController> covered = coveredBy(this);
    QPointer<ViewController> presented = controller;
    controller->beginAppearanceTransition(true, animated);
    covered->beginAppearanceTransition(false, animated);
    Animator::animate(
        animated ? kModalSeconds : 0, [shown, full] { shown->setFrame(full); },
        [covered, presented, completion = std::move(completion)](bool) {
            if (presented) {
                presented->endAppearanceTransition();
            }
            if (covered) {
                covered->endAppearanceTransition();
            }
            if (completion) {
                completion();
            }
        });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    ViewController* target = presented_ ? presented_.data() : (presenting_ ? this : nullptr);
    if (!target) {
        return;
    }
    if (target->presented_) {
        target->dismissViewControllerAnimated(false);
    }
    QPointer<ViewController> host = target->presenting_;
    QPointer<ViewController> leaving = target;
    QPointer<ViewController> uncovered = coveredBy(host);
    View* shown = target->view();
    const QRectF full = shown->frame();
    target->beginAppearanceTransition(false, animated);
    uncovered->beginAppearanceTransition(true, animated);
    Animator::animate(
        animated ? kModalSeconds : 0, [shown, full] { shown->setFrame(full.translated(0, full.height())); },
        [host, leaving, uncovered, completion = std::move(completion)](bool) {
            if (leaving) {
                if (leaving->isViewLoaded()) {
                    leaving->view_->removeFromSuperview();
                }
                leaving->endAppearanceTransition();
                leaving->presenting_ = nullptr;
                if (leaving->parent() == host) {
                    leaving->setParent(nullptr);
                    leaving->scheduleRelease();
                }
            }
            if (host) {
                host->presented_ = nullptr;
            }
            if (uncovered) {
                uncovered->endAppearanceTransition();
            }
            if (completion) {
                completion();
            }
        });
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (isAppearing()) {
            return;
        }
        view();
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) {
            return;
        }
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (ViewController* child : visibleChildren()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    }
    for (ViewController* child : visibleChildren()) {
        child->endAppearanceTransition();
    }
}

void ViewController::awakeFromNib() {}

void ViewController::loadView() {
    setView(new View(QRectF(QPointF(0, 0), Screen::bounds().size())));
}

void ViewController::setView(View* view) {
    view_ = view;
}

void ViewController::viewDidLoad() {}

void ViewController::viewWillAppear(bool) {}

void ViewController::viewDidAppear(bool) {}

void ViewController::viewWillDisappear(bool) {}

void ViewController::viewDidDisappear(bool) {}

QList<ViewController*> ViewController::visibleChildren() const {
    return {};
}

void ViewController::adoptChild(ViewController* child) {
    child->parent_ = this;
    child->setParent(this);
    // A controller let go a moment ago may already be due for deletion; taken in again, it stays.
    QCoreApplication::removePostedEvents(child, QEvent::DeferredDelete);
}

void ViewController::releaseChild(ViewController* child) {
    if (child->parent_ == this) {
        child->parent_ = nullptr;
    }
    if (child->parent() == this) {
        child->setParent(nullptr);
        child->scheduleRelease();
    }
}

void ViewController::scheduleRelease() {
    QTimer::singleShot(0, this, [this] {
        if (!parent() && !parent_ && !presenting_) {
            deleteLater();
        }
    });
}
