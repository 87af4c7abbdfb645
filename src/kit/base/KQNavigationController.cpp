/*
 * Runs a navigation stack whose top page can be dragged back over a picture of the page before it.
 * A push stores a capture of the window and a pop drops the captures of the pages it removes, so
 * the last capture shows what lies under the top page. The pan recognizer feeds handlePan, which
 * goes through beginDrag, moveViewWithX and endDrag; the last of these animates the page out or
 * back and then clears the temporary views. Pushes and pops that go through the Origin methods
 * bypass this bookkeeping.
 */
#include "kit/base/KQNavigationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// A drag begins this close to the window's left edge and goes back when let go this far
// right of where it began.
constexpr double kEdgeWidth = 130;
constexpr double kBackDistance = 100;
// How far left the last capture lies behind the page before the page moves.
constexpr double kShotOffset = 200;
// The mask's alpha with the page in place, and the page movement that takes one unit off it.
constexpr double kMaskAlpha = 0.4;
// On a screen 320 wide the mask fades out exactly as the page leaves: 0.4 - 320 / 800 = 0.
constexpr double kMaskFadeDistance = 800;
constexpr double kSlideSeconds = 0.3;

} // namespace

KQNavigationController::KQNavigationController(ViewController* root, QObject* parent)
    : NavigationController(root, parent), recognizer_(new PanGestureRecognizer(this)) {
    screenShotsList_.reserve(2);
    recognizer_->setShouldBegin([this] { return shouldBeginDrag(); });
    connect(recognizer_, &GestureRecognizer::action, this, &KQNavigationController::handlePan);
}

KQNavigationController::~KQNavigationController() {
    // The drag views sit in the stack view's superview or in the key window, so they have to be
    // taken out explicitly.
    removeDragViews();
}

void KQNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // The edge drag over the captures takes the place of the stack's own edge swipe.
    interactivePopGestureRecognizer()->setEnabled(false);
    view()->addGestureRecognizer(recognizer_);
}

void KQNavigationController::pushViewController(ViewController* controller, bool animated) {
    const QList<ViewController*> controllers = viewControllers();
    // A capture is taken only when a new page will cover an existing one. A null controller, one
    // already on the stack, or the first page of an empty stack adds none, which keeps the
    // captures in step with the covered pages.
    if (controller && !controllers.contains(controller) && !controllers.isEmpty()) {
        // Must come before the capture, or the picture would show a transition halfway through.
        finishRunningTransition();
        screenShotsList_.append(captureWindow());
    }
    // A screen may have switched the recognizer off through setTouchNavBack(false); the next page
    // starts with it on.
    recognizer_->setEnabled(true);
    NavigationController::pushViewController(controller, animated);
}

ViewController* KQNavigationController::popViewControllerAnimated(bool animated) {
    ViewController* popped = NavigationController::popViewControllerAnimated(animated);
    // When nothing was popped no capture goes, but the delegate is still cleared and the
    // recognizer switched on.
    dropScreenShots(popped ? 1 : 0);
    return popped;
}

QList<ViewController*> KQNavigationController::popToViewController(ViewController* controller,
                                                                   bool animated) {
    const QList<ViewController*> popped = NavigationController::popToViewController(controller, animated);
    dropScreenShots(popped.size());
    return popped;
}

QList<ViewController*> KQNavigationController::popToRootViewControllerAnimated(bool animated) {
    const QList<ViewController*> popped = NavigationController::popToRootViewControllerAnimated(animated);
    dropScreenShots(screenShotsList_.size());
    return popped;
}

// Calls the base class directly, so besides the captures, the delegate and the recognizer's
// enabled state also stay as they are.
void KQNavigationController::pushViewControllerOrigin(ViewController* controller, bool animated) {
    NavigationController::pushViewController(controller, animated);
}

ViewController* KQNavigationController::popViewControllerAnimatedOrigin(bool animated) {
    return NavigationController::popViewControllerAnimated(animated);
}

QImage KQNavigationController::captureWindow() const {
    const Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    // Without a loaded root view the result is a null image. The push appends it all the same, so
    // the number of captures still matches.
    if (!root || !root->isViewLoaded()) {
        return QImage();
    }
    const View* rootView = root->view();
    return rootView->snapshot(std::max(1.0, rootView->devicePixelRatioF()));
}

void KQNavigationController::dropScreenShots(qsizetype count) {
    // Removes from the end, where the newest captures are, and never more than there are: with 3
    // captures, a count of 1 removes index 2, and a count of 5 removes all three.
    screenShotsList_.remove(screenShotsList_.size() - std::min(count, screenShotsList_.size()),
                            std::min(count, screenShotsList_.size()));
    navdelegate_.set(nullptr);
    recognizer_->setEnabled(true);
}

bool KQNavigationController::shouldBeginDrag() const {
    // With fewer than two pages there is nothing to go back to. The start must lie strictly left
    // of the limit: 129 begins a drag, 130 does not.
    return isGesture_ && canDragBack_ && viewControllers().size() >= 2 &&
           recognizer_->startLocationInView(nullptr).x() < kEdgeWidth;
}

void KQNavigationController::handlePan() {
    // The delegate hears of the event before the page reacts to it, and for every state, including
    // those the switch ignores.
    if (KQNavigationControllerDelegate* receiver = navdelegate()) {
        receiver->kqNavigationPaningGestureReceive(recognizer_);
    }
    // How far right of where the touch went down the finger is now.
    const double moved =
        recognizer_->locationInView(nullptr).x() - recognizer_->startLocationInView(nullptr).x();
    switch (recognizer_->state()) {
    case GestureRecognizer::State::Began:
        beginDrag();
        moveViewWithX(moved);
        break;
    case GestureRecognizer::State::Changed:
        // Moves count only between beginDrag and the end of the closing slide.
        if (isMoving_) {
            moveViewWithX(moved);
        }
        break;
    case GestureRecognizer::State::Ended:
        // Exactly 100 points is not enough and slides the page back.
        endDrag(moved > kBackDistance);
        break;
    case GestureRecognizer::State::Cancelled:
        endDrag(false);
        break;
    default:
        break;
    }
}

void KQNavigationController::beginDrag() {
    // Clears what an earlier drag may have left, such as one whose closing slide has not finished.
    removeDragViews();
    isGestureBegin_ = true;
    isMoving_ = true;
    View* stack = view();
    const QRectF whole(QPointF(0, 0), stack->frame().size());
    backgroundView_ = new View(stack->frame());
    lastScreenShotView_ = new ImageView(whole.translated(-kShotOffset, 0));
    if (!screenShotsList_.isEmpty()) {
        lastScreenShotView_->setImage(Image(QPixmap::fromImage(screenShotsList_.last())));
    }
    blackMask_ = new View(whole);
    blackMask_->setBackgroundColor(Qt::black);
    backgroundView_->addSubview(lastScreenShotView_);
    backgroundView_->addSubview(blackMask_);
    // The background goes directly below the stack's view, so it is uncovered as that view moves
    // right.
    if (View* host = stack->superview() ? stack->superview() : Window::keyWindow()) {
        host->insertSubviewBelow(backgroundView_, stack);
    }
}

void KQNavigationController::moveViewWithX(double x) {
    const double width = Screen::width();
    // Dragging left of the start leaves the page in place, and it never moves further than one
    // screen width. Halfway on a screen 320 wide, offset 160 gives a mask alpha of 0.4 - 0.2 = 0.2
    // and puts the capture at -200 + 100 = -100; at 320 the capture reaches 0.
    const double offset = std::clamp(x, 0.0, width);
    View* stack = view();
    stack->setFrame(QRectF(QPointF(offset, stack->frame().y()), stack->frame().size()));
    if (blackMask_) {
        blackMask_->setAlpha(std::max(0.0, kMaskAlpha - offset / kMaskFadeDistance));
    }
    if (lastScreenShotView_) {
        const QRectF shot = lastScreenShotView_->frame();
        lastScreenShotView_->setFrame(
            QRectF(QPointF(-kShotOffset + kShotOffset * offset / width, shot.y()), shot.size()));
    }
}

void KQNavigationController::endDrag(bool back) {
    // The finger is up, so this flag drops at once, while isMoving_ stays set until the slide is
    // over.
    isGestureBegin_ = false;
    // The completion runs after the slide, when the controller may already be gone, so it checks
    // this guarded pointer first.
    QPointer<KQNavigationController> self = this;
    const double target = back ? Screen::width() : 0;
    Animator::animate(
        kSlideSeconds, [this, target] { moveViewWithX(target); },
        [self, back](bool) {
            if (!self) {
                return;
            }
            if (back) {
                // The delegate must be told before the pop, because the pop clears navdelegate_.
                if (KQNavigationControllerDelegate* receiver = self->navdelegate()) {
                    receiver->kqNavigationBack();
                }
                // Not animated, as the slide has already carried the page off the screen.
                self->popViewControllerAnimated(false);
            }
            // The whole stack view was moved, so it returns to 0 to show the page now on top. The
            // capture is removed only after that.
            self->moveViewWithX(0);
            self->isMoving_ = false;
            self->removeDragViews();
        });
}

void KQNavigationController::removeDragViews() {
    // Only the background needs removing, since the capture and the mask are its subviews.
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
        backgroundView_->deleteLater();
    }
    backgroundView_ = nullptr;
    lastScreenShotView_ = nullptr;
    blackMask_ = nullptr;
}
