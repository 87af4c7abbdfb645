#pragma once

#include "kit/base/BaseNavigationControllerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

#include <QImage>

class BarButtonItem;
class PanGestureRecognizer;

// The navigation stack of every stack in the app. Before each push it keeps a screenshot of
// the whole stack (bar and page); a horizontal drag then pulls the top page to the right over
// the last screenshot, dimmed by a black mask that fades as the page moves, and letting go
// more than 60 points from where the drag began pops the page, otherwise it slides back.
class BaseNavigationController : public NavigationController {
    Q_OBJECT
public:
    static constexpr double PopDistance = 60;

    explicit BaseNavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~BaseNavigationController() override;

    bool isCustomerPopGesture() const { return isCustomerPopGesture_; }
    // Kept until the view loads; loading turns the own pan on (see initGesture).
    void setIsCustomerPopGesture(bool on) { isCustomerPopGesture_ = on; }
    bool isEnablePanGesture() const { return isEnablePanGesture_; }
    // A screen's switch for the drag: off, the pan stays attached but never begins.
    void setIsEnablePanGesture(bool enabled);
    PanGestureRecognizer* panGesture() const { return panGesture_; }
    QList<QImage> screenShots() const { return screenShots_; }
    QPointF startPoint() const { return startPoint_; }
    double offsetX() const { return offsetX_; }
    ImageView* backgroundView() const { return backgroundView_; }
    View* maskView() const { return maskView_; }

    BaseNavigationControllerDelegate* delegate() const { return panDelegate_.get(); }
    void setDelegate(BaseNavigationControllerDelegate* delegate);

    // The own pan on (attached to the stack's view, the system's edge swipe off) or off.
    void updateCustomerPopGesture(bool on);

    void pushViewController(ViewController* controller, bool animated) override;
    ViewController* popViewControllerAnimated(bool animated) override;
    QList<ViewController*> popToViewController(ViewController* controller, bool animated) override;
    QList<ViewController*> popToRootViewControllerAnimated(bool animated) override;

    void pushCurScreenShot();
    QImage popScreenShot();
    QImage peekScreenShot() const;

    // The items this stack gives the main navigation bar when its tab is selected; none here.
    virtual View* createTitleView();
    virtual BarButtonItem* createLeftButton();
    virtual BarButtonItem* createRightButton();
    virtual BarButtonItem* createBackButton();

protected:
    void viewDidLoad() override;
    virtual void alloc_All();
    virtual void addSubview_All();
    virtual void initGesture();

private:
    void handlePanGesture();
    void settleDrag(bool pop);
    void removeDragViews();

    bool isCustomerPopGesture_ = false;
    bool isEnablePanGesture_ = true;
    PanGestureRecognizer* panGesture_ = nullptr;
    QList<QImage> screenShots_;
    QPointF startPoint_;
    double offsetX_ = 0;
    QPointer<ImageView> backgroundView_;
    QPointer<View> maskView_;
    WeakDelegate<BaseNavigationControllerDelegate> panDelegate_;
};
