/*
 * Drags and taps cells whose panel slides aside to uncover a menu, and checks where the panel
 * comes to rest and what the cell tells its delegate. The fixture is that delegate: it builds the
 * cells from `entries` and writes what it hears into `reports`. A test therefore sets `entries`
 * before show(), clears `reports` once a row is open, and compares the whole list, order included.
 * Each entry is 80 points wide, which gives resting offsets of -160 for two entries and -240 for
 * three. Later tests cover scrolling, closing by call, selection and reuse of cells.
 */
#include "MenuRows.h"
#include "platform/ui/Button.h"
#include "support/Finger.h"

#include <QObject>

#include <ostream>

#include <gtest/gtest.h>

namespace {

const TableMenuEntry kForward{QColor(199, 199, 204), QStringLiteral("转发"), Qt::white};
const TableMenuEntry kMark{QColor(0, 122, 255), QStringLiteral("标记"), Qt::white};
const TableMenuEntry kDelete{QColor(255, 59, 48), QStringLiteral("删除"), Qt::white};

// Rows of menu cells whose delegate writes down what it hears, one line per report; the
// will-show reports of a drag are only counted.
class MenuCellRows : public MenuRows, public QObject, public menuActionDelegate {
protected:
    // A reused cell was given its delegate when it was made, so it only has to take the entries as
    // they are now.
    TableMenuCell* makeOrReuse(TableMenuCell* reused, const IndexPath&) override {
        if (reused) {
            reused->updateWithMenuData(entries, QRectF(0, 0, 320, RowHeight));
            return reused;
        }
        auto* cell = new TableMenuCell(TableViewCell::Style::Default, QStringLiteral("menu"));
        cell->configWithMenuData(entries, QRectF(0, 0, 320, RowHeight));
        cell->setMenuActionDelegate(this);
        return cell;
    }

    void tableMenuDidShowInCell(TableMenuCell* cell) override { note(QStringLiteral("did-show"), cell); }
    void tableMenuWillShowInCell(TableMenuCell*) override { ++willShows; }
    void tableMenuDidHideInCell(TableMenuCell* cell) override { note(QStringLiteral("did-hide"), cell); }
    // Written down so that a test can show it did not come: closing by a drag ends in did-hide
    // with no will-hide.
    void tableMenuWillHideInCell(TableMenuCell* cell) override { note(QStringLiteral("will-hide"), cell); }
    void deleteCell(TableMenuCell* cell) override { note(QStringLiteral("delete"), cell); }
    // Written as row:index with the index counted from 0, so the third entry of row 2 reads
    // "choose 2:2".
    void menuChooseIndex(const IndexPath& path, int index) override {
        reports.append(QStringLiteral("choose %1:%2").arg(path.row).arg(index));
    }

    // The row is the one the cell holds at the moment of the report. A cell that reported after
    // moving to another row would write the new number.
    void note(const QString& what, TableMenuCell* cell) {
        reports.append(QStringLiteral("%1 %2").arg(what).arg(cell->indexpathNum().row));
    }

    QList<TableMenuEntry> entries{kForward, kDelete};
    QStringList reports;
    int willShows = 0;
};

// dx is the finger's travel, negative to the left, and restsAt is the panel's x after the release,
// 0 when closed.
struct SnapCase {
    const char* name;
    bool startsOpen;
    double dx;
    double restsAt;
};

void PrintTo(const SnapCase& snap, std::ostream* out) {
    *out << snap.name;
}

class Snaps : public MenuCellRows, public testing::WithParamInterface<SnapCase> {};

} // namespace

TEST_P(Snaps, ReleasedPanelRestsWhereTheDragRulesSay) {
    const SnapCase& snap = GetParam();
    show();
    if (snap.startsOpen) {
        swipeOpen(1);
        ASSERT_EQ(panelX(1), -160);
    }
    // On a closed panel the finger lands on the panel, on an open one on what shows of it.
    swipe(1, snap.startsOpen ? 80 : 240, snap.dx);

    EXPECT_EQ(panelX(1), snap.restsAt);
    const bool closed = snap.restsAt == 0;
    EXPECT_EQ(cell(1)->menuView()->isHidden(), closed) << "the menu shows while the panel is away";
    EXPECT_EQ(cell(1)->btnClose()->isHidden(), closed) << "the open panel is covered by its close button";
    EXPECT_EQ(panelX(0), 0) << "other rows stay put";
}

// From closed, 21 points to the left open the menu and 20 do not. From open, the drag is added to
// -160: ten to the left rest at -170 and 19 at -179, while from 20 on the panel snaps back to
// -160. To the right, ten points are undone and 30 close it. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TwoEntries, Snaps,
                         testing::Values(SnapCase{"ClosedLeft21Opens", false, -21, -160},
                                         SnapCase{"ClosedLeft20Closes", false, -20, 0},
                                         SnapCase{"ClosedFarLeftOpens", false, -220, -160},
                                         SnapCase{"ClosedRightStaysClosed", false, 40, 0},
                                         SnapCase{"OpenRight30Closes", true, 30, 0},
                                         SnapCase{"OpenRight10StaysOpen", true, 10, -160},
                                         SnapCase{"OpenLeft10StaysWhereLeft", true, -10, -170},
                                         SnapCase{"OpenLeft19StaysWhereLeft", true, -19, -179},
                                         SnapCase{"OpenLeft20SnapsBack", true, -20, -160},
                                         SnapCase{"OpenFarLeftSnapsBack", true, -60, -160}),
                         [](const testing::TestParamInfo<SnapCase>& info) { return info.param.name; });

TEST_F(MenuCellRows, PanelAndMenuAreAsTallAsTheRowAndReportOpenAndClosed) {
    show();
    EXPECT_EQ(cell(0)->cellView()->frame(), QRectF(0, 0, 320, 125));
    // Two entries of 80 points make the menu 160 wide, so it starts at 320 - 160 = 160, behind the
    // right half of the closed panel.
    EXPECT_EQ(cell(0)->menuView()->frame(), QRectF(160, 0, 160, 125));
    EXPECT_EQ(cell(0)->btnClose()->frame(), QRectF(0, 0, 320, 125));
    EXPECT_TRUE(cell(0)->menuView()->isHidden());

    swipeOpen(0);
    EXPECT_EQ(reports.last(), QStringLiteral("did-show 0"));
    // One drag may report will-show more than once, so only its presence is checked, not a number.
    EXPECT_GT(willShows, 0);
    swipe(0, 80, 60);
    EXPECT_EQ(reports.last(), QStringLiteral("did-hide 0"));
    EXPECT_FALSE(reports.contains(QStringLiteral("will-hide 0")));
}

TEST_F(MenuCellRows, ATapOnTheOpenPanelClosesItWithoutSelectingTheRow) {
    show();
    swipeOpen(1);
    reports.clear();

    // With the panel at -160 only x from 0 to 160 still shows it, so x = 80 lands on the close
    // button that covers it.
    Finger::tap(table, QPointF(80, rowMiddle(1)));
    EXPECT_EQ(panelX(1), 0);
    EXPECT_EQ(reports, QStringList({"did-hide 1"}));
    // Both the fixture's record and the table's own selection are checked, since a row could be
    // marked as selected without being reported.
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_FALSE(cell(1)->isSelected());

    Finger::tap(table, QPointF(160, rowMiddle(1)));
    EXPECT_EQ(selected, QList<IndexPath>({IndexPath{0, 1}})) << "a tap on a closed row still selects it";
}

namespace {

// tapped counts from 0, and reports is the complete list expected after the tap, in order.
struct EntryTap {
    int entryCount;
    int tapped;
    QStringList reports;
};

void PrintTo(const EntryTap& tap, std::ostream* out) {
    *out << tap.entryCount << " entries, tap on " << tap.tapped;
}

class EntryTaps : public MenuCellRows, public testing::WithParamInterface<EntryTap> {};

} // namespace

TEST_P(EntryTaps, ATapReportsItsEntryOnceAndTheThirdEntryAlsoAsksToDelete) {
    const EntryTap& tap = GetParam();
    // Chosen before show(), because the cells take their entries as they are built.
    entries = tap.entryCount == 3 ? QList<TableMenuEntry>{kForward, kMark, kDelete}
                                  : QList<TableMenuEntry>{kForward, kDelete};
    show();
    swipeOpen(2);
    ASSERT_EQ(panelX(2), -80 * tap.entryCount);
    reports.clear();

    Finger::tap(table, entryPoint(tap.entryCount, tap.tapped, rowMiddle(2)));
    EXPECT_EQ(reports, tap.reports);
}

// The position decides, not the title: index 2 asks to delete and then reports the choice, while
// kDelete at index 1 of a two-entry menu only reports the choice.
INSTANTIATE_TEST_SUITE_P(Entries, EntryTaps,
                         testing::Values(EntryTap{3, 2, {"delete 2", "choose 2:2"}},
                                         EntryTap{3, 0, {"choose 2:0"}}, EntryTap{2, 0, {"choose 2:0"}},
                                         EntryTap{2, 1, {"choose 2:1"}}));

TEST_F(MenuCellRows, TheDeleteEntryHidesTheMenuBeforeAskingToDelete) {
    entries = {kForward, kMark, kDelete};
    show();
    swipeOpen(0);
    Finger::tap(table, entryPoint(3, 2, rowMiddle(0)));
    // The view's own flag and the cell's menuViewHidden() have to agree once the entry has been
    // tapped.
    EXPECT_TRUE(cell(0)->menuView()->isHidden());
    EXPECT_TRUE(cell(0)->menuViewHidden());
}

TEST_F(MenuCellRows, AMostlyVerticalDragScrollsTheTableAndLeavesThePanels) {
    show();
    const QPointF from(240, rowMiddle(2));
    // With 30 points across and 100 up, the drag belongs to the table. The finger stays down while
    // the offset and panels are read, so nothing has settled back yet.
    Finger::dragWithoutRelease(table, from, from + QPointF(30, -100));
    EXPECT_GT(table->contentOffset().y(), 0) << "the table follows the finger";
    for (TableViewCell* row : table->visibleCells()) {
        EXPECT_EQ(qobject_cast<TableMenuCell*>(row)->cellView()->frame().x(), 0);
    }
    Finger::release(table, from + QPointF(30, -100));
    EXPECT_EQ(willShows, 0);
    EXPECT_TRUE(reports.isEmpty());

    // Back at the top, so that the downward drag further on pulls the list past its start and
    // gives a negative offset.
    table->setContentOffset(QPointF(0, 0));
    window.layoutIfNeeded();
    swipeOpen(0);
    const QPointF other(240, rowMiddle(2));
    Finger::dragWithoutRelease(table, other, other + QPointF(0, 60));
    EXPECT_LT(table->contentOffset().y(), 0);
    EXPECT_EQ(panelX(0), -160) << "an open row elsewhere stays open";
    Finger::release(table, other + QPointF(0, 60));

    reports.clear();
    // Taken after the finger has left the table, so that a later difference could only come from
    // the drag on the open row.
    const double offset = table->contentOffset().y();
    swipe(0, 80, 0, 60);
    EXPECT_EQ(panelX(0), 0) << "a vertical drag on the open row closes it";
    EXPECT_EQ(reports, QStringList({"did-hide 0"}));
    EXPECT_EQ(table->contentOffset().y(), offset) << "and does not scroll";
}

TEST_F(MenuCellRows, ClosingOnRequestReportsAndRunsTheCompletion) {
    show();
    swipeOpen(0);
    reports.clear();
    int completions = 0;

    // The completion is not run for this call either: the count is 1, not 2, after the next one.
    cell(0)->setMenuHidden(false, true, [&] { ++completions; });
    EXPECT_EQ(panelX(0), -160) << "a request to show does nothing";

    cell(0)->setMenuHidden(true, true, [&] { ++completions; });
    EXPECT_EQ(panelX(0), 0);
    EXPECT_TRUE(cell(0)->menuView()->isHidden());
    EXPECT_EQ(reports, QStringList({"did-hide 0"}));
    EXPECT_EQ(completions, 1);

    // A caller can count on its completion even when the menu is closed already, but no second
    // did-hide is reported.
    cell(0)->setMenuHidden(true, true, [&] { ++completions; });
    EXPECT_EQ(completions, 2) << "nothing to close: the completion runs at once";
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(MenuCellRows, HighlightAndSelectionAreIgnoredWhileTheMenuShows) {
    show();
    swipeOpen(0);
    // Neither call may change the cell's state, and neither may close the menu as a side effect.
    cell(0)->setSelected(true);
    cell(0)->setHighlighted(true);
    EXPECT_FALSE(cell(0)->isSelected());
    EXPECT_FALSE(cell(0)->isHighlighted());
    EXPECT_FALSE(cell(0)->menuView()->isHidden());

    cell(1)->setSelected(true);
    EXPECT_TRUE(cell(1)->isSelected());
}

TEST_F(MenuCellRows, ACellReusedForAnotherRowStartsClosedAndReportsTheOpenOneHidden) {
    rowCount = 12;
    show();
    swipeOpen(0);
    reports.clear();

    // 125 * 7 = 875 points take row 0 out of sight and free its cell for a later row. The report
    // has to name row 0, so the menu must close while the cell still holds its old index.
    table->setContentOffset(QPointF(0, 125 * 7));
    window.layoutIfNeeded();
    EXPECT_EQ(reports, QStringList({"did-hide 0"}));
    for (TableViewCell* row : table->visibleCells()) {
        auto* menuCell = qobject_cast<TableMenuCell*>(row);
        EXPECT_EQ(menuCell->cellView()->frame().x(), 0);
        EXPECT_TRUE(menuCell->menuView()->isHidden());
    }
}

TEST_F(MenuCellRows, TheSpareButtonAndBackgroundPlacesStartEmptyAndKeepWhatIsPutThere) {
    show();
    TableMenuCell* row = cell(0);
    EXPECT_EQ(row->menuBtn(), nullptr);
    EXPECT_EQ(row->bgView(), nullptr);
    auto* button = new Button(QRectF(0, 0, 40, 40));
    auto* background = new View(QRectF(0, 0, 320, 125));
    row->setMenuBtn(button);
    row->setBgView(background);
    swipeOpen(0);
    EXPECT_EQ(row->menuBtn(), button) << "the menu is built without it";
    EXPECT_EQ(row->bgView(), background);
    // The test made both objects and deletes them itself; the cell's pointers must then read null
    // and not dangle.
    delete button;
    delete background;
    EXPECT_EQ(row->menuBtn(), nullptr) << "a place never outlives what was put there";
    EXPECT_EQ(row->bgView(), nullptr);
}
