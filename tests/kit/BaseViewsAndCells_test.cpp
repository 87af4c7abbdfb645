/*
 * Checks the waiting state of a base view and the look of two table cells, mostly by comparing
 * exact frames and colours. The spinner test moves the view from waiting to loaded by a flag and a
 * refresh. The cell tests change a cell's height and force a layout, because the two cells treat
 * their separator line differently: one moves it to the new bottom edge, the other leaves it
 * alone.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ScreenFactory.h"
#include "kit/base/BaseView.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/base/KQTableViewCell.h"
#include "kit/base/UITableViewCellEx.h"

#include <gtest/gtest.h>

TEST(BaseView, TheWaitingSpinnerTurnsInTheMiddleUntilTheDataShows) {
    BaseView view(QRectF(0, 0, 300, 200));
    view.refreshUI_waitView(); // no spinner made yet: nothing happens

    auto* spinner = new ActivityIndicatorView;
    view.addSubview(spinner);
    view.setWaitingView(spinner);
    view.refreshUI_waitView();
    // Centred at a size of 100: (300 - 100) / 2 = 100 and (200 - 100) / 2 = 50.
    EXPECT_EQ(spinner->frame(), QRectF(100, 50, 100, 100));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->style(), ActivityIndicatorView::Style::Gray);

    view.setIsInit(true);
    // The flag alone changes nothing on show; this refresh takes the spinner out of its parent and
    // clears the view's pointer to it.
    view.refreshUI_waitView();
    EXPECT_EQ(view.waitingView(), nullptr);
    EXPECT_EQ(spinner->superview(), nullptr);
}

TEST(KQTableViewCell, KeepsItsLineOnTheBottomEdgeWhenItsHeightChanges) {
    KQTableViewCell cell;
    // A new cell is 44 high, so a line of 0.5 starts at 43.5.
    EXPECT_EQ(cell.linesView()->frame(), QRectF(15, 43.5, 320, 0.5));
    EXPECT_EQ(cell.linesView()->backgroundColor(), QColor(222, 222, 222));
    EXPECT_EQ(cell.linesView()->superview(), &cell) << "on the cell itself, not its content view";

    cell.setFrame(QRectF(0, 0, 320, 80));
    // The line moves during layout, not when the frame is set.
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.linesView()->frame(), QRectF(15, 79.5, 320, 0.5));

    cell.setSelected(true);
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), QColor(227, 223, 220));
    EXPECT_FALSE(cell.selectedBackgroundView()->isHidden());
    EXPECT_EQ(cell.selectedBackgroundView()->frame().size(), QSizeF(320, 80));
}

TEST(UITableViewCellEx, TakesItsLookFromTheCatalogueAlsoWhenLoadedFromANib) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    // Loading by name needs this registration first; the maker uses the constructor without
    // arguments, so the look must not depend on the longer one used below.
    ScreenFactory::registerNib(QStringLiteral("UITableViewCellEx"), [] { return new UITableViewCellEx; });
    std::unique_ptr<View> loaded(ScreenFactory::loadNib(QStringLiteral("UITableViewCellEx")));
    auto* fromNib = qobject_cast<UITableViewCellEx*>(loaded.get());
    ASSERT_NE(fromNib, nullptr);
    ASSERT_NE(fromNib->linesView(), nullptr);
    EXPECT_EQ(fromNib->linesView()->backgroundColor(), style.tableViewCellLineColor());
    EXPECT_EQ(fromNib->selectedBackgroundView()->backgroundColor(), style.tableViewCellSelectedBackGroundColor());
    EXPECT_EQ(fromNib->backgroundColor(), style.tableViewCellBackGroundColor());

    UITableViewCellEx made(TableViewCell::Style::Default, QStringLiteral("cell"), QRectF(0, 0, 320, 60));
    EXPECT_EQ(made.linesView()->frame(), QRectF(15, 59.5, 320, 0.5));
    made.setFrame(QRectF(0, 0, 320, 90));
    made.layoutIfNeeded();
    EXPECT_EQ(made.linesView()->frame().y(), 59.5) << "this cell's line stays where it was drawn";
}
