/*
 * Swipes menu rows in a real table and checks which buttons show, what a cell reports and how
 * opening one row affects another. The fixture serves as the table's data source and as the cells'
 * delegate: it makes or refills cells when the table asks, and turns their callbacks into lines of
 * text in one list, so a test can compare both the events and their order. A test that changes the
 * buttons does so before show(), because rows take them while being filled.
 */
#include "MenuRows.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "kit/widgets/SwipeButtonCell.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QFileInfo>
#include <QImage>
#include <QObject>

#include <ostream>

#include <gtest/gtest.h>

namespace {

const QColor kForwardGrey = QColor::fromRgbF(0.78f, 0.78f, 0.80f);
const QColor kDeleteRed = QColor::fromRgbF(1.0f, 0.231f, 0.188f);
const QColor kListGrey(243, 243, 243);

struct Customer {
    QString name;
    QString phone;
};

const QList<Customer> kCustomers{{"韩语桐", "139 0000 1024"}, {"苏砚秋", "137 0000 2048"}, {"龚一帆", "158 0000 4096"},
                                 {"贺知微", "186 0000 8192"}, {"程沐阳", "135 0000 1357"}, {"乔思远", "180 0000 2468"}};

// Customer-list rows: a name and a phone on the white panel, the buttons "转发" and "删除"
// behind it; the list writes down what the rows tell it.
class SwipeRows : public MenuRows, public QObject, public SwipeButtonCellDelegate {
protected:
    TableMenuCell* makeOrReuse(TableMenuCell* reused, const IndexPath& path) override {
        auto* cell = qobject_cast<SwipeButtonCell*>(reused);
        // The fixed parts are added only when a cell is made; adding them on reuse would pile up
        // labels and gaps in the same cell. What differs by row is set below, for new and reused
        // cells alike.
        if (!cell) {
            cell = new SwipeButtonCell(TableViewCell::Style::Default, QStringLiteral("menu"));
            cell->setDelegate(this);
            cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
            cell->contentView()->setBackgroundColor(kListGrey);
            cell->linesView()->setHidden(true);
            // The gap to the next row, as under a customer card.
            auto* gap = new View(QRectF(0, RowHeight - 7, 320, 7));
            gap->setBackgroundColor(kListGrey);
            cell->cellView()->addSubview(gap);
            addLabel(cell, QRectF(20, 24, 200, 30), Font::boldSystemFontOfSize(17), QColor(61, 74, 97), Qt::AlignLeft);
            addLabel(cell, QRectF(100, 70, 200, 30), Font::systemFontOfSize(15), QColor(120, 120, 120), Qt::AlignRight);
        }
        cell->setRightButtons(buttons);
        // Relies on the order in which the labels were added: name first, phone second. Only
        // direct children are taken, so a label nested deeper in the panel can't shift these
        // positions.
        const QList<Label*> labels = cell->cellView()->findChildren<Label*>(Qt::FindDirectChildrenOnly);
        // The remainder keeps the index in range if a test asks for more rows than there are
        // customers.
        labels.at(0)->setText(kCustomers.at(path.row % kCustomers.size()).name);
        labels.at(1)->setText(kCustomers.at(path.row % kCustomers.size()).phone);
        return cell;
    }

    static void addLabel(SwipeButtonCell* cell, const QRectF& frame, const QFont& font, const QColor& color,
                         Qt::Alignment alignment) {
        auto* label = new Label(frame);
        label->setTextAlignment(alignment);
        label->setFont(font);
        label->setTextColor(color);
        cell->cellView()->addSubview(label);
    }

    void swipeButtonCellTappedButtonAtIndex(SwipeButtonCell* cell, int index) override {
        reports.append(QStringLiteral("tap %1 %2").arg(row(cell)).arg(index));
    }
    void swipeButtonCellDidChangeState(SwipeButtonCell* cell, SwipeState state) override {
        reports.append(QStringLiteral("%1 %2").arg(row(cell)).arg(state == SwipeState::None ? "none" : "showing"));
    }
    bool swipeButtonCellShouldHideOtherRows(SwipeButtonCell*) override { return oneOpenRow; }

    // A cell that the table no longer shows has no index path and is reported as row -1.
    int row(SwipeButtonCell* cell) const { return table->indexPathForCell(cell).value_or(IndexPath{-1, -1}).row; }
    SwipeButtonCell* swipeCell(int row) const { return qobject_cast<SwipeButtonCell*>(cell(row)); }

    QList<SwipeButton> buttons{{QStringLiteral("转发"), kForwardGrey}, {QStringLiteral("删除"), kDeleteRed}};
    // The answer given when a cell asks whether other open rows should close.
    bool oneOpenRow = true;
    QStringList reports;
};

} // namespace

TEST_F(SwipeRows, CustomerListButtonsReportTheirIndexAndTheRowItsState) {
    show();
    swipeOpen(0);
    EXPECT_EQ(reports, QStringList({"0 showing"}));
    EXPECT_EQ(swipeCell(0)->swipeState(), SwipeState::ShowingRightButtons);

    auto* forward = qobject_cast<Button*>(Ui::findByText(&window, QStringLiteral("转发")));
    auto* remove = qobject_cast<Button*>(Ui::findByText(&window, QStringLiteral("删除")));
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(forward->superview()->backgroundColor(), kForwardGrey);
    EXPECT_EQ(remove->superview()->backgroundColor(), kDeleteRed);
    EXPECT_EQ(forward->titleColorForState(Control::Normal), QColor(Qt::white));
    EXPECT_EQ(remove->titleColorForState(Control::Normal), QColor(Qt::white));
    EXPECT_LT(forward->mapTo(&window, QPoint()).x(), remove->mapTo(&window, QPoint()).x()) << "in the order given";

    // Pressed in the opposite order to their positions, so the reported 1 and then 0 must come
    // from the button's place in the list and not from the order of the taps.
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("删除")));
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("转发")));
    EXPECT_EQ(reports, QStringList({"0 showing", "tap 0 1", "tap 0 0"}));
    // Two open buttons hold the panel 160 points to the left.
    EXPECT_EQ(panelX(0), -160) << "a tapped row keeps its buttons until the list closes them";

    // Closing from code must be reported to the delegate just as a closing drag is.
    swipeCell(0)->setMenuHidden(true, true);
    EXPECT_EQ(reports.last(), QStringLiteral("0 none"));
    EXPECT_EQ(swipeCell(0)->swipeState(), SwipeState::None);
}

TEST_F(SwipeRows, TheStateFollowsTheButtonsInAndOutOfView) {
    show();
    const QPointF from(240, rowMiddle(1));
    // The finger stays down so that the state can be checked in the middle of the drag, before any
    // release settles the row.
    Finger::dragWithoutRelease(table, from, from + QPointF(-40, 0));
    EXPECT_EQ(reports, QStringList({"1 showing"})) << "as soon as the buttons peek out";
    Finger::moveTo(table, from + QPointF(8, 0));
    EXPECT_EQ(reports, QStringList({"1 showing", "1 none"})) << "dragged back past closed";
    Finger::release(table, from + QPointF(8, 0));
    // The release finds the row already closed and must not report it a second time.
    EXPECT_EQ(reports, QStringList({"1 showing", "1 none"}));
}

namespace {

struct OneOpenRowCase {
    const char* name;
    bool listAsksForOne;
    double firstRowRestsAt;
    QStringList reports;
};

// GoogleTest finds this by its name and argument type, and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const OneOpenRowCase& open, std::ostream* out) { *out << open.name; }

class OneOpenRow : public SwipeRows, public testing::WithParamInterface<OneOpenRowCase> {};

} // namespace

TEST_P(OneOpenRow, SwipingARowClosesTheOtherOpenOneWhenTheListAsks) {
    const OneOpenRowCase& open = GetParam();
    oneOpenRow = open.listAsksForOne;
    show();
    swipeOpen(0);
    swipeOpen(2);

    EXPECT_EQ(panelX(2), -160);
    EXPECT_EQ(panelX(0), open.firstRowRestsAt);
    EXPECT_EQ(reports, open.reports) << "the closed row reports before the swiped one";
}

// With one row at a time, row 0 returns to 0 and reports in between; with several allowed, it
// stays at -160 and stays silent. The names also become part of the test names, where GoogleTest
// allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, OneOpenRow,
    testing::Values(OneOpenRowCase{"OneAtATime", true, 0, {"0 showing", "0 none", "2 showing"}},
                    OneOpenRowCase{"SeveralAllowed", false, -160, {"0 showing", "2 showing"}}),
    [](const testing::TestParamInfo<OneOpenRowCase>& info) { return info.param.name; });

TEST_F(SwipeRows, AnOpenRowScrolledAwayIsClosedWhenAnotherRowIsSwiped) {
    show();
    swipeOpen(0);
    // Taken while row 0 is still on screen, because the table can't be asked for its cell later.
    QPointer<SwipeButtonCell> first = swipeCell(0);
    // Row 0 leaves the screen and no row comes in, so its cell waits unused among the spares.
    table->setFrame(QRectF(0, 20, 320, 370));
    // The table now shows content from 130 to 500: row 0 ends at 125 and row 4 starts at 500, so
    // exactly rows 1 to 3 are visible and no new row claims the spare cell.
    table->setContentOffset(QPointF(0, RowHeight + 5));
    window.layoutIfNeeded();
    ASSERT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 0}), nullptr);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->swipeState(), SwipeState::ShowingRightButtons) << "kept aside by the table, still open";

    swipeOpen(3);
    EXPECT_EQ(first->swipeState(), SwipeState::None);
    EXPECT_EQ(first->cellView()->frame().x(), 0);
    EXPECT_EQ(reports, QStringList({"0 showing", "-1 none", "3 showing"}));
}

TEST_F(SwipeRows, ARowWithoutButtonsDoesNotSwipe) {
    buttons.clear();
    show();
    // At 200 points the drag is longer than the 160 that two buttons take, so a panel still at 0
    // isn't due to a short swipe.
    swipe(1, 300, -200);
    EXPECT_EQ(panelX(1), 0);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(swipeCell(1)->menuCount(), 0);
}

TEST_F(SwipeRows, AListWithOneRowSwipedOpenLooksClean) {
    window.setBackgroundColor(kListGrey);
    show();
    swipeOpen(1);
    const QString path = ScreenShots::save(&window, QStringLiteral("swipe_cell_open"));
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    // At twice the point size, near the top of row 1: the red button at the right, the grey
    // one beside it, and the moved panel.
    const double y = (20 + RowHeight + 10) * 2;
    // The height is (20 + 125 + 10) * 2 = 310 pixels, above the row's labels, which start 24
    // points down. The open buttons cover 160 to 320 points across, so 300 falls on the second,
    // 170 on the first and 100 on the panel.
    EXPECT_EQ(shot.pixelColor(int(300 * 2), int(y)).rgb(), kDeleteRed.rgb());
    EXPECT_EQ(shot.pixelColor(int(170 * 2), int(y)).rgb(), kForwardGrey.rgb());
    EXPECT_EQ(shot.pixelColor(int(100 * 2), int(y)).rgb(), QColor(Qt::white).rgb()) << "the moved panel";
}
