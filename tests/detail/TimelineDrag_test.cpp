#include "detail/CustomerDetailFixture.h"
#include "platform/ui/TableViewCell.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

#include <algorithm>
#include <vector>

// Drags on the timeline of a customer page whose timeline is several screens long: whatever
// drags came before, a release past either end springs back, and the rows shown fill the table.

namespace {

// How far a drag goes and how fast: a finger that lifts while still moving, or one that stood
// still a moment before lifting (the harness's events come a millisecond apart, so a short run
// of them reads as standing still). A drag past an end runs further than the table is high, so
// the row the finger went down on leaves the table before the finger lifts.
enum class Speed { Still, Moving };
enum class Reach { PastEnd, PastStart, ShortUp, ShortDown };

struct Drag {
    Reach reach;
    Speed speed;
};

struct DragCase {
    const char* name;
    std::vector<Drag> drags;
};

void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

// How much further than the table is high a drag past the end goes; past the start, how much
// further than the content lies above the table.
constexpr double kPastEndOvershoot = 40;
constexpr double kPastStartOvershoot = 120;
constexpr double kShortDistance = 40;

int stepsFor(Speed speed) { return speed == Speed::Still ? 12 : 40; }

class TimelineDrag : public CustomerDetailFixture, public testing::WithParamInterface<DragCase> {
protected:
    // Four more days of notes from the salesperson, so the timeline is several screens long.
    static void addLongTimeline(FakeData& data) {
        for (int day = 0; day < 4; ++day) {
            for (int note = 0; note < 4; ++note) {
                const qint64 time = ms("2024-05-04 09:00") + (day * 24 + note * 2) * 3600 * 1000LL;
                data.traces.append({6000 + day * 10 + note, kCustomer, kMe, QStringLiteral("王晓明"), time, 2, 1,
                                    QStringLiteral("回访记录，客户在比较两款车型的配置和价格。")});
            }
        }
    }

    // The finger's path on the table for a drag of `reach`, from where the table stands now.
    static std::pair<QPointF, QPointF> path(const TableView* table, Reach reach) {
        const double height = table->bounds().height();
        const double x = table->bounds().width() / 2;
        const double offset = table->contentOffset().y() - table->minimumContentOffset().y();
        switch (reach) {
        case Reach::PastEnd:
            return {QPointF(x, height - 5), QPointF(x, -5 - kPastEndOvershoot)};
        case Reach::PastStart:
            return {QPointF(x, 10), QPointF(x, 10 + offset + kPastStartOvershoot)};
        case Reach::ShortUp:
            return {QPointF(x, height / 2), QPointF(x, height / 2 - kShortDistance)};
        case Reach::ShortDown:
            return {QPointF(x, height / 2), QPointF(x, height / 2 + kShortDistance)};
        }
        return {};
    }

    // Whether the rows with widgets, all shown and all on the table, cover it from its top edge
    // to its bottom edge with no gap; says what is wrong otherwise.
    static testing::AssertionResult rowsFillTheTable(const TableView* table) {
        QList<TableViewCell*> cells = table->visibleCells();
        if (cells.isEmpty()) {
            return testing::AssertionFailure() << "no rows shown";
        }
        std::sort(cells.begin(), cells.end(),
                  [](const TableViewCell* a, const TableViewCell* b) { return a->frame().top() < b->frame().top(); });
        const double top = table->contentOffset().y();
        const double bottom = top + table->bounds().height();
        double covered = top;
        for (const TableViewCell* cell : cells) {
            if (!cell->isVisible()) {
                return testing::AssertionFailure() << "a row at " << cell->frame().top() << " is hidden";
            }
            if (cell->frame().bottom() <= top || cell->frame().top() >= bottom) {
                return testing::AssertionFailure() << "the row at " << cell->frame().top() << " is off the table";
            }
            if (cell->frame().top() > covered + 1) {
                return testing::AssertionFailure() << "blank from " << covered << " to " << cell->frame().top();
            }
            covered = std::max(covered, cell->frame().bottom());
        }
        if (covered < bottom - 1) {
            return testing::AssertionFailure() << "blank from " << covered << " to the bottom edge at " << bottom;
        }
        return testing::AssertionSuccess();
    }
};

TEST_P(TimelineDrag, EveryReleaseSpringsBackWithinTheTimelineAndItsRowsFillTheTable) {
    server.withData([](FakeData& data) { addLongTimeline(data); });
    CustomerDetail* page = openPage();
    TableView* table = page->traceTable();
    ASSERT_GT(table->contentSize().height(), 2 * table->bounds().height()) << "the timeline is several screens long";

    int number = 0;
    for (const Drag& drag : GetParam().drags) {
        ++number;
        const auto [from, to] = path(table, drag.reach);
        Finger::dragTurningTheEventLoop(table, from, to, stepsFor(drag.speed));
        const double offset = table->contentOffset().y();
        EXPECT_GE(offset, table->minimumContentOffset().y()) << "after drag " << number;
        EXPECT_LE(offset, table->maximumContentOffset().y()) << "after drag " << number;
        EXPECT_FALSE(table->isDragging()) << "after drag " << number;
        EXPECT_FALSE(table->isDecelerating()) << "after drag " << number;
        EXPECT_TRUE(rowsFillTheTable(table)) << "after drag " << number;
    }
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("detail-timeline-after-drags-") +
                                                QString::fromLatin1(GetParam().name))
                     .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, TimelineDrag,
    testing::Values(
        DragCase{"past_the_end_five_times_still",
                 {{Reach::PastEnd, Speed::Still},
                  {Reach::PastEnd, Speed::Still},
                  {Reach::PastEnd, Speed::Still},
                  {Reach::PastEnd, Speed::Still},
                  {Reach::PastEnd, Speed::Still}}},
        DragCase{"past_the_end_five_times_moving",
                 {{Reach::PastEnd, Speed::Moving},
                  {Reach::PastEnd, Speed::Moving},
                  {Reach::PastEnd, Speed::Moving},
                  {Reach::PastEnd, Speed::Moving},
                  {Reach::PastEnd, Speed::Moving}}},
        DragCase{"past_the_start_three_times",
                 {{Reach::PastStart, Speed::Still}, {Reach::PastStart, Speed::Moving}, {Reach::PastStart, Speed::Still}}},
        DragCase{"each_end_in_turn",
                 {{Reach::PastStart, Speed::Still},
                  {Reach::PastEnd, Speed::Still},
                  {Reach::PastStart, Speed::Moving},
                  {Reach::PastEnd, Speed::Moving},
                  {Reach::PastEnd, Speed::Still}}},
        DragCase{"short_drags_between",
                 {{Reach::PastEnd, Speed::Still},
                  {Reach::ShortDown, Speed::Still},
                  {Reach::PastEnd, Speed::Moving},
                  {Reach::ShortDown, Speed::Moving},
                  {Reach::ShortUp, Speed::Still},
                  {Reach::PastEnd, Speed::Still},
                  {Reach::ShortDown, Speed::Still},
                  {Reach::PastStart, Speed::Moving},
                  {Reach::ShortUp, Speed::Moving},
                  {Reach::PastStart, Speed::Still}}}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

} // namespace
