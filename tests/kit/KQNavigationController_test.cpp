/*
 * Drives a navigation stack in a real window with simulated touches, to check going back by a drag
 * and the pictures kept of covered pages. The fixture starts with a root page; push adds pages
 * without animation and drag moves a finger, after which the stack size, the capture list and the
 * delegate's counters are compared. A normal push adds one capture and a pop takes off one for
 * each page removed, so the captures stay one fewer than the pages unless the "Origin" calls are
 * used.
 */
#include "support/TestPage.h"

#include "kit/base/BaseNavigationController.h"
#include "kit/base/KQNavigationController.h"
#include "kit/base/KQViewController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Counts calls only. The drag tests create it on the stack after SetUp, so it dies before the
// navigation controller does.
class RecordingNavDelegate : public QObject, public KQNavigationControllerDelegate {
public:
    int panEvents = 0;
    int backs = 0;
    void kqNavigationPaningGestureReceive(PanGestureRecognizer*) override { ++panEvents; }
    void kqNavigationBack() override { ++backs; }
};

class KQStack : public testing::Test {
protected:
    void SetUp() override {
        root = new TestPage(QStringLiteral("root"), nullptr, QColor(250, 230, 200));
        navigation = new KQNavigationController(root);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }

    // Without animation the page is on the stack when this returns, so callers can count pages and
    // captures at once.
    TestPage* push(const QString& name) {
        auto* page = new TestPage(name);
        navigation->pushViewController(page, false);
        return page;
    }

    // Down at `startX`, past the pan's start distance, then to `distance` right of the start.
    void drag(double startX, double distance, bool release = true) {
        // The small first step is to the right even when the distance is negative: from 50 by -40
        // the finger goes 50, 65, 10. Such a drag therefore does begin, and ends left of its
        // start.
        Finger::press(&window, QPointF(startX, 300));
        Finger::moveTo(&window, QPointF(startX + 15, 300));
        Finger::moveTo(&window, QPointF(startX + distance, 300));
        // With release false the finger stays down so the state in mid-drag can be read; the
        // caller must release it.
        if (release) {
            Finger::release(&window, QPointF(startX + distance, 300));
        }
    }

    Window window;
    TestPage* root = nullptr;
    KQNavigationController* navigation = nullptr;
};

struct DragCase {
    double startX;
    double distance;
    bool pops;
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << "from " << c.startX << " by " << c.distance;
}

class KQDragRelease : public KQStack, public testing::WithParamInterface<DragCase> {};

// Whether the page goes or stays, the end state is the same: view back at x 0, no gesture under
// way and the capture view gone. Only the counts differ, 1 page and 0 captures against 2 and 1.
TEST_P(KQDragRelease, GoesBackOnlyFromTheLeftEdgeAndBeyondAHundredPoints) {
    push(QStringLiteral("top"));
    RecordingNavDelegate delegate;
    navigation->setNavdelegate(&delegate);
    const DragCase c = GetParam();
    drag(c.startX, c.distance);

    EXPECT_EQ(navigation->viewControllers().size(), c.pops ? 1u : 2u);
    EXPECT_EQ(navigation->screenShotsList().size(), c.pops ? 0 : 1);
    EXPECT_EQ(delegate.backs, c.pops ? 1 : 0);
    EXPECT_EQ(navigation->view()->frame().x(), 0);
    EXPECT_FALSE(navigation->isMoving());
    EXPECT_FALSE(navigation->isGestureBegin());
    EXPECT_EQ(navigation->lastScreenShotView(), nullptr);
}

// The pairs sit on both sides of each limit: 101 goes back and 100 does not, a start at 129 counts
// as the edge and 130 does not. The last case ends left of where it began.
INSTANTIATE_TEST_SUITE_P(Drags, KQDragRelease,
                         testing::Values(DragCase{50, 101, true}, DragCase{50, 100, false},
                                         DragCase{129, 150, true}, DragCase{130, 150, false},
                                         DragCase{50, -40, false}));

TEST_F(KQStack, TheLastCaptureSlidesInUnderAFadingMask) {
    push(QStringLiteral("top"));
    RecordingNavDelegate delegate;
    navigation->setNavdelegate(&delegate);

    drag(40, 80, false);
    EXPECT_TRUE(navigation->isGestureBegin());
    EXPECT_EQ(navigation->view()->frame().x(), 80);
    ASSERT_NE(navigation->lastScreenShotView(), nullptr);
    // At 80 points the mask is 0.4 - 0.1 = 0.3 and the capture stands at -200 + 50 = -150, a
    // quarter of its way in.
    EXPECT_DOUBLE_EQ(navigation->blackMask()->alpha(), 0.4 - 80.0 / 800);
    EXPECT_DOUBLE_EQ(navigation->lastScreenShotView()->frame().x(), -200 + 200 * 80.0 / 320);

    // 600 points are held to the width of 320, where 0.4 - 320/800 gives 0 and -200 + 200 gives 0:
    // the capture is fully in and the mask clear.
    Finger::moveTo(&window, QPointF(40 + 600, 300));
    EXPECT_EQ(navigation->view()->frame().x(), 320) << "kept within the screen";
    EXPECT_DOUBLE_EQ(navigation->blackMask()->alpha(), 0);
    EXPECT_DOUBLE_EQ(navigation->lastScreenShotView()->frame().x(), 0);

    // This is 30 left of the start, so the offset is held to 0 and the mask is back at its full
    // 0.4.
    Finger::moveTo(&window, QPointF(10, 300));
    EXPECT_EQ(navigation->view()->frame().x(), 0);
    EXPECT_DOUBLE_EQ(navigation->blackMask()->alpha(), 0.4);
    Finger::release(&window, QPointF(10, 300));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // The press alone is not reported; the first move, 15 points, is the one that begins the pan.
    EXPECT_EQ(delegate.panEvents, 5) << "began, three moves, ended";
    EXPECT_EQ(navigation->navdelegate(), &delegate) << "only pops forget the delegate";
}

// The same drag runs four times. It does nothing with one page or with either switch off, and the
// last run, with both on, shows that the drag itself would have gone back.
TEST_F(KQStack, NoDragWithASwitchOffOrASinglePage) {
    drag(50, 150);
    EXPECT_EQ(navigation->lastScreenShotView(), nullptr);

    push(QStringLiteral("top"));
    navigation->setCanDragBack(false);
    drag(50, 150);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    navigation->setCanDragBack(true);
    navigation->setIsGesture(false);
    drag(50, 150);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    navigation->setIsGesture(true);
    drag(50, 150);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(KQStack, CapturesFollowThePagesAndPopsForgetTheDelegate) {
    // Taken before the first push, while the root is still showing, and at the view's pixel ratio;
    // another ratio would give an image of another size that never compares equal.
    const QImage rootLook =
        window.rootViewController()->view()->snapshot(navigation->view()->devicePixelRatioF());
    TestPage* first = push(QStringLiteral("first"));
    push(QStringLiteral("second"));
    push(QStringLiteral("third"));
    ASSERT_EQ(navigation->screenShotsList().size(), 3);
    EXPECT_EQ(navigation->screenShotsList().first(), rootLook);

    RecordingNavDelegate delegate;
    navigation->setNavdelegate(&delegate);
    // The stack is root, first, second, third, so going to first removes two pages and leaves 3 -
    // 2 = 1 capture.
    EXPECT_EQ(navigation->popToViewController(first, false).size(), 2);
    EXPECT_EQ(navigation->screenShotsList().size(), 1) << "one capture per page taken off";
    EXPECT_EQ(navigation->navdelegate(), nullptr);

    // The "Origin" pair goes past the bookkeeping: neither the push nor the pop changes the number
    // of captures. They have to be used together, or captures and pages no longer correspond.
    navigation->pushViewControllerOrigin(new TestPage(QStringLiteral("plain")), false);
    EXPECT_EQ(navigation->screenShotsList().size(), 1);
    EXPECT_NE(navigation->popViewControllerAnimatedOrigin(false), nullptr);
    EXPECT_EQ(navigation->screenShotsList().size(), 1);

    push(QStringLiteral("again"));
    // Pages first and again come off, and the two captures with them, leaving none.
    EXPECT_EQ(navigation->popToRootViewControllerAnimated(false).size(), 2);
    EXPECT_TRUE(navigation->screenShotsList().isEmpty());
    // The root cannot be popped: the answer is null, and the empty capture list must bear it.
    EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr);
    EXPECT_TRUE(navigation->screenShotsList().isEmpty());
}

TEST_F(KQStack, AScreensTouchNavBackSwitchesTheDragOfItsStackOnly) {
    auto* screen = new KQViewController;
    navigation->pushViewController(screen, false);
    // Called once the screen is on the stack, because the switch acts on the recognizer of the
    // stack that holds it.
    screen->setTouchNavBack(false);
    EXPECT_FALSE(navigation->recognizer()->isEnabled());
    drag(50, 150);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    screen->setTouchNavBack(true);
    EXPECT_TRUE(navigation->recognizer()->isEnabled());

    BaseNavigationController other(new TestPage(QStringLiteral("other root")));
    auto* elsewhere = new KQViewController;
    other.pushViewController(elsewhere, false);
    elsewhere->setTouchNavBack(false);
    EXPECT_FALSE(elsewhere->touchNavBack());
    // A stack of the base class may have no pan gesture at all; if it has one, the screen must
    // leave it enabled.
    EXPECT_TRUE(other.panGesture() == nullptr || other.panGesture()->isEnabled());
}

} // namespace
