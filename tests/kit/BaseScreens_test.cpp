/*
 * Checks the base classes for screens and the helper that makes their bar items: the order in
 * which a screen builds itself, its cell cache, its bar, delayed table reloads and separator
 * lines. Two small subclasses record the calls made to their hooks, and tests compare those
 * records after pushes and pops. Tests that depend on appearing or going back put the screen on a
 * navigation stack in a shown window, while the rest call a bare object directly. Items and views
 * that are not handed to a screen are held in a unique_ptr by the test.
 */
#include "support/TestPage.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "kit/base/BaseController.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/CommonControl.h"
#include "kit/base/KQTableViewController.h"
#include "kit/base/KQViewController.h"
#include "support/QtPrinters.h"
#include "support/Finger.h"

#include <gtest/gtest.h>

namespace {

// A screen that builds itself the way every screen does and notes each step.
class StepScreen : public BaseController {
public:
    QStringList steps;

    // What this hook returns becomes the bar's title view. The CommonControl is a temporary, so
    // the view has to work without it.
    View* createTitleView() override {
        steps.append(QStringLiteral("createTitleView"));
        return CommonControl().createTitleViewWithName(QStringLiteral("客户"));
    }
    BarButtonItem* createLeftButton() override {
        steps.append(QStringLiteral("createLeftButton"));
        // The lambda runs on the press, so the navigation controller is looked up then and not
        // while the bar is being built.
        return createBackBarButtonItemTarget(this, [this] { navigationController()->popViewControllerAnimated(true); });
    }
    BarButtonItem* createRightButton() override {
        steps.append(QStringLiteral("createRightButton"));
        // Null means no item, and the right side of the bar stays empty.
        return nullptr;
    }
    void initDefaultData() override { steps.append(QStringLiteral("initDefaultData")); }
    void alloc_All() override { steps.append(QStringLiteral("alloc_All")); }
    void addEvent_All() override { steps.append(QStringLiteral("addEvent_All")); }
    void addSubview_All() override { steps.append(QStringLiteral("addSubview_All")); }
    void refreshUI_All() override { steps.append(QStringLiteral("refreshUI_All")); }

protected:
    // The base class goes first. The two init calls then run the hooks that build the bar and the
    // content; they do not run refreshUI_All, so the screen calls it itself, last, when its views
    // are in place.
    void viewDidLoad() override {
        BaseController::viewDidLoad();
        steps.append(QStringLiteral("viewDidLoad"));
        initNavigationBarButtonItem();
        initViewController();
        refreshUI_All();
    }
};

// Counts how often its table asks for its rows, that is, how often it reloads.
class CountingTableScreen : public KQTableViewController {
public:
    int reloads = 0;
    // The count equals the number of reloads only while the table has one section and asks for its
    // rows once per reload.
    int numberOfRowsInSection(TableView*, int) override {
        ++reloads;
        return 3;
    }
};

} // namespace

TEST(BaseController, AScreenBuildsItselfInTheFixedOrderOfSteps) {
    Window window;
    auto* screen = new StepScreen;
    auto* stack = new BaseNavigationController(new TestPage(QStringLiteral("root")));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();

    // The push loads the screen's view, so all nine steps are noted by the time it returns,
    // animated or not.
    stack->pushViewController(screen, true);
    EXPECT_EQ(screen->steps,
              QStringList({"viewDidLoad", "createTitleView", "createLeftButton", "createRightButton", "initDefaultData",
                           "alloc_All", "addEvent_All", "addSubview_All", "refreshUI_All"}));
    EXPECT_NE(screen->navigationItem()->titleView(), nullptr);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);

    // Covers the screen and uncovers it again. The view stays loaded, so viewDidLoad and the hooks
    // behind it must not run a second time.
    stack->pushViewController(new TestPage(QStringLiteral("over")), false);
    stack->popViewControllerAnimated(false);
    EXPECT_EQ(screen->steps.size(), 9) << "appearing again runs no step";

    // Tapping the item's view runs the lambda given in createLeftButton, which leaves just the
    // root on the stack.
    View* back = screen->navigationItem()->leftBarButtonItem()->customView();
    Finger::tap(back);
    EXPECT_EQ(stack->viewControllers().size(), 1);
}

// The plain base class supplies no title or left item from its hooks. Building the bar must then
// skip those places instead of writing null over what the caller has already set.
TEST(BaseController, HooksThatGiveNothingLeaveTheBarAsItWas) {
    BaseController screen;
    auto* title = new View;
    auto* left = new BarButtonItem(QStringLiteral("左"));
    screen.navigationItem()->setTitleView(title);
    screen.navigationItem()->setLeftBarButtonItem(left);

    screen.initNavigationBarButtonItem();
    EXPECT_EQ(screen.navigationItem()->titleView(), title);
    EXPECT_EQ(screen.navigationItem()->leftBarButtonItem(), left);
}

// The cache is a list without gaps. Adding works at the next free index, replacing and removing
// need an index in use, and calls with another index, such as 5 on a list of one, are ignored
// without a message.
TEST(BaseController, TheCellCacheChecksItsIndexes) {
    BaseController screen;
    View first, second, third;
    screen.addCell(&first, 0);
    screen.addCell(&second, 5);
    EXPECT_EQ(screen.getCellIndex(0), &first);
    EXPECT_EQ(screen.getCellIndex(1), nullptr) << "only the next index appends";

    // The list is now first, second; the replacement below turns it into first, third.
    screen.addCell(&second, 1);
    screen.replaceCell(&third, 1);
    // Index 2 is one past the end: an add would be accepted there, a replace is not.
    screen.replaceCell(&first, 2);
    EXPECT_EQ(screen.getCellIndex(1), &third);
    EXPECT_EQ(screen.getCellIndex(2), nullptr);
    EXPECT_EQ(screen.getCellIndex(-1), nullptr);

    screen.removeCellIndex(7);
    // Removing closes the gap, so third moves from index 1 to index 0.
    screen.removeCellIndex(0);
    EXPECT_EQ(screen.getCellIndex(0), &third);
    screen.clearCache();
    EXPECT_EQ(screen.getCellIndex(0), nullptr);
}

TEST(BaseController, TheBuiltInBarHasATitleABackItemAndAShareItem) {
    Window window;
    auto* screen = new BaseController;
    screen->setTitle(QStringLiteral("详情"));
    auto* stack = new BaseNavigationController(new TestPage(QStringLiteral("root")));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    stack->pushViewController(screen, false);

    // Fills the bar with the built-in items; the title label takes its text from the title set
    // before the push.
    screen->refreshUI_NavigationBar();
    // The cast gives null for another type of view, and the assertion then ends the test before
    // the pointer is used.
    auto* title = qobject_cast<Label*>(screen->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->frame().size(), QSizeF(80, 40));
    EXPECT_EQ(title->text(), QStringLiteral("详情"));
    auto* back = qobject_cast<Button*>(screen->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame().size(), QSizeF(100, 25));
    EXPECT_EQ(back->currentTitle(), QStringLiteral("返回"));
    // The navigation bar's own back button is hidden so that it does not stand beside the custom
    // one.
    EXPECT_TRUE(screen->navigationItem()->hidesBackButton());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->customView()->frame().size(), QSizeF(25, 40));

    Finger::tap(back);
    EXPECT_EQ(stack->viewControllers().size(), 1);
}

struct TextButton {
    const char* text;
    // Name of the expected picture; empty when the button should have none.
    const char* image;
    QSizeF size;
};

void PrintTo(const TextButton& button, std::ostream* out) { *out << button.text; }

class KQTextButton : public testing::TestWithParam<TextButton> {};

TEST_P(KQTextButton, ShowsAPictureForBackAndGrowsForLongTexts) {
    KQViewController screen;
    // The button comes back without a parent view, so the caller has to delete it.
    std::unique_ptr<Button> button(screen.buttonWithText(QString::fromUtf8(GetParam().text)));
    ASSERT_NE(button, nullptr);
    const QString image = QString::fromUtf8(GetParam().image);
    EXPECT_EQ(button->imageForState(Control::Normal), image.isEmpty() ? Image() : Image::named(image));
    if (!image.isEmpty()) {
        // The highlighted picture is found by name: "fanhui" at rest goes with "fanhui_b" while
        // pressed.
        EXPECT_EQ(button->imageForState(Control::Highlighted), Image::named(image + QStringLiteral("_b")));
    }
    EXPECT_EQ(button->currentTitle(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(button->titleColorForState(Control::Normal), QColor(Qt::white));
    EXPECT_EQ(button->titleColorForState(Control::Disabled), QColor(111, 128, 138));
    EXPECT_EQ(button->frame().size(), GetParam().size);
}

// Must stay the same text as in the last case below, whose expected size is measured from it.
const QString longText = QStringLiteral("保存草稿");

// The two-character texts keep the standard 50 by 30. The four-character one takes its measured
// width at size 16 plus 15, and the height of the text line instead of 30.
INSTANTIATE_TEST_SUITE_P(
    Texts, KQTextButton,
    testing::Values(TextButton{"返回", "fanhui", QSizeF(50, 30)}, TextButton{"完成", "", QSizeF(50, 30)},
                    TextButton{"编辑", "", QSizeF(50, 30)},
                    TextButton{"保存草稿", "",
                               QSizeF(Font::lineSize(Font::systemFontOfSize(16), longText).width() + 15,
                                      Font::lineSize(Font::systemFontOfSize(16), longText).height())}));

// Both makers answer a null text with null, so callers have to check the result before using it.
TEST(KQViewController, NoTextNoButton) {
    KQViewController screen;
    EXPECT_EQ(screen.buttonWithText(QString()), nullptr);
    EXPECT_EQ(screen.barButtonItemWithText(QString()), nullptr);
    EXPECT_TRUE(screen.hidesBottomBarWhenPushed());
}

TEST(KQViewController, KnowsWhenItIsOnScreenAndItsLeftItemGoesBack) {
    Window window;
    auto* stack = new BaseNavigationController(new TestPage(QStringLiteral("root")));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    auto* screen = new KQViewController;
    // Set before the push, while the screen's view is not yet on any stack; the item must still be
    // there and work afterwards.
    screen->setLeftItemTitle(QStringLiteral("返回"));
    EXPECT_FALSE(screen->isOnScreen());

    stack->pushViewController(screen, false);
    EXPECT_TRUE(screen->isOnScreen());
    EXPECT_EQ(screen->view()->backgroundColor(), QColor(242, 242, 242));
    screen->disableLeftItem();
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem()->customView()->isEnabled());
    // Needed for the tap below, which a disabled view would not take.
    screen->enableLeftItem();

    Finger::tap(screen->navigationItem()->leftBarButtonItem()->customView());
    EXPECT_EQ(stack->viewControllers().size(), 1);
    EXPECT_FALSE(screen->isOnScreen());
}

TEST(KQTableViewController, AReloadAskedForWhileCoveredWaitsForTheReturn) {
    Window window;
    auto* stack = new BaseNavigationController(new TestPage(QStringLiteral("root")));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    auto* screen = new CountingTableScreen;
    stack->pushViewController(screen, false);
    // Makes the table finish its first layout now, so that rows asked for by it are not counted as
    // part of the reload under test.
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(screen->tableView()->frame(), QRectF(0, 0, 320, 568 - 64));

    // Only the difference matters from here on, because showing the table has already asked for
    // its rows.
    int reloads = screen->reloads;
    screen->setTableViewReloadTag(true);
    EXPECT_EQ(screen->reloads, reloads + 1) << "on screen it reloads at once";

    stack->pushViewController(new TestPage(QStringLiteral("cover")), false);
    // Read again after the cover is up, so the push itself cannot disturb the comparison.
    reloads = screen->reloads;
    screen->setTableViewReloadTag(true);
    // A second request while covered changes nothing: the tag is a flag and not a counter, so the
    // return brings one reload for both.
    screen->setTableViewReloadTag(true);
    EXPECT_EQ(screen->reloads, reloads);
    stack->popViewControllerAnimated(false);
    EXPECT_EQ(screen->reloads, reloads + 1) << "once, when it shows again";
    // The flag falls back by itself; left set, it would cause another reload at the next
    // appearance.
    EXPECT_FALSE(screen->tableViewReloadTag());
}

struct LineStyles {
    const char* top;
    const char* bottom;
    std::vector<double> xs;      // of `cell:` lines, top first
    std::vector<double> shortXs; // of `cellx:` lines
};

void PrintTo(const LineStyles& styles, std::ostream* out) { *out << '"' << styles.top << "\" and \"" << styles.bottom << '"'; }

class SeparatorLines : public testing::TestWithParam<LineStyles> {};

TEST_P(SeparatorLines, StartWhereTheirStyleSays) {
    KQTableViewController screen;
    for (bool fixedWidth : {false, true}) {
        // A fresh cell for each round, since the lines are added as subviews and those of the
        // first round would otherwise be counted again.
        TableViewCell cell;
        const QString top = QString::fromUtf8(GetParam().top);
        const QString bottom = QString::fromUtf8(GetParam().bottom);
        fixedWidth ? screen.cellx(&cell, top, bottom) : screen.cell(&cell, top, bottom);
        std::vector<double> xs;
        // Walks the lines in the order they were added, top before bottom, which is the order of
        // the expected lists.
        for (View* line : cell.contentView()->subviews()) {
            xs.push_back(line->frame().x());
            EXPECT_EQ(line->frame().height(), 0.5);
            // Lines made by `cell:` stretch with the content view, those made by `cellx:` keep
            // their width.
            EXPECT_EQ(line->autoresizingMask().testFlag(View::FlexibleWidth), !fixedWidth);
        }
        EXPECT_EQ(xs, fixedWidth ? GetParam().shortXs : GetParam().xs);
    }
}

// Only "short" differs between the two methods, 58 against 38. "none" and an empty style draw no
// line, while an unknown style still draws one: "odd" lands at 0 after another "odd", but at 15
// below a "middle" line.
INSTANTIATE_TEST_SUITE_P(Styles, SeparatorLines,
                         testing::Values(LineStyles{"short", "short", {58, 58}, {38, 38}},
                                         LineStyles{"long", "middle", {0, 15}, {0, 15}},
                                         LineStyles{"none", "long", {0}, {0}}, LineStyles{"", "", {}, {}},
                                         LineStyles{"middle", "odd", {15, 15}, {15, 15}},
                                         LineStyles{"odd", "odd", {0, 0}, {0, 0}}));

TEST(CommonControl, BuildsTheTitleTheBackAndTheCloseItems) {
    CommonControl control;
    std::unique_ptr<View> title(control.createTitleViewWithName(QStringLiteral("待联系")));
    // The title view is as wide as its text in bold 18, rounded up to whole points; a width of
    // 60.2 would give 61.
    const double width = std::ceil(Font::lineSize(Font::boldSystemFontOfSize(18), QStringLiteral("待联系")).width());
    EXPECT_EQ(title->frame(), QRectF(0, 0, width, 25));
    auto* label = qobject_cast<Label*>(title->subviews().first());
    EXPECT_EQ(label->textColor(), QColor(233, 233, 233));
    EXPECT_EQ(label->frame(), QRectF(0, 0, width, 25));

    QObject target;
    int closes = 0;
    std::unique_ptr<BarButtonItem> close(control.createCloseBarButtonItemTarget(&target, [&] { ++closes; }));
    auto* closeButton = qobject_cast<Button*>(close->customView());
    EXPECT_EQ(closeButton->frame().size(), QSizeF(40, 40));
    EXPECT_EQ(closeButton->currentTitle(), QStringLiteral("关闭"));
    EXPECT_EQ(closeButton->titleColorForState(Control::Normal), QColor(70, 128, 209));
    // The item is in no window, so a finger could not reach it; sending the signal directly stands
    // in for the press.
    Q_EMIT closeButton->touchUpInside();
    EXPECT_EQ(closes, 1);

    std::unique_ptr<BarButtonItem> back(control.createBackBarButtonItemTarget(&target, [] {}));
    // The back item has no fixed size of its own and follows its picture.
    EXPECT_EQ(back->customView()->frame().size(), Image::named(QStringLiteral("Back")).size());
}

TEST(CommonControl, ThePopBackItemTakesItsScreenOffTheStackShowingThePressedPicture) {
    Window window;
    auto* stack = new BaseNavigationController(new TestPage(QStringLiteral("root")));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    auto* screen = new TestPage(QStringLiteral("pushed"));
    // Made before the screen is on a stack, so the stack can only be found at the press. The test
    // keeps the item itself, which lets it look at the button after the screen has gone.
    std::unique_ptr<BarButtonItem> back(CommonControl().createPopBackBarButtonItem(screen));
    auto* button = qobject_cast<Button*>(back->customView());
    ASSERT_NE(button, nullptr);
    stack->pushViewController(screen, false);

    Q_EMIT button->touchUpInside();
    EXPECT_EQ(stack->viewControllers().size(), 1);
    // The pressed picture is set for the normal state, so it remains after the finger is up.
    EXPECT_EQ(button->imageForState(Control::Normal), Image::named(QStringLiteral("BackB")))
        << "it stays pressed while the screen slides away";

    // The screen has left the stack by now, so the press must do nothing, and above all must not
    // pop another page.
    Q_EMIT button->touchUpInside();
    EXPECT_EQ(stack->viewControllers().size(), 1) << "a second press off the stack pops nothing";
}
