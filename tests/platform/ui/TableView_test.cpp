/*
 * Runs a table view against an in-memory data source and checks which rows it shows, where they
 * lie and what it reports to its delegate. One object serves as data source and delegate: tests
 * edit its lists, tell the table about the change, then read back texts, rectangles and recorded
 * events. The fixture connects the two but loads nothing, so a test fills the rows and then calls
 * show(). Expected positions build on 44-point rows, 22-point section headers and a view 440
 * points high. Animations land at once except in the glide test, which turns real time on for
 * itself.
 */
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableIndexBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"
#include "support/Finger.h"
#include "support/WaitFor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Sections of named rows; counts the cells it had to make.
class Rows : public QObject, public TableViewDataSource, public TableViewDelegate {
public:
    // One inner list of cell texts per section. A test changes this before it tells the table,
    // because the table asks for the new counts while it handles the change.
    QList<QStringList> sections;
    // Serves both as section headers and as the titles of the index bar. Left empty, it gives
    // sections without a header, so their rows start at the section's top.
    QStringList titles;
    // Counts constructed cells, not dequeued ones, which is how a test sees whether scrolling
    // reuses cells.
    int made = 0;
    // Selections in the order they were reported. It grows until a test clears it.
    QList<IndexPath> selected;
    // Drag and settle callbacks as words, in the order they came, so one comparison checks both
    // which were sent and their sequence.
    QStringList events;
    double rowHeight = -1; // the table's own when below 0
    bool reused = true;    // cells made without a reuse identifier are deleted off the table

    int numberOfSectionsInTableView(TableView*) override { return int(sections.size()); }
    // value() gives an empty list for a section that does not exist, so such a question is
    // answered with 0 rows rather than a failed index.
    int numberOfRowsInSection(TableView*, int section) override { return int(sections.value(section).size()); }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override {
        // The table hands back null when it has no cell to reuse; a new one is then made under the
        // same identifier, so that it can be found again later.
        TableViewCell* cell = reused ? table->dequeueReusableCellWithIdentifier(QStringLiteral("row")) : nullptr;
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, reused ? QStringLiteral("row") : QString());
            ++made;
        }
        // The text is set on reused cells too, which otherwise would still show the row they
        // served before.
        cell->textLabel()->setText(sections.at(path.section).at(path.row));
        return cell;
    }
    QString titleForHeaderInSection(TableView*, int section) override { return titles.value(section); }
    QStringList sectionIndexTitlesForTableView(TableView*) override { return titles; }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& path) override { selected.append(path); }
    bool shouldHighlightRowAtIndexPath(TableView*, const IndexPath& path) override { return !dark.contains(path); }
    // Rows that refuse the highlight.
    QList<IndexPath> dark;
    double heightForRowAtIndexPath(TableView*, const IndexPath& path) override {
        // A height of the row's own wins over rowHeight, which in turn falls back to the table's
        // default at -1.
        return ownHeights.value(path, rowHeight);
    }
    QHash<IndexPath, double> ownHeights; // rows whose height is not rowHeight
    void scrollViewWillBeginDragging(ScrollView*) override { events.append(QStringLiteral("begin")); }
    void scrollViewDidEndDragging(ScrollView*, bool decelerate) override {
        events.append(decelerate ? QStringLiteral("end, settling") : QStringLiteral("end"));
    }
    void scrollViewDidEndDecelerating(ScrollView*) override { events.append(QStringLiteral("settled")); }
};

// The number in each text equals the row's index at the time of the call, so a text read from the
// screen tells which row it came from: numbered(3) ends with "row 2".
QStringList numbered(int count, const QString& prefix = QStringLiteral("row ")) {
    QStringList rows;
    for (int row = 0; row < count; ++row) {
        rows.append(prefix + QString::number(row));
    }
    return rows;
}

// A table of 320 by 440 points at the window's origin, so window and table coordinates agree and
// exactly ten default rows fit.
class Table : public testing::Test {
protected:
    void SetUp() override {
        table = new TableView(TableView::Style::Plain, QRectF(0, 0, 320, 440));
        window.addSubview(table);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
    }

    // Can be called again within a test: the reload then takes up whatever the rows hold by that
    // time, which the tests with a list of cases rely on.
    void show() {
        window.makeKeyAndVisible();
        table->reloadData();
    }

    // The comparisons need visibleCells() to run from the top row to the bottom one, across
    // sections.
    QStringList shownTexts() const {
        QStringList texts;
        for (TableViewCell* cell : table->visibleCells()) {
            texts.append(cell->textLabel()->text());
        }
        return texts;
    }

    // Looks through the whole object tree under the table, so a cell that is kept there but not
    // shown counts as well, unlike in visibleCells().
    int cellWidgets() const { return int(table->findChildren<TableViewCell*>().size()); }

    Window window;
    Rows rows;
    TableView* table = nullptr;
};

} // namespace

TEST_F(Table, TwentyThousandRowsOwnCellsOnlyForTheRowsOnScreen) {
    rows.sections = {numbered(20000)};
    show();
    EXPECT_EQ(table->contentSize().height(), 20000 * 44);
    EXPECT_EQ(table->visibleCells().size(), 10); // 440 / 44
    EXPECT_EQ(shownTexts().first(), QStringLiteral("row 0"));

    // A step of 997 points is more than two view heights, so no row stays on screen from one stop
    // to the next and the cells must serve new rows at each.
    for (double y = 0; y <= 20000 * 44 - 440; y += 997) {
        table->setContentOffset(QPointF(0, y));
    }
    // The loop's last stop is 882 * 997 = 879354, short of the end at 879560, so the end is set by
    // itself.
    table->setContentOffset(QPointF(0, 20000 * 44 - 440));

    EXPECT_EQ(shownTexts().last(), QStringLiteral("row 19999"));
    // A view at an offset between two rows touches 11 of them, not 10; the limit of 12 leaves one
    // to spare.
    EXPECT_LE(cellWidgets(), 12) << "the rows on screen plus a few";
    EXPECT_LE(rows.made, 12) << "scrolling reuses the cells that left the screen";
}

TEST_F(Table, RowsAndSectionsComeAndGoWithTheDataSource) {
    rows.sections = {numbered(3, QStringLiteral("a")), numbered(2, QStringLiteral("b"))};
    show();
    ASSERT_EQ(shownTexts(), QStringList({"a0", "a1", "a2", "b0", "b1"}));

    rows.sections[0].insert(1, QStringLiteral("new"));
    // The index path names the place the new row has in the changed data: row 1, between a0 and
    // a1.
    table->insertRowsAtIndexPaths({IndexPath{0, 1}});
    EXPECT_EQ(shownTexts(), QStringList({"a0", "new", "a1", "a2", "b0", "b1"}));
    // Section 0 now has four rows and neither section has a title, so section 1 starts straight
    // after them at 176.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{1, 0}).y(), 4 * 44);

    rows.sections[0].removeAt(0);
    rows.sections[1].removeAt(1);
    table->beginUpdates();
    // Both paths count in the rows as the table last knew them: a0 is row 0 of the first section
    // and b1 row 1 of the second. One call may cover several sections.
    table->deleteRowsAtIndexPaths({IndexPath{0, 0}, IndexPath{1, 1}});
    table->endUpdates();
    EXPECT_EQ(shownTexts(), QStringList({"new", "a1", "a2", "b0"}));

    rows.sections.insert(1, QStringList({"c0"}));
    // The new section takes index 1 and moves the one with b0 to index 2.
    table->insertSections({1}, TableView::RowAnimation::Fade);
    EXPECT_EQ(shownTexts(), QStringList({"new", "a1", "a2", "c0", "b0"}));
    for (TableViewCell* cell : table->visibleCells()) {
        // A fade changes the opacity on its way; once it has landed, a cell left partly
        // transparent would show here.
        EXPECT_EQ(cell->alpha(), 1);
    }

    // This takes new, a1 and a2 with it, and the remaining sections move up to indexes 0 and 1.
    rows.sections.removeAt(0);
    table->deleteSections({0});
    EXPECT_EQ(shownTexts(), QStringList({"c0", "b0"}));
    EXPECT_EQ(table->numberOfSections(), 2);
}

TEST_F(Table, AChangeThatDoesNotMatchTheDataReloadsInstead) {
    rows.sections = {numbered(3)};
    show();
    rows.sections[0].append(QStringLiteral("row 3"));
    rows.sections[0].append(QStringLiteral("row 4"));

    table->insertRowsAtIndexPaths({IndexPath{0, 3}}); // says one row, the data has two more
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(shownTexts().last(), QStringLiteral("row 4"));

    // The data is unchanged and has no row 99, so the count of 5 must survive a deletion that
    // points nowhere.
    table->deleteRowsAtIndexPaths({IndexPath{0, 99}});
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
}

// One request to scroll and the vertical offset it must end at. The path may lie outside the
// table, in which case the offset is the one the test starts from.
struct Scroll {
    IndexPath path;
    TableView::ScrollPosition position;
    double offset;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Scroll; without
// it a failure would print the parameter as raw bytes.
void PrintTo(const Scroll& scroll, std::ostream* out) {
    *out << "row " << scroll.path.row << " of section " << scroll.path.section << " at position "
         << int(scroll.position);
}

class ScrollTo : public Table, public testing::WithParamInterface<Scroll> {};

TEST_P(ScrollTo, PutsTheRowWhereAskedAndIgnoresRowsOutsideTheTable) {
    rows.sections = {numbered(100)};
    show();
    // Starting two rows down tells a request that was ignored (88) from one that wrongly went to
    // the top (0).
    table->setContentOffset(QPointF(0, 88));
    table->scrollToRowAtIndexPath(GetParam().path, GetParam().position, false);
    EXPECT_EQ(table->contentOffset().y(), GetParam().offset);
}

// With 100 rows the content is 4400 high and the last offset is 3960. Row 50 spans 2200 to 2244:
// at the top that gives 2200, in the middle its centre 2222 less half the view is 2002, at the
// bottom 2244 less 440 is 1804. Row 99 would need 4356 at the top and is held at 3960. Row 3 is
// already in view from 88 to 528, so None moves nothing. The last three paths name no row.
INSTANTIATE_TEST_SUITE_P(
    Positions, ScrollTo,
    testing::Values(Scroll{IndexPath{0, 50}, TableView::ScrollPosition::Top, 50 * 44},
                    Scroll{IndexPath{0, 50}, TableView::ScrollPosition::Middle, 50 * 44 + 22 - 220},
                    Scroll{IndexPath{0, 50}, TableView::ScrollPosition::Bottom, 51 * 44 - 440},
                    Scroll{IndexPath{0, 99}, TableView::ScrollPosition::Top, 100 * 44 - 440},
                    Scroll{IndexPath{0, 3}, TableView::ScrollPosition::None, 88},
                    Scroll{IndexPath{0, 100}, TableView::ScrollPosition::Top, 88},
                    Scroll{IndexPath{1, 0}, TableView::ScrollPosition::Top, 88},
                    Scroll{IndexPath{0, -1}, TableView::ScrollPosition::Top, 88}));

TEST_F(Table, TheHeaderOfTheSectionPassingByStaysOnTop) {
    rows.sections = {numbered(20), numbered(20)};
    rows.titles = {QStringLiteral("A"), QStringLiteral("B")};
    show();
    // A 22-point header and 20 rows put this at 22 + 880 = 902.
    const double sectionB = table->rectForSection(1).y();

    table->setContentOffset(QPointF(0, sectionB + 200));
    View* header = table->headerViewForSection(1);
    ASSERT_NE(header, nullptr);
    // The header's frame is in content coordinates, so a pinned header moves along with the
    // offset: its y is 1102 here although it stands still on screen.
    EXPECT_EQ(header->frame().y(), sectionB + 200);
    EXPECT_EQ(table->headerViewForSection(0), nullptr) << "a header off screen is let go";

    table->setContentOffset(QPointF(0, sectionB - 10));
    // At offset 892 the next header, at 902, leaves 10 points for this one, which is 22 high. It
    // therefore starts at 880, with its upper 12 points out of view.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), sectionB - 22) << "pushed up by the next one";
}

TEST_F(Table, ARowPutAtTheTopLiesJustUnderItsSectionsPinnedHeader) {
    rows.sections = {numbered(20), numbered(20)};
    rows.titles = {QStringLiteral("A"), QStringLiteral("B")};
    show();
    // Pending layout runs first, so the header's frame belongs to the latest offset. A section
    // whose header is not there counts as a miss instead of a null access.
    const auto headerMeetsRow = [this](const IndexPath& path) {
        window.layoutIfNeeded();
        View* header = table->headerViewForSection(path.section);
        return header && header->frame().bottom() == table->rectForRowAtIndexPath(path).top();
    };
    // None of these three is near enough to the end of the table for its offset to be held back.
    // Row 5 of section 1, for example, starts at 902 + 22 + 220 = 1144 and needs the offset 1122;
    // the last possible one is 1364.
    for (const IndexPath& path : {IndexPath{1, 0}, IndexPath{1, 5}, IndexPath{0, 3}}) {
        table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Top, false);
        EXPECT_TRUE(headerMeetsRow(path)) << path.section << " " << path.row;
    }
    // A row half under the header is out of sight: brought into view, it goes under the header.
    const IndexPath half{1, 5};
    table->setContentOffset(QPointF(0, table->rectForRowAtIndexPath(half).top() - 10));
    // Row 5 lies inside the view's bounds except for its first points, so a check against the
    // bounds alone is not enough: the space the header covers has to be taken off. From 1134 the
    // table must go back to 1122.
    table->scrollToRowAtIndexPath(half, TableView::ScrollPosition::None, false);
    EXPECT_TRUE(headerMeetsRow(half));
}

TEST_F(Table, ATapSelectsTheRowUnderTheFinger) {
    rows.sections = {numbered(20)};
    show();

    // 108 falls in row 2, which spans 88 to 132, and 240 in row 5, which spans 220 to 264.
    Finger::tap(&window, QPointF(100, 44 * 2 + 20));
    Finger::tap(&window, QPointF(100, 44 * 5 + 20));

    EXPECT_EQ(rows.selected, QList<IndexPath>({IndexPath{0, 2}, IndexPath{0, 5}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    // The first cell is still on screen, so its state shows that the second tap took the selection
    // away from it.
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{0, 2})->isSelected());
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath{0, 5})->isSelected());
}

TEST_F(Table, ARowThatMayNotLightUpIsNotSelectedByATouch) {
    rows.sections = {numbered(20)};
    rows.dark = {IndexPath{0, 2}};
    show();

    for (const int row : {2, 5}) {
        SCOPED_TRACE(row);
        const QPointF point(100, 44 * row + 20);
        // Press and release are separate because the highlight is looked at while the finger is
        // down. Row 5 goes through the same steps to show that an ordinary row does light up and
        // is selected.
        Finger::press(&window, point);
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, row})->isHighlighted(), row == 5);
        Finger::release(&window, point);
    }
    EXPECT_EQ(rows.selected, QList<IndexPath>{(IndexPath{0, 5})});
}

TEST_F(Table, ATapOnARowsBottomEdgeOrAtTheEndOfASectionHitsThatRow) {
    // Rows of a height that does not end on a whole pixel, under 22-point section headers: section
    // A's rows end at 155.5, section B's header at 177.5, its rows at 266.5.
    rows.sections = {numbered(3, QStringLiteral("a")), numbered(2, QStringLiteral("b"))};
    rows.titles = {QStringLiteral("A"), QStringLiteral("B")};
    rows.rowHeight = 44.5;
    show();
    struct Case {
        int y; // a pixel line of the table, whose top edge decides
        // Empty where the line belongs to a header or lies past the last row.
        std::optional<IndexPath> row;
    };
    const Case cases[] = {
        {22, IndexPath{0, 0}},  // the first row's top edge
        {66, IndexPath{0, 0}},  // the line that holds the first row's bottom edge
        {67, IndexPath{0, 1}},
        {110, IndexPath{0, 1}}, // the last line of a row that ends on a whole pixel
        {111, IndexPath{0, 2}},
        {155, IndexPath{0, 2}}, // the end of section A
        {156, std::nullopt},    // section B's header
        {177, std::nullopt},
        {178, IndexPath{1, 0}},
        {266, IndexPath{1, 1}}, // the end of the last section, and of the table's rows
        {267, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // The table's own lookup and a real tap are checked against the same answer, so the two
        // ways to a row cannot drift apart.
        EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(100, c.y)), c.row);
        // Neighbouring cases hit the same row, such as 22 and 66, so a tap on a row already
        // selected has to be reported again. Clearing leaves just the report of the tap that
        // follows.
        rows.selected.clear();
        Finger::tap(&window, QPointF(100, c.y));
        EXPECT_EQ(rows.selected, c.row ? QList<IndexPath>{*c.row} : QList<IndexPath>{});
    }

    // Scrolled by a part of a pixel, every line below the pinned header of section A and above
    // its end still hits the row whose span holds the line's top edge.
    const double offset = 10.25;
    table->setContentOffset(QPointF(0, offset));
    for (int y = 22; y <= 145; ++y) {
        SCOPED_TRACE(y);
        // The lookup takes content coordinates and the tap below takes those of the window, hence
        // the offset here and none there.
        const std::optional<IndexPath> row = table->indexPathForRowAtPoint(QPointF(100, y + offset));
        ASSERT_TRUE(row);
        rows.selected.clear();
        Finger::tap(&window, QPointF(100, y));
        EXPECT_EQ(rows.selected, QList<IndexPath>{*row});
    }
}

TEST_F(Table, TheIndexLeadsToItsSection) {
    rows.sections = {numbered(30), numbered(30), numbered(30)};
    rows.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    show();
    TableIndexBar* index = table->indexBar();
    ASSERT_FALSE(index->isHidden());

    QSignalSpy ended(index, &TableIndexBar::touchesDidEnd);
    // The bar's frame is in content coordinates while touches are given in those of the view. The
    // rectangle is worked out before the press scrolls the table, and still fits at the release
    // because the bar stays in place on screen.
    const QRectF bar = index->frame().translated(-table->contentOffset());
    Finger::press(table, bar.center());
    // With three titles the middle of the bar belongs to B, and the table jumps on the press,
    // without waiting for the lift.
    EXPECT_EQ(table->contentOffset().y(), table->rectForSection(1).y());
    EXPECT_EQ(ended.count(), 0) << "not while the finger is on the bar";
    Finger::release(table, bar.center());
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(Table, DraggingTellsTheDelegateAndBouncesBack) {
    rows.sections = {numbered(30)};
    show();

    Finger::drag(&window, QPointF(100, 200), QPointF(100, 100), 10);
    // The finger travels 100 points and the content 90: what is travelled before the drag is
    // recognised does not scroll.
    EXPECT_EQ(table->contentOffset().y(), 90) << "the content follows the finger once the drag begins";
    EXPECT_EQ(rows.events, QStringList({"begin", "end"}));

    rows.events.clear();
    table->setContentOffset(QPointF(0, 0));
    Finger::drag(&window, QPointF(100, 100), QPointF(100, 200));
    // A lift within the content ends the drag at once, as above. A lift beyond the top starts a
    // way back, so the delegate is told that settling follows and then that it is over.
    EXPECT_EQ(rows.events, QStringList({"begin", "end, settling", "settled"}));
    EXPECT_EQ(table->contentOffset().y(), 0) << "pulled beyond the top, it settles back";
}

namespace {

// A drag over one end of the table.
struct FarDrag {
    const char* name;
    bool towardsTheEnd;
};

void PrintTo(const FarDrag& c, std::ostream* out) { *out << c.name; }

class FarDrags : public Table, public testing::WithParamInterface<FarDrag> {};

} // namespace

TEST_P(FarDrags, ADragThatCarriesItsRowOffTheTableEndsAndSpringsBack) {
    // The row under the finger is the one that gets the touches, so with cells that are deleted
    // off the table the drag loses the widget it began on.
    const FarDrag& c = GetParam();
    // Cells made anew are deleted once off the table, as the customer timeline's are.
    rows.reused = false;
    rows.sections = {numbered(30)};
    show();
    // 30 rows of 44 less the view of 440 give 880.
    const double end = table->maximumContentOffset().y();
    table->setContentOffset(QPointF(0, c.towardsTheEnd ? end : 0));
    // Further than the table is high, so the row under the finger leaves it before the lift.
    const QPointF from(100, c.towardsTheEnd ? 430 : 10);
    const QPointF to = from + QPointF(0, c.towardsTheEnd ? -480 : 480);

    // Repeated so that anything the lost row leaves behind, such as a drag that is still held
    // open, shows up in the next round.
    for (int drag = 1; drag <= 3; ++drag) {
        // Deferred deletions need a turning event loop. A drag sent in one go would keep the cell
        // alive until after the lift and would not reach the case meant here.
        Finger::dragTurningTheEventLoop(table, from, to, 12);
        EXPECT_FALSE(table->isDragging()) << "drag " << drag;
        EXPECT_EQ(table->contentOffset().y(), c.towardsTheEnd ? end : 0) << "drag " << drag;
        const QRectF shown(table->contentOffset(), table->bounds().size());
        // A right offset is not enough: the cells must have come back with it, so each one has to
        // be visible and lie within the shown part.
        for (TableViewCell* cell : table->visibleCells()) {
            EXPECT_TRUE(cell->isVisible() && cell->frame().intersects(shown))
                << cell->textLabel()->text().toStdString() << " after drag " << drag;
        }
        EXPECT_EQ(shownTexts().size(), 10) << "drag " << drag;
    }
}

// The names become part of the test names, so they have to be unique and may hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FarDrags,
                         testing::Values(FarDrag{"past_the_end", true}, FarDrag{"past_the_start", false}),
                         [](const testing::TestParamInfo<FarDrag>& info) { return std::string(info.param.name); });

// Rows reloaded with new heights, in two sections under their titles: every row and section
// lies where a reload of the whole table puts it.
TEST_F(Table, RowsReloadedWithNewHeightsLieWhereAWholeReloadPutsThem) {
    rows.sections = {numbered(4, QStringLiteral("a")), numbered(3, QStringLiteral("b"))};
    rows.titles = {QStringLiteral("A"), QStringLiteral("B")};
    show();
    // Content size first, then for each section its own rectangle followed by those of its rows.
    // Comparing two such lists covers every position at once.
    const auto placed = [this] {
        QList<QRectF> rects{QRectF(QPointF(), table->contentSize())};
        for (int section = 0; section < 2; ++section) {
            rects.append(table->rectForSection(section));
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                rects.append(table->rectForRowAtIndexPath(IndexPath{section, row}));
            }
        }
        return rects;
    };
    const QList<QRectF> before = placed();

    // Row a1 grows from 44 to 90 and b0 shrinks from 44 to 20. Both sections are touched, so the
    // second one has to move by the first one's growth as well as change inside.
    rows.ownHeights[IndexPath{0, 1}] = 90;
    rows.ownHeights[IndexPath{1, 0}] = 20;
    table->reloadRowsAtIndexPaths({IndexPath{0, 1}, IndexPath{1, 0}});
    // Taken before the full reload, which supplies the expected positions. Nothing in the data
    // changes between the two.
    const QList<QRectF> reloaded = placed();
    table->reloadData();

    EXPECT_EQ(reloaded, placed());
    // Guards against both lists being equal because neither took up the new heights: the total
    // goes from 352 to 374.
    EXPECT_EQ(reloaded.first().height(), before.first().height() + 90 - 44 + 20 - 44);
    EXPECT_EQ(shownTexts(), QStringList({"a0", "a1", "a2", "a3", "b0", "b1", "b2"}));
}

// Content that shrinks under a table scrolled to its end (rows that lose height, go, or a reload
// with fewer) brings its new end to the view's bottom, or its top to the view's when it no longer
// fills the view: no blank band stays under the last row.
TEST_F(Table, ContentThatShrinksUnderTheViewBringsItsEndBack) {
    // Each case starts from the end of 30 rows, then makes its change to the data and tells the
    // table about it.
    const struct {
        const char* name;
        std::function<void(Rows&, TableView*)> shrink;
    } cases[] = {
        {"the last row loses height",
         [](Rows& rows, TableView* table) {
             // From here on the delegate answers 30 for any row, though just the last is named as
             // changed. The checks below read the resulting rectangle instead of counting on a
             // height.
             rows.rowHeight = 30;
             table->reloadRowsAtIndexPaths({IndexPath{0, 29}});
         }},
        {"the last rows go",
         [](Rows& rows, TableView* table) {
             // 25 rows leave 1100 points, so the end moves from offset 880 to 660.
             rows.sections[0] = rows.sections[0].mid(0, 25);
             table->deleteRowsAtIndexPaths({IndexPath{0, 25}, IndexPath{0, 26}, IndexPath{0, 27}, IndexPath{0, 28},
                                            IndexPath{0, 29}});
         }},
        {"a reload with fewer rows than fill the view",
         [](Rows& rows, TableView* table) {
             // Three rows are 132 high, less than the view, and the offset has to go to 0 rather
             // than to 132 - 440.
             rows.sections = {numbered(3)};
             table->reloadData();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the height at 30.
        rows.rowHeight = -1;
        rows.sections = {numbered(30)};
        show();
        table->setContentOffset(QPointF(0, table->maximumContentOffset().y()));

        c.shrink(rows, table);

        const int last = table->numberOfRowsInSection(0) - 1;
        const QRectF lastRow = table->rectForRowAtIndexPath(IndexPath{0, last});
        EXPECT_EQ(table->contentOffset().y(), std::max(0.0, lastRow.bottom() - table->bounds().height()));
        EXPECT_EQ(shownTexts().last(), QStringLiteral("row %1").arg(last));
        ASSERT_NE(table->cellForRowAtIndexPath(IndexPath{0, last}), nullptr);
        // The offset could be right while the cell still sits where its row used to be, so the
        // cell's own frame is compared too.
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, last})->frame(), lastRow);
    }
}

TEST_F(Table, ContentThatShrinksUnderAFingerSettlesWhenTheFingerLifts) {
    rows.sections = {numbered(30)};
    show();
    table->setContentOffset(QPointF(0, table->maximumContentOffset().y()));
    // The finger moves up by 20 points at the end of the content and stays down, so the table is
    // in the middle of a drag when the content shrinks.
    Finger::dragWithoutRelease(&window, QPointF(100, 200), QPointF(100, 180));
    // Read after the drag instead of calculated, so the check does not depend on how far the
    // content gives way beyond its end.
    const double held = table->contentOffset().y();

    rows.rowHeight = 30;
    table->reloadRowsAtIndexPaths({IndexPath{0, 29}});
    EXPECT_EQ(table->contentOffset().y(), held) << "the finger holds the content";

    Finger::release(&window, QPointF(100, 180));
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
}

// A flick lets the content glide on after the finger lifts. Rows that shrink meanwhile leave the
// gliding content where it is (no jump under the eye); it comes to rest within the new content,
// and the delegate hears that it settled.
TEST_F(Table, ContentThatShrinksWhileItGlidesSettlesAtItsNewEnd) {
    // The glide takes its real time here; the other tests land every animation at once.
    struct RealAnimations {
        // The destructor turns instant animations back on even when an ASSERT leaves the test
        // early; otherwise later tests would run in real time.
        RealAnimations() { Animator::setInstant(false); }
        ~RealAnimations() { Animator::setInstant(true); }
    } realAnimations;
    rows.sections = {numbered(30)};
    show();
    // 200 points before the end leave the flick of 100 points room to glide.
    table->setContentOffset(QPointF(0, table->maximumContentOffset().y() - 200));
    // A quick upward flick: each move comes a millisecond after the one before.
    Finger::drag(&window, QPointF(100, 300), QPointF(100, 200), 30);
    ASSERT_TRUE(table->isDecelerating()) << "the content glides on after the lift";
    // Drops the words of the drag itself, so the "settled" awaited below can come from this glide
    // alone.
    rows.events.clear();
    const double gliding = table->contentOffset().y();

    // 20 rows are 880 high, which brings the last offset from 880 down to 440, behind where the
    // content is gliding.
    rows.sections[0] = rows.sections[0].mid(0, 20);
    table->deleteRowsAtIndexPaths({IndexPath{0, 20}, IndexPath{0, 21}, IndexPath{0, 22}, IndexPath{0, 23},
                                   IndexPath{0, 24}, IndexPath{0, 25}, IndexPath{0, 26}, IndexPath{0, 27},
                                   IndexPath{0, 28}, IndexPath{0, 29}});
    ASSERT_GT(gliding, table->maximumContentOffset().y()) << "the glide lies past the new end";
    EXPECT_EQ(table->contentOffset().y(), gliding) << "the glide is not cut short";

    // The glide runs on timers, so the event loop has to go on until the delegate hears of its
    // end; the offset is final after that.
    EXPECT_TRUE(waitFor([&] { return rows.events.contains(QStringLiteral("settled")); }));
    EXPECT_FALSE(table->isDecelerating());
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
    EXPECT_EQ(shownTexts().last(), QStringLiteral("row 19"));
}

// The counterpart of the shrinking content: a last row that grows while the view shows the
// content's end brings its new end to the view's bottom, even past a view it used to fit. A table
// scrolled away from its end, or one that gains rows at its end, stays where it was.
TEST_F(Table, ALastRowThatGrowsWhileTheEndIsShownKeepsItsEndInView) {
    // The change in each case is the same for the data and the table; what differs is where the
    // view stands and whether the offset must follow.
    const struct {
        const char* name;
        int rowCount;
        // Where the table is scrolled before the change: its last offset or the top. For the
        // three-row table both are 0, as its content is shorter than the view.
        bool atTheEnd;
        std::function<void(Rows&, TableView*)> change;
        bool follows;
    } cases[] = {
        {"the last row grows", 30, true,
         [](Rows& rows, TableView* table) {
             // 29 rows of 44 and one of 300 make 1576, so the offset goes from 880 to 1136.
             rows.ownHeights[IndexPath{0, 29}] = 300;
             table->reloadRowsAtIndexPaths({IndexPath{0, 29}});
         },
         true},
        {"the last row of a short table grows past the view", 3, true,
         [](Rows& rows, TableView* table) {
             // Two rows of 44 and one of 600 make 688: the table stood at 0 with its end in view
             // and has to move to 248.
             rows.ownHeights[IndexPath{0, 2}] = 600;
             table->reloadRowsAtIndexPaths({IndexPath{0, 2}});
         },
         true},
        {"the last row grows in a reload", 30, true,
         [](Rows& rows, TableView* table) {
             rows.ownHeights[IndexPath{0, 29}] = 300;
             table->reloadData();
         },
         true},
        {"the last row grows while the view shows the top", 30, false,
         [](Rows& rows, TableView* table) {
             rows.ownHeights[IndexPath{0, 29}] = 300;
             table->reloadRowsAtIndexPaths({IndexPath{0, 29}});
         },
         false},
        {"rows come at the end", 30, true,
         [](Rows& rows, TableView* table) {
             // New rows are no growth of the last one: a reader at the end keeps the rows in view,
             // and the new ones wait below.
             rows.sections[0] += numbered(2, QStringLiteral("new "));
             table->insertRowsAtIndexPaths({IndexPath{0, 30}, IndexPath{0, 31}});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Heights belong to index paths, so one left from an earlier case would make the row tall
        // before its change.
        rows.ownHeights.clear();
        rows.sections = {numbered(c.rowCount)};
        show();
        table->setContentOffset(QPointF(0, c.atTheEnd ? table->maximumContentOffset().y() : 0));
        const double before = table->contentOffset().y();

        c.change(rows, table);

        if (!c.follows) {
            EXPECT_EQ(table->contentOffset().y(), before);
            continue;
        }
        const int last = table->numberOfRowsInSection(0) - 1;
        const QRectF lastRow = table->rectForRowAtIndexPath(IndexPath{0, last});
        // No lower limit of 0 is needed, because in the cases that follow the end the content has
        // become higher than the view.
        EXPECT_EQ(table->contentOffset().y(), lastRow.bottom() - table->bounds().height());
        ASSERT_NE(table->cellForRowAtIndexPath(IndexPath{0, last}), nullptr);
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, last})->frame(), lastRow);
    }
}
