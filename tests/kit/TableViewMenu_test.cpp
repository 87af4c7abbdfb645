/*
 * Shows a screen that looks after the menus of its own cells and checks that one open row holds
 * the whole table until it is closed. Opening a row sets the editing flag, the row number, the
 * active cell and an overlay, and closing it has to clear all four. The overlay lets touches
 * through to the open row's close button and entries; a touch on another row closes the menu and
 * is used up by that. The tests swipe and tap the table at points worked out from the row height,
 * then read the screen's state.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "kit/widgets/OverLayView.h"
#include "kit/widgets/TableMenuCell.h"
#include "kit/widgets/TableViewMenu.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

constexpr double kRowHeight = 125;
constexpr int kNameTag = 7;

// A list of customers whose rows open a "转发"/"标记"/"删除" menu, looked after by the screen.
class CustomerMenuList : public TableViewMenu {
public:
    CustomerMenuList() {
        tableView()->setRowHeight(kRowHeight);
        setIsAllowScroll(1);
    }

    int numberOfRowsInSection(TableView*, int) override { return 6; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override {
        auto* cell = qobject_cast<TableMenuCell*>(table->dequeueReusableCellWithIdentifier(QStringLiteral("menu")));
        if (!cell) {
            cell = new TableMenuCell(TableViewCell::Style::Default, QStringLiteral("menu"));
            cell->configWithMenuData({{QColor(199, 199, 204), QStringLiteral("转发"), Qt::white},
                                      {QColor(0, 122, 255), QStringLiteral("标记"), Qt::white},
                                      {QColor(255, 59, 48), QStringLiteral("删除"), Qt::white}},
                                     QRectF(0, 0, 320, kRowHeight));
            // The screen is the delegate of its own cells, so the handlers inherited from
            // TableViewMenu hear of each menu that opens or closes.
            cell->setMenuActionDelegate(this);
            // Added once, when the cell is made, and into cellView so that the name slides aside
            // with the panel.
            auto* name = new Label(QRectF(15, 0, 200, kRowHeight));
            name->setTag(kNameTag);
            cell->cellView()->addSubview(name);
        }
        // Done for new and reused cells alike, since a reused one still shows its earlier row. The
        // cast is unchecked and relies on kNameTag belonging to this label alone.
        static_cast<Label*>(cell->cellView()->viewWithTag(kNameTag))->setText(QStringLiteral("客户 %1").arg(path.row));
        cell->updateIndex(path);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& path) override { selected.append(path); }

    QList<IndexPath> selected;
};

class TableViewMenuTest : public testing::Test {
protected:
    void SetUp() override {
        screen = new CustomerMenuList;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    TableView* table() const { return screen->tableView(); }
    TableMenuCell* cell(int row) const {
        return qobject_cast<TableMenuCell*>(table()->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    // Holds only while the list is not scrolled: row 3 has its middle at 125 * 3 + 62.5 = 437.5.
    QPointF rowPoint(int row, double x) const { return QPointF(x, kRowHeight * row + kRowHeight / 2); }
    void swipeOpen(int row) {
        // The finger travels 280 points to the left, more than the 240 of three entries, and the
        // panel then settles at -240.
        Finger::drag(table(), rowPoint(row, 300), rowPoint(row, 20));
        window.layoutIfNeeded();
    }
    void tapRow(int row, double x) {
        Finger::tap(table(), rowPoint(row, x));
        // Objects given to deleteLater() go only when their delete events are delivered, and no
        // event loop runs between the steps of a test, so they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.layoutIfNeeded();
    }
    // The four signs of an open row must clear together; -1 stands for no row.
    bool nothingOpen() const {
        return !screen->isEditing() && screen->editingCellNum() == -1 && !screen->activeCell() && !screen->overLayView();
    }

    Window window;
    CustomerMenuList* screen = nullptr;
};

} // namespace

TEST_F(TableViewMenuTest, AnOpenRowHoldsTheTableUntilATouchElsewhereClosesIt) {
    swipeOpen(1);
    ASSERT_EQ(cell(1)->cellView()->frame().x(), -240);
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->editingCellNum(), 1);
    EXPECT_EQ(screen->activeCell(), cell(1));
    ASSERT_NE(screen->overLayView(), nullptr);
    ScreenShots::save(&window, QStringLiteral("table_view_menu_open"));

    tapRow(3, 160);
    EXPECT_EQ(cell(1)->cellView()->frame().x(), 0) << "a touch elsewhere closes the open row";
    EXPECT_TRUE(nothingOpen());
    EXPECT_TRUE(screen->selected.isEmpty()) << "and goes no further";

    swipeOpen(2);
    ASSERT_EQ(screen->activeCell(), cell(2));
    // The panel rests at -240, so only x from 0 to 80 still shows it and 40 is the middle of that
    // strip.
    tapRow(2, 40);
    EXPECT_EQ(cell(2)->cellView()->frame().x(), 0) << "a tap on the open panel reaches its close button";
    EXPECT_TRUE(nothingOpen());
    EXPECT_TRUE(screen->selected.isEmpty());

    tapRow(3, 160);
    EXPECT_EQ(screen->selected, QList<IndexPath>{(IndexPath{0, 3})}) << "with no row open, rows are chosen again";
}

TEST_F(TableViewMenuTest, TheOpenRowNeverLightsUpAndItsDeleteEntryEndsTheEditing) {
    swipeOpen(4);
    ASSERT_TRUE(screen->isEditing());
    EXPECT_TRUE(screen->shouldHighlightRowAtIndexPath(table(), IndexPath{0, 3}));
    // The question has a side effect: asked about the open row, it closes the menu and ends the
    // editing, so the next part needs a new swipe.
    EXPECT_FALSE(screen->shouldHighlightRowAtIndexPath(table(), IndexPath{0, 4}));
    EXPECT_EQ(cell(4)->cellView()->frame().x(), 0) << "asking closes its menu";
    EXPECT_TRUE(nothingOpen());

    swipeOpen(0);
    // Kept before the taps, so that the last check compares this very cell and not whichever one
    // stands for row 0 by then.
    TableMenuCell* open = cell(0);
    // The entries cover x from 80 to 160, 160 to 240 and 240 to 320, so 200 hits the middle one
    // and 280 the last.
    tapRow(0, 320 - 120);
    EXPECT_TRUE(screen->isEditing()) << "the middle entry only reports its choice";
    tapRow(0, 320 - 40);
    EXPECT_FALSE(screen->isEditing()) << "the delete entry reached the cell through the overlay";
    EXPECT_EQ(screen->overLayView(), nullptr);
    EXPECT_EQ(table()->subviews().first(), open) << "the deleted row went behind the others";
}
