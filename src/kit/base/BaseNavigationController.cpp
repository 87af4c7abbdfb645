/*
 * Lets a horizontal drag pull the top page aside over a picture of the page below, and pops it
 * when dragged far enough. Pushing a new controller onto a non-empty stack appends a screenshot
 * and the pops remove as many as they take pages, so the last picture matches the page one level
 * down. Loading the view creates the pan recognizer and the mask before anything attaches them.
 * handlePanGesture then follows the finger through its states and hands the end to settleDrag,
 * which animates, pops if needed and clears the drag views.
 */
#include "kit/base/BaseNavigationController.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

constexpr double kSettleSeconds = 0.3;
constexpr double kMaskStartAlpha = 0.3;
constexpr double kMaskFullAlpha = 0.6;

} // namespace

BaseNavigationController::BaseNavigationController(ViewController* root, QObject* parent)
    : NavigationController(root, parent) {}

BaseNavigationController::~BaseNavigationController() {
    removeDragViews();
    delete maskView_;
}

void BaseNavigationController::setIsEnablePanGesture(bool enabled) {
    isEnablePanGesture_ = enabled;
    // Before the view loads there is no recognizer; alloc_All applies the stored flag then.
    if (panGesture_) {
        panGesture_->setEnabled(enabled);
    }
}

void BaseNavigationController::setDelegate(BaseNavigationControllerDelegate* delegate) {
    panDelegate_.set(delegate);
    NavigationController::setDelegate(delegate);
}

void BaseNavigationController::updateCustomerPopGesture(bool on) {
    isCustomerPopGesture_ = on;
    // The two gestures exclude each other, so that one drag from the edge cannot drive both.
    // alloc_All must have made the pan before this runs.
    interactivePopGestureRecognizer()->setEnabled(!on);
    if (on) {
        view()->addGestureRecognizer(panGesture_);
    } else {
        view()->removeGestureRecognizer(panGesture_);
    }
}

void BaseNavigationController::pushViewController(ViewController* controller, bool animated) {
    const QList<ViewController*> controllers = viewControllers();
    if (controller && !controllers.contains(controller) && !controllers.isEmpty()) {
        // The picture has to be taken before the base push changes the page, and after a running
        // transition is finished, so that it shows no page in mid-slide.
        finishRunningTransition();
        pushCurScreenShot();
    }
    NavigationController::pushViewController(controller, animated);
}

ViewController* BaseNavigationController::popViewControllerAnimated(bool animated) {
    popScreenShot();
    return NavigationController::popViewControllerAnimated(animated);
}

QList<ViewController*> BaseNavigationController::popToViewController(ViewController* controller, bool animated) {
    const QList<ViewController*> popped = NavigationController::popToViewController(controller, animated);
    // Popping from five pages to the second returns three controllers, so three screenshots go.
    for (int removed = 0; removed < popped.size(); ++removed) {
        popScreenShot();
    }
    return popped;
}

QList<ViewController*> BaseNavigationController::popToRootViewControllerAnimated(bool animated) {
    screenShots_.clear();
    return NavigationController::popToRootViewControllerAnimated(animated);
}

void BaseNavigationController::pushCurScreenShot() {
    View* stack = view();
    screenShots_.append(stack->snapshot(std::max(1.0, stack->devicePixelRatioF())));
}

QImage BaseNavigationController::popScreenShot() { return screenShots_.isEmpty() ? QImage() : screenShots_.takeLast(); }

QImage BaseNavigationController::peekScreenShot() const {
    return screenShots_.isEmpty() ? QImage() : screenShots_.last();
}

View* BaseNavigationController::createTitleView() { return nullptr; }

BarButtonItem* BaseNavigationController::createLeftButton() { return nullptr; }

BarButtonItem* BaseNavigationController::createRightButton() { return nullptr; }

BarButtonItem* BaseNavigationController::createBackButton() { return nullptr; }

void BaseNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    alloc_All();
    addSubview_All();
    initGesture();
}

void BaseNavigationController::alloc_All() {
    screenShots_.clear();
    panGesture_ = new PanGestureRecognizer(this);
    // Buttons under the finger get their touch only once it is clear that no drag starts.
    panGesture_->setDelaysTouchesBegan(true);
    panGesture_->setEnabled(isEnablePanGesture_);
    panGesture_->setShouldBegin([this] {
        const QPointF moved = panGesture_->translationInView(view());
        // Needs a page to return to and a mostly horizontal move: (12, 5) begins, (5, 12) does
        // not. A leftward (-12, 5) begins too, but handlePanGesture holds its offset at 0.
        return viewControllers().size() >= 2 && std::abs(moved.x()) > std::abs(moved.y());
    });
    connect(panGesture_, &GestureRecognizer::action, this, &BaseNavigationController::handlePanGesture);
    maskView_ = new View;
}

void BaseNavigationController::addSubview_All() {
    if (isCustomerPopGesture_) {
        view()->addGestureRecognizer(panGesture_);
    }
}

void BaseNavigationController::initGesture() { updateCustomerPopGesture(true); }

void BaseNavigationController::handlePanGesture() {
    if (viewControllers().size() < 2) {
        return;
    }
    View* stack = view();
    Window* keyWindow = Window::keyWindow();
    // Measured in the window because the stack's own view moves with the finger, which would
    // distort the distance.
    const QPointF location = keyWindow ? panGesture_->locationInView(keyWindow) : panGesture_->locationInView(nullptr);
    const double width = Screen::width();
    switch (panGesture_->state()) {
    case GestureRecognizer::State::Began: {
        startPoint_ = location;
        offsetX_ = 0;
        // Only peeked at: a drag that slides back needs the same picture next time, and a pop
        // removes it.
        const QImage shot = peekScreenShot();
        const QSizeF size = shot.deviceIndependentSize();
        removeDragViews();
        backgroundView_ = new ImageView(QRectF(stack->frame().topLeft(), size));
        backgroundView_->setImage(Image(QPixmap::fromImage(shot)));
        maskView_->setFrame(QRectF(QPointF(0, 0), size));
        maskView_->setAlpha(kMaskStartAlpha);
        maskView_->setBackgroundColor(Qt::black);
        backgroundView_->addSubview(maskView_);
        View* host = stack->superview() ? stack->superview() : keyWindow;
        if (host) {
            host->insertSubviewBelow(backgroundView_, stack);
        }
        break;
    }
    case GestureRecognizer::State::Changed: {
        const double moved = location.x() - startPoint_.x();
        // A start at x 20 and a finger at 100 give 80; a finger left of the start counts as 0, and
        // the screen width is the limit.
        const double offset = moved < 0 ? 0 : std::min(moved, width);
        offsetX_ = offset;
        // Fades with the width still covered: at 375 wide and an offset of 75, 0.6 * 300 / 375 =
        // 0.48.
        maskView_->setAlpha(kMaskFullAlpha * std::max(0.0, (width - offset) / width));
        const QRectF frame = stack->frame();
        stack->setFrame(QRectF(offset, frame.y(), frame.width(), frame.height()));
        if (offset > 0) {
            if (BaseNavigationControllerDelegate* receiver = delegate()) {
                // Sent again on each move with a positive offset, so a receiver has to bear
                // repeats.
                receiver->notifyPanBegin();
            }
        }
        break;
    }
    case GestureRecognizer::State::Ended:
        // Strictly more: an offset of 60 slides back, 61 pops.
        settleDrag(offsetX_ > PopDistance);
        break;
    case GestureRecognizer::State::Cancelled:
        settleDrag(false);
        break;
    default:
        break;
    }
}

void BaseNavigationController::settleDrag(bool pop) {
    if (BaseNavigationControllerDelegate* receiver = delegate()) {
        // Told at release, before the animation and before any pop.
        receiver->notifyPanEnd();
    }
    View* stack = view();
    const QRectF frame = stack->frame();
    const QRectF resting(0, frame.y(), frame.width(), frame.height());
    const double width = Screen::width();
    if (pop) {
        Animator::animate(
            kSettleSeconds,
            [this, stack, frame, width] {
                stack->setFrame(QRectF(width, frame.y(), frame.width(), frame.height()));
                maskView_->setAlpha(0);
            },
            guarded(this, [this, stack, resting](bool) {
                // The page is already off the right edge, so the pop needs no animation. The stack
                // returns to x 0 only afterwards, or the popped page would show again, and the
                // screenshot goes last so that it fills the place until then.
                popViewControllerAnimated(false);
                stack->setFrame(resting);
                removeDragViews();
            }));
    } else {
        Animator::animate(
            kSettleSeconds, [stack, resting] { stack->setFrame(resting); },
            guarded(this, [this, stack, resting](bool) {
                stack->setFrame(resting);
                removeDragViews();
            }));
    }
    startPoint_ = QPointF();
    offsetX_ = 0;
}

void BaseNavigationController::removeDragViews() {
    if (maskView_) {
        // The mask is reused by the next drag, so it is detached before the screenshot view, its
        // parent, is deleted together with its children.
        maskView_->removeFromSuperview();
    }
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
        backgroundView_->deleteLater();
        backgroundView_ = nullptr;
    }
}
