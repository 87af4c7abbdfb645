#pragma once

#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

class NavigationBar;
class PanGestureRecognizer;
class View;

// A stack of screens under a navigation bar: push slides a screen in from the right, pop
// slides it out (0.3 s when animated); the bar shows the top screen's navigation item. A
// screen that hides the bottom bar hides its tab bar controller's bar while on top. The stack
// also offers the edge swipe back: a drag from the left edge pops the top screen when released
// past half the width. A push or pop during a running transition finishes that one first.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    QList<ViewController*> viewControllers() const;
    void setViewControllers(const QList<ViewController*>& controllers, bool animated = false);
    ViewController* topViewController() const;
    // The presented screen over the top one, if any, else the top one.
    ViewController* visibleViewController() const;

    virtual void pushViewController(ViewController* controller, bool animated);
    // Null when only the root is left.
    virtual ViewController* popViewControllerAnimated(bool animated);
    // The screens taken off; none when `controller` is not in the stack or already on top.
    virtual QList<ViewController*> popToViewController(ViewController* controller, bool animated);
    virtual QList<ViewController*> popToRootViewControllerAnimated(bool animated);

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isTransitioning() const { return static_cast<bool>(finishTransition_); }

    NavigationControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(NavigationControllerDelegate* delegate) { delegate_.set(delegate); }

    PanGestureRecognizer* interactivePopGestureRecognizer();

protected:
    void loadView() override;
    QList<ViewController*> visibleChildren() const override;
    // Brings a running push or pop to its end at once.
    void finishRunningTransition();

private:
    enum class Direction { Forward, Back };

    void transition(ViewController* from, ViewController* to, Direction direction, bool animated,
                    QList<ViewController*> leaving);
    void completeTransition();
    void layoutStack();
    QRectF pageFrame() const;
    double statusInset() const;
    void refreshBar();
    void updateBottomBar();
    bool shouldBeginEdgeSwipe() const;
    void handleEdgeSwipe();
    void endEdgeSwipe(bool pop);

    QList<QPointer<ViewController>> stack_;
    NavigationBar* bar_ = nullptr;
    View* statusBackdrop_ = nullptr;
    bool barHidden_ = false;
    std::function<void()> finishTransition_;
    int transitionSerial_ = 0;
    PanGestureRecognizer* edgeSwipe_ = nullptr;
    QPointer<View> swipeUnderView_;
    WeakDelegate<NavigationControllerDelegate> delegate_;
};
