/*
 * Checks what a window's return to its root takes away and what it leaves: pushed screens,
 * presented screens and overlays. The fixture builds a main stack over two tab stacks, and the
 * tests add to it, call returnToRoot, then run the pending deletions before asking whether guarded
 * pointers have gone null. Overlays differ by how they were added, so their fates are checked
 * separately. The last two tests settle where a presented screen lies: above the overlay whose
 * stack presents it, but below the overlays when the root's tree presents it.
 */
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

void runDeletions() {
    // A controller let go is released on a zero timer, then deleted later.
    QCoreApplication::processEvents();
    // Without a running event loop, processEvents leaves deferred deletes in the queue, so they
    // are sent by hand. The second round catches what the first one's deletions release in turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A main stack over two tabs, each a stack of its own, as the app's window holds them.
class WindowReturnToRoot : public testing::Test {
protected:
    void SetUp() override {
        tabs = new TabBarController;
        firstTab = new NavigationController(new ViewController);
        secondTab = new NavigationController(new ViewController);
        tabs->setViewControllers({firstTab, secondTab});
        main = new NavigationController(tabs);
        window.setRootViewController(main);
        window.makeKeyAndVisible();
    }

    // Declared first and so destroyed last. The controllers are held in guarded pointers, which
    // read null once their object is deleted and so can be tested after a return.
    Window window;
    QPointer<TabBarController> tabs;
    QPointer<NavigationController> firstTab;
    QPointer<NavigationController> secondTab;
    QPointer<NavigationController> main;
};

} // namespace

TEST_F(WindowReturnToRoot, EveryStackGoesBackToItsRootAndTheScreensLetGoAreDeleted) {
    QPointer<ViewController> page = new ViewController;
    QPointer<ViewController> editor = new ViewController;
    main->pushViewController(page, false);
    main->pushViewController(editor, false);
    QPointer<ViewController> tabPage = new ViewController;
    // Pushed inside a tab rather than on the main stack, so the return has to reach nested stacks
    // as well.
    secondTab->pushViewController(tabPage, false);
    // Taken before the return, to show that the same root object stays and is not replaced by a
    // new one.
    ViewController* firstRoot = firstTab->topViewController();

    window.returnToRoot();
    EXPECT_EQ(main->viewControllers(), QList<ViewController*>({tabs.data()}));
    EXPECT_EQ(firstTab->viewControllers(), QList<ViewController*>({firstRoot}));
    EXPECT_EQ(secondTab->viewControllers().size(), 1);
    EXPECT_FALSE(main->isTransitioning());
    runDeletions();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(tabPage.isNull());
    EXPECT_FALSE(tabs.isNull()) << "the roots stay";
}

TEST_F(WindowReturnToRoot, ScreensPresentedOverAnyScreenAreDismissedWithWhatTheyPresent) {
    QPointer<ViewController> page = new ViewController;
    main->pushViewController(page, false);
    QPointer<ViewController> camera = new ViewController;
    QPointer<ViewController> overCamera = new ViewController;
    QPointer<ViewController> fromTab = new ViewController;
    main->presentViewController(camera, false);
    // Builds a chain, main to camera to overCamera, beside a separate presentation from a tab's
    // root. Dismissing the first link must carry the second with it, which the null pointers
    // confirm further down.
    camera->presentViewController(overCamera, false);
    ViewController* tabRoot = secondTab->topViewController();
    tabRoot->presentViewController(fromTab, false);

    window.returnToRoot();
    EXPECT_EQ(main->presentedViewController(), nullptr);
    EXPECT_EQ(tabRoot->presentedViewController(), nullptr);
    runDeletions();
    EXPECT_TRUE(camera.isNull());
    EXPECT_TRUE(overCamera.isNull());
    EXPECT_TRUE(fromTab.isNull());
    EXPECT_TRUE(page.isNull());
    // A screen presented after it shows as before.
    auto* signIn = new ViewController;
    main->presentViewController(signIn, false);
    EXPECT_EQ(main->presentedViewController(), signIn);
}

TEST_F(WindowReturnToRoot, OverlaysGoTheirOwnWayAndLastingOnesStay) {
    auto* alert =
        new AlertView(QString(), QStringLiteral("登录已过期，请重新登录"), QStringLiteral("确定"), {});
    // The spies are attached before the alert shows, so they would catch any report made on its
    // way out.
    QSignalSpy clicked(alert, &ChoiceOverlay::clickedButtonAtIndex);
    QSignalSpy dismissed(alert, &ChoiceOverlay::didDismissWithButtonIndex);
    alert->show();
    QPointer<AlertView> alertGone = alert;

    QPointer<View> picker = new View(QRectF(0, 300, 320, 200));
    // Added without a closing function, so the window itself takes it off, hides it and later
    // deletes it.
    window.addOverlay(picker);
    int drawerClosed = 0;
    QPointer<View> drawer = new View(QRectF(80, 0, 240, 568));
    // With a closing function the overlay's end is left to that function. This one just detaches
    // the drawer, so the drawer outlives the return and the test deletes it at the end.
    window.addOverlay(drawer, [&drawerClosed, drawer] {
        ++drawerClosed;
        drawer->removeFromSuperview();
    });
    // Raised again without a way out, the drawer keeps the one it was given.
    window.addOverlay(drawer);
    QPointer<View> hidden = new View(QRectF(0, 0, 10, 10));
    window.addOverlay(hidden);
    hidden->setHidden(true);
    auto* mask = new View(QRectF(0, 0, 320, 568));
    window.addLastingOverlay(mask);
    // Adding the mask again as an ordinary overlay must not cost it its lasting place.
    window.addOverlay(mask);

    window.returnToRoot();
    EXPECT_EQ(drawerClosed, 1);
    EXPECT_FALSE(drawer.isNull()) << "its owner deletes it";
    EXPECT_EQ(drawer->superview(), nullptr);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_TRUE(picker->isHidden());
    EXPECT_TRUE(alert->isHidden());
    EXPECT_EQ(clicked.count(), 0) << "an alert taken away reports no button";
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(hidden->superview(), &window) << "what does not show is left alone";
    EXPECT_EQ(mask->superview(), &window);
    EXPECT_FALSE(mask->isHidden());

    runDeletions();
    EXPECT_TRUE(alertGone.isNull());
    EXPECT_TRUE(picker.isNull());
    // The list keeps the survivors in the order they were added, including the hidden one that the
    // return passed over.
    EXPECT_EQ(window.overlays(), QList<View*>({hidden.data(), mask}));
    delete drawer;
}

namespace {

// A screen with one button, counting its presses.
class PressableScreen : public ViewController {
public:
    int presses = 0;
    // Null until viewDidLoad creates it, so the view must be loaded before a test reads this.
    Button* button = nullptr;

protected:
    void viewDidLoad() override {
        button = new Button(QRectF(100, 250, 120, 60));
        view()->addSubview(button);
        QObject::connect(button, &Control::touchUpInside, this, [this] { ++presses; });
    }
};

// An overlay that runs a stack of its own, as the page opened from the search does: it owns
// the stack, whose screens lie outside the root's tree.
class StackOverlay : public View {
public:
    explicit StackOverlay(const QRectF& frame)
        : View(frame), stack(new NavigationController(new ViewController, this)) {
        stack->view()->setFrame(bounds());
        addSubview(stack->view());
        // The stack belongs to no controller in the root's tree, so the overlay itself reports the
        // appearance. Without these two calls, in this order, the page would not count as appeared
        // and the later checks of covering and showing again would have nothing to change.
        stack->beginAppearanceTransition(true, false);
        stack->endAppearanceTransition();
    }
    // Deletes the stack before the base class tears down the view. The pointer is guarded, so a
    // stack that has already gone reads null and the delete does nothing.
    ~StackOverlay() override { delete stack; }

    QPointer<NavigationController> stack;
};

} // namespace

TEST_F(WindowReturnToRoot, AScreenPresentedFromAnOverlaysStackLiesOverThatOverlayAndGoesWithTheReturn) {
    // The page presents, or a form it embeds, whose own view never lies in the window.
    for (const bool fromForm : {false, true}) {
        SCOPED_TRACE(fromForm ? "from a form the page embeds" : "from the page");
        QPointer<StackOverlay> overlay = new StackOverlay(window.bounds());
        window.addOverlay(overlay);
        QPointer<ViewController> page = overlay->stack->topViewController();
        ViewController* presenter = page;
        if (fromForm) {
            presenter = new PressableScreen;
            // Parenting the form to the page is its one link to the overlay. Its view is loaded
            // but added nowhere, so the search for the overlay has to go through the parent
            // controller and not through superviews.
            presenter->setParent(page);
            presenter->view();
        }
        QPointer<PressableScreen> camera = new PressableScreen;
        presenter->presentViewController(camera, false);
        // Places the new screen first, so that the button's centre converted below is where the
        // button really lies.
        window.layoutIfNeeded();

        // The screen shows over the overlay that holds the one presenting it, and takes the touches.
        const QPointF middle = camera->button->convertPoint(camera->button->bounds().center(), nullptr);
        EXPECT_TRUE(camera->view()->isAncestorOf(Finger::targetAt(&window, middle)));
        Finger::tap(&window, middle);
        EXPECT_EQ(camera->presses, 1);
        EXPECT_FALSE(page->isAppearing()) << "the overlay's stack is covered";
        EXPECT_TRUE(tabs->isAppearing()) << "the root's screens are not";

        // What the screen presents in turn lies over it; an alert, over both.
        QPointer<PressableScreen> overCamera = new PressableScreen;
        camera->presentViewController(overCamera, false);
        window.layoutIfNeeded();
        EXPECT_TRUE(overCamera->view()->isAncestorOf(Finger::targetAt(&window, middle)));
        auto* alert = new AlertView(QString(), QStringLiteral("车架号识别结果"), QStringLiteral("完成"), {});
        alert->show();
        EXPECT_EQ(window.overlays().last(), alert);
        // Both are cleared away before the next step, so the list of overlays compared there holds
        // the page's overlay and nothing else.
        overCamera->dismissViewControllerAnimated(false);
        alert->dismiss(false);
        runDeletions();

        // Dismissed, it goes and the overlay's page shows again.
        camera->dismissViewControllerAnimated(false);
        // The view leaves the window at once, while the controller itself goes with the deletions
        // run below.
        EXPECT_EQ(camera->view()->superview(), nullptr);
        EXPECT_TRUE(page->hasAppeared());
        EXPECT_EQ(window.overlays(), QList<View*>({overlay.data()}));
        runDeletions();
        EXPECT_TRUE(camera.isNull());

        // Presented again, it goes with the overlay when the window returns to its root.
        camera = new PressableScreen;
        presenter->presentViewController(camera, false);
        window.returnToRoot();
        runDeletions();
        EXPECT_TRUE(camera.isNull());
        // The overlay had no closing function, so the window deletes it, and its destructor takes
        // the stack along. The second pass of the loop thus starts with no overlays.
        EXPECT_TRUE(overlay.isNull());
        EXPECT_EQ(window.overlays(), QList<View*>());
    }
}

TEST_F(WindowReturnToRoot, AScreenPresentedFromTheRootsTreeStaysUnderTheOverlays) {
    auto* overlay = new View(window.bounds());
    window.addOverlay(overlay);
    auto* camera = new PressableScreen;
    main->presentViewController(camera, false);
    window.layoutIfNeeded();
    EXPECT_EQ(window.overlays(), QList<View*>({overlay}));
    // This point is the centre of the camera's button, 100 + 60 by 250 + 30, yet the overlay is
    // what a touch there would meet.
    EXPECT_EQ(Finger::targetAt(&window, QPointF(160, 280)), overlay);
}
