#pragma once

#include "kit/base/KQNavigationControllerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakDelegate.h"

#include <QImage>

class PanGestureRecognizer;

// A navigation stack with an edge drag back: before each push it captures the window, and a
// drag that begins less than 130 points from the window's left edge pulls the top page right
// over the last capture, which lies 200 points to the left under a black mask and slides in as
// the page moves. Letting go more than 100 points right of the start pops the page, otherwise
// it slides back.
class KQNavigationController : public NavigationController {
    Q_OBJECT
public:
    explicit KQNavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~KQNavigationController() override;

    // Both switches must be on for a drag; both are on at creation.
    bool canDragBack() const { return canDragBack_; }
    void setCanDragBack(bool can) { canDragBack_ = can; }
    bool isGesture() const { return isGesture_; }
    void setIsGesture(bool on) { isGesture_ = on; }
    // A drag has begun and not yet been let go; the page is away from its place.
    bool isGestureBegin() const { return isGestureBegin_; }
    bool isMoving() const { return isMoving_; }

    QList<QImage> screenShotsList() const { return screenShotsList_; }
    PanGestureRecognizer* recognizer() const { return recognizer_; }
    ImageView* lastScreenShotView() const { return lastScreenShotView_; }
    View* blackMask() const { return blackMask_; }

    KQNavigationControllerDelegate* navdelegate() const { return navdelegate_.get(); }
    void setNavdelegate(KQNavigationControllerDelegate* delegate) { navdelegate_.set(delegate); }

    // A push captures the window first; pops drop one capture per page they take off (all for
    // a pop to the root). Each forgets the drag's delegate and switches the drag on again.
    void pushViewController(ViewController* controller, bool animated) override;
    ViewController* popViewControllerAnimated(bool animated) override;
    QList<ViewController*> popToViewController(ViewController* controller, bool animated) override;
    QList<ViewController*> popToRootViewControllerAnimated(bool animated) override;
    // Push and pop that leave the captures as they are.
    void pushViewControllerOrigin(ViewController* controller, bool animated);
    ViewController* popViewControllerAnimatedOrigin(bool animated);

protected:
    void viewDidLoad() override;

private:
    QImage captureWindow() const;
    void dropScreenShots(qsizetype count);
    bool shouldBeginDrag() const;
    void handlePan();
    void beginDrag();
    void moveViewWithX(double x);
    void endDrag(bool back);
    void removeDragViews();

    bool canDragBack_ = true;
    bool isGesture_ = true;
    bool isGestureBegin_ = false;
    bool isMoving_ = false;
    QList<QImage> screenShotsList_;
    PanGestureRecognizer* recognizer_;
    QPointer<View> backgroundView_;
    QPointer<ImageView> lastScreenShotView_;
    QPointer<View> blackMask_;
    WeakDelegate<KQNavigationControllerDelegate> navdelegate_;
};
