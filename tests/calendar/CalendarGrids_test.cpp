/*
 * Builds month grids and week pages without the calendar screen and checks their geometry, marks,
 * dots and reports. The builders set the data, the delegate and the selected date, then call
 * initView(), refreshUI_all() and updateCurSelBtn(). A recording delegate collects the reported
 * presses as text, which the tests compare with the frames and labels. Week pages take their days
 * from CalendarCore, so the split of a week between two months is tested along with the views.
 */
#include "calendar/CalendarCore.h"
#include "calendar/LeftRightView.h"
#include "calendar/MonthView.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/Finger.h"

#include <gtest/gtest.h>

namespace {

// Hears what the grids report.
class RecordingCalendar : public CalendarDelegate {
public:
    // The leading word tells which kind of view reported, and the list keeps the order of the
    // reports. Only the month grid passes a row number.
    void pressYFromMonthView(int year, int month, int day, int lineNumber) override {
        presses.append(QString::asprintf("grid %d-%d-%d row %d", year, month, day, lineNumber));
    }
    void pressYFromLeftRightView(int year, int month, int day) override {
        presses.append(QString::asprintf("strip %d-%d-%d", year, month, day));
    }
    void addEventNotify() override {}
    void deleteEventNotify() override {}

    QStringList presses;
};

// The distance between columns: seven 30-point buttons take 210 of the 320 points, and the other
// 110 are shared by seven columns. That gives about 45.71, so column 6 starts near 10 + 274.29 =
// 284.29.
const double kPitch = (320.0 - 210) / 7 + 30;

// Holds one recorder that the views of a test share, so reports add up until a test clears them.
class CalendarGrids : public testing::Test {
protected:
    void SetUp() override {
        // The time zone comes first because the next line reads it back to build the current time.
        // Today is then Tuesday 30 June 2015 in each test.
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        Clock::setNow(QDateTime(QDate(2015, 6, 30), QTime(15, 37), Clock::timeZone()));
    }

    // A grid built as the calendar builds one, selected date (0, 0, 0) unless given.
    std::unique_ptr<MonthView> grid(qint64 year, qint64 month, const QStringList& keys = {},
                                    const QDate& selected = QDate()) {
        auto view = std::make_unique<MonthView>();
        view->data = MonthData::ofY(year, month);
        view->eventsDateArray = keys;
        // The delegate and the selection are set before the calls below, since a selected day in
        // the shown month is reported while the view is being built.
        view->setDelegate(&calendar);
        // A default QDate is invalid, so the view keeps its own initial selection and no press is
        // recorded during the build.
        if (selected.isValid()) {
            view->curSelY = selected.year();
            view->curSelM = selected.month();
            view->curSelD = selected.day();
        }
        view->initView();
        view->refreshUI_all();
        view->updateCurSelBtn();
        return view;
    }

    std::unique_ptr<LeftRightView> page(const QList<CalendarCore::Day>& days,
                                        const QDate& selected = QDate()) {
        // Takes the nine entries of count7daysY() unchanged, with outside days left in place so
        // that the columns still match the weekdays.
        auto view = std::make_unique<LeftRightView>();
        view->dataArray = days;
        view->setDelegate(&calendar);
        if (selected.isValid()) {
            view->curSelY = selected.year();
            view->curSelM = selected.month();
            view->curSelD = selected.day();
        }
        view->initView();
        view->refreshUI_all();
        view->updateCurSelBtn();
        view->show();
        return view;
    }

    static int shown(const QList<View*>& views) {
        // Views that a month does not need are hidden, not missing from the list, so the size of
        // the list would not tell the number of rows.
        return int(std::count_if(views.begin(), views.end(), [](View* view) { return !view->isHidden(); }));
    }
    static QStringList titles(const LeftRightView& view) {
        QStringList shownTitles;
        for (Button* button : view.btnArray()) {
            shownTitles.append(button->currentTitle());
        }
        return shownTitles;
    }

    RecordingCalendar calendar;
};

TEST_F(CalendarGrids, AGridHasOneLineAndRowPerWeekOfItsMonth) {
    struct Case {
        int year;
        int month;
        int rows;
    };
    const QList<Case> cases{
        {2015, 8, 6},  // 31 days from a Saturday
        {2015, 3, 6},  // 31 days from a Sunday
        {2010, 2, 4},  // 28 days from a Monday
        {2015, 11, 6}, // 30 days from a Sunday
        {2015, 6, 5},  // 30 days from a Monday
        {2015, 2, 5},  // 28 days from a Sunday
    };
    for (const Case& each : cases) {
        const auto view = grid(each.year, each.month);
        EXPECT_EQ(view->data.numberOfLine, each.rows) << each.year << "-" << each.month;
        EXPECT_EQ(shown(view->lines()), each.rows) << each.year << "-" << each.month;
        const qint64 days = CalendarCore::daysOfY(each.year, each.month);
        const double lastTop = view->days()[int(days - 1)]->frame().top();
        // Rows are 50 points high and a button starts 5 points below its row's top: 5 + 50 * 5 =
        // 255 for six rows, 155 for four.
        EXPECT_EQ(lastTop, 5 + 50 * (each.rows - 1)) << "the last day sits in the last row";
    }
}

TEST_F(CalendarGrids, AMonthFromASundayPutsDayOneLastInTheFirstRow) {
    const auto view = grid(2015, 3);
    // Six blanks come before a Sunday, so day 1 sits in column 6 and day 2 opens the next row, 50
    // points lower at the left edge.
    EXPECT_EQ(view->days()[0]->frame(), QRectF(10 + 6 * kPitch, 5, 30, 30));
    EXPECT_EQ(view->days()[1]->frame(), QRectF(10, 55, 30, 30));
    // The first line starts just left of day 1 and runs to the right edge; it does not pass over
    // the blank places.
    EXPECT_DOUBLE_EQ(view->lines()[0]->frame().left(), kPitch * 6 + 1);
    EXPECT_DOUBLE_EQ(view->lines()[0]->frame().right(), 320);
    // The last row's line ends under the month's last day (Tuesday 31 March).
    EXPECT_DOUBLE_EQ(view->lines()[5]->frame().width(), kPitch * 2 - 3);
    // A row in the middle of the month has a line over the full width, at 50 points per row: 50 *
    // 2 = 100.
    EXPECT_EQ(view->lines()[2]->frame(), QRectF(0, 100, 320, 1));
}

TEST_F(CalendarGrids, TwoRemindersOnADayGiveOneDotAndOtherMonthsKeysNone) {
    // The keys are zero-padded dates. The August key must not put a dot on 9 July, so the month
    // has to be compared as well as the day.
    const auto view = grid(2015, 7, {"2015-07-04", "2015-07-04", "2015-08-09"});
    QList<int> dotted;
    for (int index = 0; index < view->dots().size(); ++index) {
        if (!view->dots()[index]->isHidden()) {
            dotted.append(index + 1);
        }
    }
    EXPECT_EQ(dotted, QList<int>{4});
    const QRectF dot = view->dots()[3]->frame();
    EXPECT_DOUBLE_EQ(dot.center().x(), view->days()[3]->frame().center().x());
    EXPECT_DOUBLE_EQ(dot.top(), view->days()[3]->frame().bottom() + 2);
}

TEST_F(CalendarGrids, TodayIsRedAndTheMarkSitsOnTheSelectedDay) {
    const auto view = grid(2015, 6, {}, QDate(2015, 6, 12));
    EXPECT_EQ(view->days()[29]->titleColorForState(Control::Normal), QColor(255, 0, 28));
    EXPECT_EQ(view->days()[11]->titleColorForState(Control::Normal), QColor(Qt::black));
    EXPECT_EQ(view->selectedImageView()->frame(), view->days()[11]->frame());
    EXPECT_EQ(view->selectedLabelNumber()->text(), "12");
    // 12 June lies in row 1, because Monday the 8th opened the second row.
    EXPECT_EQ(calendar.presses, QStringList{"grid 2015-6-12 row 1"})
        << "the selected day is reported when built";
    // The mark is made transparent here, not hidden, so the check reads its alpha.
    EXPECT_EQ(grid(2015, 7, {}, QDate(2015, 6, 12))->selectedImageView()->alpha(), 0)
        << "no mark in another month";
}

// The argument is a day counted from 1, and the return value is the day really pressed. June has
// no 31st, so 30 is both returned and reported, with its row 4.
TEST_F(CalendarGrids, ADayBeyondTheMonthPressesItsLastDay) {
    const auto view = grid(2015, 6);
    EXPECT_EQ(view->pressBtnIndex(31), 30);
    EXPECT_EQ(calendar.presses.last(), "grid 2015-6-30 row 4");
}

TEST_F(CalendarGrids, PressingDay31ReportsTheRowItLiesIn) {
    struct Case {
        int month;
        int row;
    };
    // July 2015 begins on a Wednesday, August on a Saturday, May on a Friday.
    for (const Case& each : QList<Case>{{7, 4}, {8, 5}, {5, 4}}) {
        // The recorder outlives each grid, so it is emptied for the comparison below. That
        // comparison is with the whole list, which also shows that building a grid without a
        // selected date reports nothing.
        calendar.presses.clear();
        const auto view = grid(2015, each.month);
        EXPECT_EQ(view->pressBtnIndex(31), 31);
        EXPECT_EQ(calendar.presses,
                  QStringList{QString::asprintf("grid 2015-%d-31 row %d", each.month, each.row)});
    }
}

TEST_F(CalendarGrids, TheWeekAcrossJuneAndJulyGivesTwoPages) {
    const QList<CalendarCore::Day> june = CalendarCore::count7daysY(2015, 6, 30);
    // Entry 8 is the last day of the week inside June, the 30th. The day after it, 1 July, leads
    // to the second half of the same week.
    const CalendarCore::Day after = CalendarCore::countNextNo1dayIsFromY(june[8][0], june[8][1], june[8][2]);
    const QList<CalendarCore::Day> july = CalendarCore::count7daysY(after[0], after[1], after[2]);
    const auto junePage = page(june);
    const auto julyPage = page(july);
    // Each page keeps seven columns and leaves the other month's places blank, so the two pages
    // complete each other: 29 and 30 on one, 1 to 5 on the other.
    EXPECT_EQ(titles(*junePage), (QStringList{"29", "30", "", "", "", "", ""}));
    EXPECT_EQ(titles(*julyPage), (QStringList{"", "", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(junePage->btnArray()[1]->titleColorForState(Control::Normal), QColor(255, 0, 28)) << "today";
    EXPECT_EQ(junePage->frame(), QRectF(0, 0, 320, 50));
}

TEST_F(CalendarGrids, ATapOnABlankPlaceSelectsAndReportsNothing) {
    const auto julyPage = page(CalendarCore::count7daysY(2015, 7, 1), QDate(2015, 7, 3));
    // This single entry comes from building the page with a selected day. The tap on the blank
    // Monday must leave both the list and the mark as they are.
    ASSERT_EQ(calendar.presses, QStringList{"strip 2015-7-3"});
    const QRectF marked = julyPage->selectedImageView()->frame();
    Finger::tap(julyPage->btnArray()[0]);
    EXPECT_EQ(calendar.presses, QStringList{"strip 2015-7-3"});
    EXPECT_EQ(julyPage->selectedImageView()->frame(), marked);
    Finger::tap(julyPage->btnArray()[6]);
    EXPECT_EQ(calendar.presses.last(), "strip 2015-7-5");
    EXPECT_EQ(julyPage->selectedLabelNumber()->text(), "5");
}

TEST_F(CalendarGrids, StripDotsFollowTheDayKeys) {
    auto julyPage = std::make_unique<LeftRightView>();
    julyPage->dataArray = CalendarCore::count7daysY(2015, 7, 1);
    julyPage->initView();
    julyPage->refreshUI_all();
    // The keys arrive after the page is built, so the dots must update on a view that already
    // exists. Thursday 2 July is column 3 and gets one dot from two keys, while 30 June belongs to
    // the blank Tuesday column and gives none.
    julyPage->setEventData({"2015-07-02", "2015-07-02", "2015-06-30"});
    QList<int> dotted;
    for (int column = 0; column < 7; ++column) {
        if (!julyPage->dotsArray()[column]->isHidden()) {
            dotted.append(column);
        }
    }
    EXPECT_EQ(dotted, QList<int>{3});
}

} // namespace
