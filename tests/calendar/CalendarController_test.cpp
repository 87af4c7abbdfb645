/*
 * Drives the calendar screen through simulated touches and checks the selected date, the title,
 * the frames and the listed reminders. A test stores its reminders or sets the clock first, then
 * opens the controller, because the expectations depend on what the screen finds when it opens.
 * The month grid, the week strip and the day list share one selected date, so a touch on one is
 * checked on the others. Lists and dots may arrive after the touch that asked for them, hence the
 * waits on isEventListCurrent() before rows are read.
 */
#include "ReminderScreensFixture.h"

#include "calendar/AddCalendarController.h"
#include "calendar/CalendarController.h"
#include "calendar/CalendarEventCell.h"
#include "calendar/CalendarEventTable.h"
#include "calendar/CalendarEventView.h"
#include "calendar/DayStripView.h"
#include "calendar/EventDetailControllerNew.h"
#include "calendar/LeftRightCell.h"
#include "calendar/LeftRightView.h"
#include "calendar/MonthCell.h"
#include "calendar/MonthView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ReminderSample.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Helpers shared by the screen tests, built on the fixture's push(), reminders(), stack and
// window. Tests that set no date of their own expect today to be Tuesday 30 June 2015.
class Calendar : public ReminderScreensFixture {
protected:
    // Returns only after waiting for the day list to match the selected day, so callers can read
    // rows at once. The wait uses EXPECT because ASSERT macros need a function that returns void.
    CalendarController* open() {
        auto* calendar = push(new CalendarController);
        EXPECT_TRUE(waitFor([calendar] { return calendar->isEventListCurrent(); }));
        return calendar;
    }

    // The sample's own name is replaced, so tests can tell rows apart by name. A failed ASSERT
    // marks the test as failed but leaves only this helper.
    static void store(const char* time, const char* name = "张三") {
        CalendarEventData event = reminderSample(5, time, "准时");
        event.name = QString::fromUtf8(name);
        ASSERT_GT(reminders()->addEvent(event), 0);
    }

    // The month grid on screen (the first when two show).
    static MonthView* shownGrid(CalendarController* calendar) {
        const QList<IndexPath> rows = calendar->calenderTableview()->indexPathsForVisibleRows();
        if (rows.isEmpty()) {
            return nullptr;
        }
        // A null result means no row is visible or the first cell is not a month cell. dotShown()
        // accepts that null; tests that dereference the grid directly rely on a settled list.
        auto* cell =
            qobject_cast<MonthCell*>(calendar->calenderTableview()->cellForRowAtIndexPath(rows.first()));
        return cell ? cell->monthview() : nullptr;
    }

    // Numbers carry no leading zeros: 3 June 2015 reads "2015-6-3", unlike the zero-padded dates
    // that store() takes.
    static QString selected(CalendarController* calendar) {
        return QString::asprintf("%lld-%lld-%lld", calendar->curSelectedYear(), calendar->curSelectedMonth(),
                                 calendar->curSelectedDay());
    }

    // The time and name of each row of the day list.
    static QStringList listed(CalendarController* calendar) {
        QStringList rows;
        // Only cells on screen are read, so a list longer than its frame would come back cut. A
        // day without reminders gives one row that holds the text of its empty label.
        for (TableViewCell* each : calendar->eventTable()->visibleCells()) {
            auto* cell = qobject_cast<CalendarEventCell*>(each);
            if (cell && cell->view()) {
                rows.append(cell->view()->leftlabel()->text() + " " + cell->view()->middleLabel()->text());
            } else if (cell && cell->emptyLabel()) {
                rows.append(cell->emptyLabel()->text());
            }
        }
        return rows;
    }

    // Days count from 1 and dots from 0, so day 30 is dots()[29]. A missing grid counts as no dot,
    // which lets waitFor poll while the list has no cell to offer.
    static bool dotShown(MonthView* grid, int day) { return grid && !grid->dots()[day - 1]->isHidden(); }

    // Drags the month list one page up (to the next month) and lets it settle.
    void swipeMonthUp(CalendarController* calendar) {
        Finger::drag(calendar->calenderTableview(), QPointF(300, 280), QPointF(300, 40));
        ASSERT_TRUE(waitFor([calendar] { return calendar->isEventListCurrent(); }));
    }

    // Drags the day list by the vertical steps given, a step being as small as a finger's
    // (a fraction of a point), and lifts the finger.
    void dragList(CalendarController* calendar, const QList<double>& steps) {
        // Points of the screen's view: the list moves under the finger.
        QWidget* screen = calendar->view();
        // The start point lies 20 points below the list's current top edge, so the same helper
        // works in both layouts, where that edge is at 380 or 130.
        QPointF at = calendar->eventTable()->frame().topLeft() + QPointF(300, 20);
        // The widget under the finger is looked up once, before the press, and gets each later
        // move even when the list has slid away from the point.
        QWidget* touched = Finger::targetAt(screen, at);
        Finger::press(screen, at);
        for (double dy : steps) {
            at.ry() += dy;
            // The point goes through global coordinates for each step because the touched widget
            // may have moved since the last one; a local position kept from before would add the
            // list's own movement to the finger's.
            const QPointF global = screen->mapToGlobal(at);
            QMouseEvent move(QEvent::MouseMove, touched->mapFromGlobal(global), global, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(touched, &move);
        }
        Finger::release(screen, at);
    }

    // The steps add up to 260 points, a little more than the 250 between the unfolded top at 380
    // and the folded top at 130. The last step goes up, so the list stays folded when released.
    void foldToWeek(CalendarController* calendar) {
        dragList(calendar, {-20, -40, -40, -40, -40, -40, -40});
        ASSERT_TRUE(calendar->eventTableViewIsUp());
    }
};

// The list starts 600 months back and ends in December 49 years ahead, so its length depends on
// the month. June gives 7 + 1188 = 1195 rows, January 12 + 1188 = 1200, while today's row stays
// 600.
TEST_F(Calendar, TheCurrentMonthIsRow600WhateverTheMonth) {
    for (int month : {1, 6, 12}) {
        // The clock must be set before open(), as the rows are laid out around the current month.
        // Each round therefore opens a new controller and pops it at the end.
        setNow(QDate(2015, month, 10), QTime(9, 0));
        CalendarController* calendar = open();
        EXPECT_EQ(calendar->todayRow(), 600);
        EXPECT_EQ(calendar->curCalendarData().size(), (13 - month) + 99 * 12);
        const MonthData& current = calendar->curCalendarData().at(600);
        EXPECT_EQ(current.year, 2015);
        EXPECT_EQ(current.month, month);
        EXPECT_EQ(calendar->calenderTableview()->indexPathsForVisibleRows().first().row, 600);
        EXPECT_EQ(calendar->middleBtn()->currentTitle(), QString("2015年%1月").arg(month));
        stack->popViewControllerAnimated(false);
    }
}

// The day is cut to the length of the new month and the cut value is kept: 31 January becomes 28
// February, and the next swipe gives 28 March, not 31.
TEST_F(Calendar, SwipingMonthsKeepsTheDayOfTheMonthWithinEachMonth) {
    setNow(QDate(2015, 1, 31), QTime(9, 0));
    CalendarController* calendar = open();
    ASSERT_EQ(selected(calendar), "2015-1-31");
    swipeMonthUp(calendar);
    EXPECT_EQ(selected(calendar), "2015-2-28");
    EXPECT_EQ(calendar->middleBtn()->currentTitle(), "2015年2月");
    EXPECT_EQ(shownGrid(calendar)->selectedLabelNumber()->text(), "28");
    swipeMonthUp(calendar);
    EXPECT_EQ(selected(calendar), "2015-3-28");
    EXPECT_EQ(calendar->curY(), 2015);
    EXPECT_EQ(calendar->curM(), 3);
}

// The direction of the last step decides, not the distance covered. The third case ends 128 points
// up and unfolds, while the second ends only 110 points up and folds.
TEST_F(Calendar, APanEndsInTheWeekLayoutUnlessItsLastStepWentDown) {
    struct Case {
        QList<double> steps;
        bool week;
    };
    const QList<Case> cases{
        {{-30, -40, -40, -40}, true},
        {{-30, -40, -40, -40, 20, 20, 0}, true}, // the last step moved less than a point down
        {{-30, -40, -40, -40, 20, 2}, false},
    };
    for (const Case& each : cases) {
        // The step counts 4, 7 and 6 differ, so the trace names the failing case.
        SCOPED_TRACE(each.steps.size());
        CalendarController* calendar = open();
        dragList(calendar, each.steps);
        EXPECT_EQ(calendar->eventTableViewIsUp(), each.week);
        // With the grid's top at 80, the folded list leaves room for one 50-point row (130) and
        // the unfolded list for six (380), although June needs only five.
        EXPECT_EQ(calendar->eventTable()->frame().top(), each.week ? 130 : 380);
        EXPECT_EQ(calendar->leftRightTableview()->isHidden(), !each.week);
        // Tuesday 30 June lies in row 4 of June's grid.
        EXPECT_EQ(calendar->calenderTableview()->frame().top(), each.week ? 80 - 50 * 4 : 80);
        stack->popViewControllerAnimated(false);
    }
}

TEST_F(Calendar, TheWeekLayoutShowsTheSelectedWeekAndAnUpwardDragScrollsTheListOnly) {
    // Twelve reminders make the list long enough to scroll, which the upward drag below needs.
    for (int minute = 0; minute < 12; ++minute) {
        store(QString::asprintf("2015-06-30 10:%02d", minute).toUtf8().constData());
    }
    CalendarController* calendar = open();
    foldToWeek(calendar);
    // Today's week is page 50 of the strip when the strip is built around today.
    EXPECT_EQ(calendar->todayLeftRightPage(), std::optional<int>(50));
    auto* page = qobject_cast<LeftRightCell*>(calendar->leftRightTableview()->pageView(50));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->leftRightView()->selectedLabelNumber()->text(), "30");
    // Columns run from Monday at 0, so Tuesday the 30th is column 1. Monday the 29th has no
    // reminder and its dot stays hidden.
    ASSERT_TRUE(waitFor([page] { return !page->leftRightView()->dotsArray()[1]->isHidden(); }));
    EXPECT_TRUE(page->leftRightView()->dotsArray()[0]->isHidden());
    ScreenShots::save(&window, QStringLiteral("calendar-week"));

    dragList(calendar, {-20, -40, -40});
    EXPECT_TRUE(calendar->eventTableViewIsUp());
    EXPECT_EQ(calendar->eventTable()->frame().top(), 130);
    EXPECT_EQ(calendar->calenderTableview()->frame().top(), 80 - 50 * 4);
    EXPECT_GT(calendar->eventTable()->contentOffset().y(), 0) << "the rows scrolled";

    dragList(calendar, {20, 40});
    EXPECT_EQ(calendar->eventTable()->frame().top(), 130) << "the list scrolls back before it unfolds";
    // The offset is set to zero by hand so that the next downward drag starts with the list at its
    // top, the state in which a drag unfolds the layout.
    calendar->eventTable()->setContentOffset(QPointF(0, 0));
    dragList(calendar, {20, 40, 40});
    EXPECT_FALSE(calendar->eventTableViewIsUp());
    EXPECT_EQ(calendar->eventTable()->frame().top(), 380);
}

// Strip pages are split at month ends, so the page after 29 and 30 June holds only Wednesday 1 to
// Sunday 5 July. It has no Tuesday, and the selection falls on its first day. That day lies in row
// 0 of July, which puts the grid's top back at 80 - 50 * 0.
TEST_F(Calendar, AStripSwipeFromTuesdayThe30thSelectsWednesdayThe1stAndTheGridFollows) {
    CalendarController* calendar = open();
    foldToWeek(calendar);
    Finger::drag(calendar->leftRightTableview(), QPointF(280, 25), QPointF(40, 25));
    ASSERT_TRUE(waitFor([calendar] { return calendar->isEventListCurrent(); }));
    EXPECT_EQ(selected(calendar), "2015-7-1");
    EXPECT_EQ(calendar->middleBtn()->currentTitle(), "2015年7月");
    EXPECT_EQ(calendar->calenderTableview()->indexPathsForVisibleRows().first().row, 601);
    EXPECT_EQ(calendar->curSelectedLineNumber(), 0);
    EXPECT_EQ(calendar->calenderTableview()->frame().top(), 80);
    EXPECT_EQ(shownGrid(calendar)->selectedLabelNumber()->text(), "1");
}

TEST_F(Calendar, ADaysRemindersAreListedEarliestFirst) {
    // Stored out of order on purpose, with one reminder on the next day that must not be listed.
    store("2015-06-30 15:00", "王五");
    store("2015-06-30 09:30", "赵六");
    store("2015-06-30 09:05", "孙七");
    store("2015-07-01 08:00", "周八");
    CalendarController* calendar = open();
    EXPECT_EQ(listed(calendar), (QStringList{"09:05 孙七", "09:30 赵六", "15:00 王五"}));
    // The first button is 1 June, a day without reminders.
    Finger::tap(shownGrid(calendar)->days()[0]);
    ASSERT_TRUE(waitFor([calendar] { return calendar->isEventListCurrent(); }));
    EXPECT_EQ(listed(calendar), QStringList{"无事件"});
    calendar->pressEventDetail(0);
    EXPECT_EQ(top(), calendar) << "the empty day opens nothing";
}

TEST_F(Calendar, AReminderAddedInTheEditorShowsOnReturn) {
    store("2015-06-12 10:00");
    CalendarController* calendar = open();
    ASSERT_TRUE(waitFor([&] { return dotShown(shownGrid(calendar), 12); }));
    // The dot belongs to the 12th while the selected day is the 30th, so the month has a reminder
    // and the list is still empty.
    EXPECT_FALSE(dotShown(shownGrid(calendar), 30));
    EXPECT_EQ(listed(calendar), QStringList{"无事件"});

    Finger::tap(calendar->rightBtn());
    auto* editor = qobject_cast<AddCalendarController*>(top());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitFor([editor] { return editor->hasAppeared(); }));
    // The editor opens on the calendar's selected day, not on a day that already has a reminder.
    EXPECT_EQ(editor->forInitDatePack().d, 30);
    editor->selectedCustomer(8, QStringLiteral("钱九"), QString(), 2);
    window.layoutIfNeeded();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return top() == calendar; }));

    // Both the new dot and the reloaded list are awaited, since the checks that follow depend on
    // the two together.
    ASSERT_TRUE(waitFor([&] { return dotShown(shownGrid(calendar), 30) && calendar->isEventListCurrent(); }));
    EXPECT_EQ(listed(calendar), QStringList{"15:37 钱九"});
    ScreenShots::save(&window, QStringLiteral("calendar-month"));

    Finger::tap(calendar->eventTable()->visibleCells().first());
    ASSERT_TRUE(waitFor([&] { return top() != calendar; }));
    auto* detail = qobject_cast<EventDetailControllerNew*>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->calendarData().name, "钱九");
}

TEST_F(Calendar, TodayReMarksTodayAndJumpsBackFromAnotherMonth) {
    CalendarController* calendar = open();
    // Selecting the 3rd first gives the button something to undo: today's month is already
    // showing, so only the mark and the selection have to move.
    Finger::tap(shownGrid(calendar)->days()[2]);
    ASSERT_EQ(selected(calendar), "2015-6-3");
    Finger::tap(calendar->leftBtn());
    EXPECT_EQ(selected(calendar), "2015-6-30");
    EXPECT_EQ(shownGrid(calendar)->selectedLabelNumber()->text(), "30");
    EXPECT_EQ(shownGrid(calendar)->selectedImageView()->frame(), shownGrid(calendar)->days()[29]->frame());

    // Two swipes reach August, row 602, so the button must now bring the list back to row 600 as
    // well as select the day.
    swipeMonthUp(calendar);
    swipeMonthUp(calendar);
    ASSERT_EQ(calendar->middleBtn()->currentTitle(), "2015年8月");
    Finger::tap(calendar->leftBtn());
    EXPECT_EQ(calendar->calenderTableview()->indexPathsForVisibleRows().first().row, 600);
    EXPECT_EQ(calendar->middleBtn()->currentTitle(), "2015年6月");
    EXPECT_EQ(selected(calendar), "2015-6-30");
    EXPECT_EQ(shownGrid(calendar)->selectedLabelNumber()->text(), "30");
}

TEST_F(Calendar, TodayInTheWeekLayoutRebuildsAStripThatDoesNotHoldToday) {
    CalendarController* calendar = open();
    // Calls the grid's report directly instead of swiping through three years. The fold that
    // follows then builds the strip around 1 June 2018.
    calendar->pressYFromMonthView(2018, 6, 1, 0);
    foldToWeek(calendar);
    ASSERT_EQ(calendar->todayLeftRightPage(), std::nullopt) << "a hundred pages around June 2018 miss today";
    Finger::tap(calendar->leftBtn());
    EXPECT_EQ(selected(calendar), "2015-6-30");
    ASSERT_EQ(calendar->todayLeftRightPage(), std::optional<int>(50));
    // Today's page must be in view and not merely exist in the rebuilt strip. The hidden part of
    // the grid follows too: row 4 puts its top at 80 - 50 * 4 = -120.
    EXPECT_EQ(calendar->leftRightTableview()->visiblePages(), QList<int>{50});
    auto* page = qobject_cast<LeftRightCell*>(calendar->leftRightTableview()->pageView(50));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->leftRightView()->selectedLabelNumber()->text(), "30");
    EXPECT_EQ(calendar->curSelectedLineNumber(), 4);
    EXPECT_EQ(calendar->calenderTableview()->frame().top(), 80 - 50 * 4);
}

} // namespace
