/*
 * Drives a stack of pages with scripted finger events in a shown window and checks what pushes,
 * pops and pans leave behind: the page list, the screenshots of covered pages, the place of the
 * stack's view and the messages sent. The fixture wires root page, stack and window before each
 * test, and its helpers push pages and make drags of a known offset. Derived fixtures run one body
 * for animated and plain calls, or for several drag distances. The wide window test builds its own
 * objects because it needs another window size.
 */
#include "support/TestPage.h"

#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "kit/base/BaseController.h"
#include "kit/base/BaseNavigationController.h"
#include "support/QtPrinters.h"
#include "support/Finger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class CountingDelegate : public QObject, public BaseNavigationControllerDelegate {
public:
    // Counts movements rather than pans, so a single drag can raise it several times.
    int began = 0;
    int ended = 0;
    void notifyPanBegin() override { ++began; }
    void notifyPanEnd() override { ++ended; }
};

// A stack of pages in a shown window, the stack as the window's root.
class Stack : public testing::Test {
protected:
    void SetUp() override {
        root = new TestPage(QStringLiteral("root"), &log, QColor(250, 230, 200));
        navigation = new BaseNavigationController(root);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }

    // Pages write to the one shared log, so a test can read the order of messages across pages.
    // The returned pointer is good only while the page lives: once popped, the page is deleted as
    // soon as deferred deletes run.
    TestPage* push(const QString& name, bool animated = false) {
        auto* page = new TestPage(name, &log);
        navigation->pushViewController(page, animated);
        return page;
    }

    // A horizontal drag on the page: down at x 100, past the start distance, then `distance`
    // further (a pan measures from where it began).
    void dragBy(double distance, bool release = true) {
        Finger::press(&window, QPointF(100, 300));
        // These 15 points get the pan started and are not part of its offset. For a distance of 61
        // the finger ends at x 176 and the stack sees an offset of 61, not 76.
        Finger::moveTo(&window, QPointF(115, 300));
        Finger::moveTo(&window, QPointF(115 + distance, 300));
        // Without the release the finger stays down, so a test can look at the stack in mid-drag
        // and must then send further moves or the release itself.
        if (release) {
            Finger::release(&window, QPointF(115 + distance, 300));
        }
    }

    // Declared before the window and so destroyed after it, because pages keep its address.
    QStringList log;
    Window window;
    TestPage* root = nullptr;
    BaseNavigationController* navigation = nullptr;
};

class StackAnimated : public Stack, public testing::WithParamInterface<bool> {};

} // namespace

TEST_P(StackAnimated, KeepsOneScreenshotPerPageBelowTheTop) {
    const bool animated = GetParam();
    // Taken before the first push, while the root is still uncovered, and at the view's own pixel
    // ratio: images of different scale would not compare equal.
    const QImage rootLook = navigation->view()->snapshot(navigation->view()->devicePixelRatioF());
    TestPage* first = push(QStringLiteral("first"), animated);
    push(QStringLiteral("second"), animated);
    ASSERT_EQ(navigation->screenShots().size(), 2);
    EXPECT_EQ(navigation->screenShots().first(), rootLook);

    EXPECT_EQ(navigation->popViewControllerAnimated(animated)->title(), QStringLiteral("second"));
    EXPECT_EQ(navigation->screenShots().size(), 1);

    // The stack is root and first here, with one screenshot. Two pushes make it three, and going
    // back to first returns the two pages removed and drops their two screenshots.
    push(QStringLiteral("third"), animated);
    push(QStringLiteral("fourth"), animated);
    EXPECT_EQ(navigation->popToViewController(first, animated).size(), 2);
    EXPECT_EQ(navigation->screenShots().size(), 1);
    EXPECT_EQ(navigation->topViewController(), first);

    EXPECT_EQ(navigation->popToRootViewControllerAnimated(animated).size(), 1);
    EXPECT_TRUE(navigation->screenShots().isEmpty());
    EXPECT_EQ(navigation->popViewControllerAnimated(animated), nullptr) << "the root stays";
    EXPECT_TRUE(navigation->screenShots().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(AnimatedAndNot, StackAnimated, testing::Bool());

TEST_F(Stack, PushPushPopToFirstPushHoldsOnlyTheFirstPagesLook) {
    const QImage rootLook = navigation->view()->snapshot(navigation->view()->devicePixelRatioF());
    push(QStringLiteral("a"));
    push(QStringLiteral("b"));
    // Leaves two pages at once, so two screenshots have to go. If one stayed behind, the push of c
    // would make the count two.
    navigation->popToViewController(root, false);
    push(QStringLiteral("c"));

    ASSERT_EQ(navigation->screenShots().size(), 1);
    EXPECT_EQ(navigation->screenShots().first(), rootLook);
}

TEST_F(Stack, PagesAppearAndDisappearInOrderAndPoppedPagesAreReleased) {
    // Showing the window in SetUp may already have logged messages of the root, so each half
    // starts from an empty log.
    log.clear();
    QPointer<TestPage> page = push(QStringLiteral("page"), true);
    // The whole sequence is in the log when the animated push returns, with both "will" messages
    // ahead of both "did" messages.
    EXPECT_EQ(log, QStringList({"root willDisappear", "page willAppear", "root didDisappear", "page didAppear"}));

    log.clear();
    navigation->popViewControllerAnimated(true);
    EXPECT_EQ(log, QStringList({"page willDisappear", "root willAppear", "page didDisappear", "root didAppear"}));
    QCoreApplication::sendPostedEvents(nullptr, 0);
    // Qt holds deferred deletes back from a general delivery made outside an event loop, so they
    // are asked for by type. The QPointer turns null once the page is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
}

struct PanCase {
    // Measured from where the pan began; a negative value goes to the left.
    double distance;
    bool pops;
};

// Found by googletest through the argument's type, so a failing case is reported by its distance
// instead of its raw bytes.
void PrintTo(const PanCase& pan, std::ostream* out) { *out << pan.distance << " points"; }

class PanRelease : public Stack, public testing::WithParamInterface<PanCase> {};

// The limit itself does not pop: 60 leaves two pages and one screenshot, 61 leaves one page and
// none. In both outcomes the release must clear what the drag set up.
TEST_P(PanRelease, PopsOnlyBeyondSixtyPoints) {
    push(QStringLiteral("top"));
    dragBy(GetParam().distance);

    EXPECT_EQ(navigation->viewControllers().size(), GetParam().pops ? 1u : 2u);
    EXPECT_EQ(navigation->screenShots().size(), GetParam().pops ? 0 : 1);
    EXPECT_EQ(navigation->view()->frame().x(), 0) << "the stack is back in place either way";
    EXPECT_EQ(navigation->backgroundView(), nullptr);
    EXPECT_EQ(navigation->offsetX(), 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, PanRelease,
                         testing::Values(PanCase{61, true}, PanCase{60, false}, PanCase{120, true}, PanCase{-40, false}));

TEST_F(Stack, TheDraggedPageFollowsTheFingerOverTheDimmedScreenshot) {
    push(QStringLiteral("top"));

    dragBy(80, false);
    EXPECT_EQ(navigation->view()->frame().x(), 80);
    ASSERT_NE(navigation->backgroundView(), nullptr);
    EXPECT_EQ(navigation->backgroundView()->superview(), &window);
    // The dimming fades in step with the uncovered width: 0.6 * 240 / 320 = 0.45 here, from 0.6 at
    // offset 0 down to 0 at the full width of 320.
    EXPECT_DOUBLE_EQ(navigation->maskView()->alpha(), 0.6 * (320 - 80) / 320);

    // The same pan goes on with the finger still down; its offset of -30 is held at 0.
    Finger::moveTo(&window, QPointF(115 - 30, 300));
    EXPECT_EQ(navigation->view()->frame().x(), 0) << "a drag to the left keeps the page in place";
    EXPECT_DOUBLE_EQ(navigation->maskView()->alpha(), 0.6);

    Finger::moveTo(&window, QPointF(115 + 500, 300));
    EXPECT_EQ(navigation->view()->frame().x(), 320) << "a drag past the screen stops at its width";
    EXPECT_DOUBLE_EQ(navigation->maskView()->alpha(), 0);
    Finger::release(&window, QPointF(115 + 500, 300));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The move to 115 starts the pan at offset 0 and sends nothing, 130 and 150 give offsets 15 and 35
// with one message each, and 100 falls back to 0. That makes two movements, then one end message
// for the release.
TEST_F(Stack, TheDelegateHearsOfEveryMovementAndTheRelease) {
    CountingDelegate delegate;
    navigation->setDelegate(&delegate);
    push(QStringLiteral("top"));

    Finger::press(&window, QPointF(100, 300));
    Finger::moveTo(&window, QPointF(115, 300));
    Finger::moveTo(&window, QPointF(130, 300));
    Finger::moveTo(&window, QPointF(150, 300));
    Finger::moveTo(&window, QPointF(100, 300)); // back left of the start: offset 0, no message
    Finger::release(&window, QPointF(100, 300));

    EXPECT_EQ(delegate.began, 2);
    EXPECT_EQ(delegate.ended, 1);
}

TEST_F(Stack, APanOnASinglePageDoesNothing) {
    CountingDelegate delegate;
    navigation->setDelegate(&delegate);

    dragBy(100, false);
    EXPECT_EQ(navigation->backgroundView(), nullptr);
    EXPECT_EQ(navigation->view()->frame().x(), 0);
    // Lifts the finger where dragBy left it, 115 + 100, so the delegate check below covers the
    // release as well.
    Finger::release(&window, QPointF(215, 300));
    EXPECT_EQ(delegate.began + delegate.ended, 0);
}

// The switch is set on the screen, yet it must reach the pan that belongs to the stack. Both drags
// are 100 points, well over the limit, so the switch alone explains the different results.
TEST_F(Stack, AScreensGestureSwitchReallyStopsTheDrag) {
    auto* screen = new BaseController;
    navigation->pushViewController(screen, false);

    screen->setGestureEnable(false);
    dragBy(100);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "switched off, a drag does not pop";

    screen->setGestureEnable(true);
    dragBy(100);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(Stack, WithTheOwnPanOffTheEdgeSwipeGoesBack) {
    push(QStringLiteral("top"));
    navigation->updateCustomerPopGesture(false);

    dragBy(100);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "a drag in the middle does nothing";

    // Starts 5 points from the left edge, unlike the drag above, which starts at x 100.
    Finger::drag(&window, QPointF(5, 300), QPointF(250, 300));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(Stack, ButtonsUnderThePanStillTakeTaps) {
    TestPage* top = push(QStringLiteral("top"));
    auto* button = new Button(QRectF(20, 300, 200, 44));
    top->view()->addSubview(button);
    QSignalSpy down(button, &Control::touchDown);
    QSignalSpy pressed(button, &Control::touchUpInside);

    // The page begins 64 points below the window's top, so the button spans y 364 to 408 in the
    // window and the tap at 384 lands inside it.
    Finger::tap(&window, QPointF(100, 64 + 320));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(pressed.count(), 1);

    dragBy(100);
    EXPECT_EQ(down.count(), 1) << "a drag that turns into a pan never touches the button";
    EXPECT_EQ(pressed.count(), 1);
}

TEST(WideWindow, TheDragAndTheListTakeTheWindowsRealWidth) {
    Window window(QRectF(0, 0, 375, 667));
    auto* root = new TestPage(QStringLiteral("root"));
    auto* stack = new BaseNavigationController(root);
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    stack->pushViewController(new TestPage(QStringLiteral("top")), false);

    Finger::press(&window, QPointF(100, 300));
    Finger::moveTo(&window, QPointF(115, 300));
    // The offset of 700 must stop at 375; a width fixed at 320 would fail the next check.
    Finger::moveTo(&window, QPointF(115 + 700, 300));
    EXPECT_EQ(stack->view()->frame().x(), 375);
    Finger::release(&window, QPointF(115 + 700, 300));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}
