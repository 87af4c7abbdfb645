/*
 * Shows a month calendar above the selected day's reminders, and folds the month to a one-week
 * strip when the list is dragged up. Month grids and strip pages copy the selected day when they
 * are built, so a later change reaches them by a reload. A pressed day is reported back here,
 * which selects it and queries its reminders; a finished swipe presses a day on the page now
 * shown. The views must exist before a day is selected, and the strip's pages are first built when
 * a fold ends.
 */
#include "calendar/CalendarController.h"

#include "calendar/AddCalendarController.h"
#include "calendar/CalendarEventCell.h"
#include "calendar/CalendarEventTable.h"
#include "calendar/CalendarEventView.h"
#include "calendar/DatePack.h"
#include "calendar/DayStripView.h"
#include "calendar/EventDetailControllerNew.h"
#include "calendar/LeftRightCell.h"
#include "calendar/LeftRightView.h"
#include "calendar/MonthCell.h"
#include "calendar/MonthView.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "util/ReportManager.h"

#include <cmath>

namespace {

constexpr double kHeaderHeight = 81;
// The white weekday band runs from here to the bottom of the header, 81 - 49 = 32 points.
constexpr double kBandTop = 49;
// Six rows of kRowHeight, 6 * 50 = 300. Folding relies on that row height to bring one week to the
// top, so the two must change together.
constexpr double kMonthPageHeight = 300;
constexpr double kStripHeight = 50;
constexpr double kRowHeight = 50;
constexpr double kFoldSeconds = 0.3;
// With the current year between them, the two limits span 50 + 1 + 49 = 100 calendar years, the
// first of them cut short to start at the current month.
constexpr int kYearsBefore = 50;
constexpr int kLastYearAfter = 49;

double screenWidth() {
    return Screen::width();
}

QDate today() {
    return Clock::now().date();
}

} // namespace

CalendarController::CalendarController(QObject* parent) : KQViewController(parent) {}

// Null when there is no database. Callers test for that: the calendar is then drawn without event
// marks and the list shows its blank row.
std::shared_ptr<CalendarQueueDB> CalendarController::reminders() {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    return database ? database->calendarQueueDB() : nullptr;
}

void CalendarController::viewDidLoad() {
    KQViewController::viewDidLoad();
    setTouchNavBack(false);
    setTitle(QStringLiteral("日历"));
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(title()));
    eventTableViewIsUp_ = false;
    // The months come first: todayRow_ and the table's row count are both taken from them.
    initData();
    // The title button does not exist yet, so this just records the month; makeViews() writes it
    // on the button.
    setTitleMonth(today().year(), today().month());
    makeViews();
    layoutViews();
    // Today is selected first, so the current month's grid marks it as it is built.
    selectDay(today().year(), today().month(), today().day());
    calenderTableview_->reloadData();
    calenderTableview_->scrollToRowAtIndexPath(IndexPath::forRow(todayRow_, 0),
                                               TableView::ScrollPosition::Top, false);
    // No strip page has been built at this point, so makeStripPage() has nothing to return; the
    // strip stays hidden until the first fold fills it.
    leftRightTableview_->scrollToPage(kStripMiddle, false);
    leftRightTableview_->setHidden(true);
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
}

// Also runs on the way back from the editor or the detail screen, where reminders may have
// changed. The marks and the list are therefore queried again although the selected day is the
// same.
void CalendarController::viewWillAppear(bool animated) {
    KQViewController::viewWillAppear(animated);
    reloadVisibleMonthRows(true);
    updateEventTableY(curSelectedYear_, curSelectedMonth_, curSelectedDay_);
    if (!leftRightTableview_->isHidden()) {
        leftRightTableview_->reloadData();
    }
}

void CalendarController::initData() {
    const QDate now = today();
    curCalendarData_.clear();
    for (qint64 year = now.year() - kYearsBefore; year <= now.year() + kLastYearAfter; ++year) {
        // The first year starts at the current month, not in January. Opened in May 2024, the list
        // runs from May 1974 to December 2073, and today's row is 50 * 12 = 600.
        const qint64 firstMonth = year == now.year() - kYearsBefore ? now.month() : 1;
        for (qint64 month = firstMonth; month <= 12; ++month) {
            curCalendarData_.append(MonthData::ofY(year, month));
        }
    }
    todayRow_ = rowOfMonth(now.year(), now.month());
}

// Counts months from the first row, which works because initData() leaves no gaps. With May 1974
// first, July 2024 is 50 * 12 + 2 = 602. The result is not clamped: a month before the first gives
// a negative row, so the caller must stay within the list.
int CalendarController::rowOfMonth(qint64 year, qint64 month) const {
    if (curCalendarData_.isEmpty()) {
        return 0;
    }
    const MonthData& first = curCalendarData_.first();
    return int((year - first.year) * 12 + (month - first.month));
}

// The order of adding is the stacking order. The strip lies over the month list, the header hides
// the weeks that slide up beneath it while folding, and the reminder list, added last, covers the
// weeks below.
void CalendarController::makeViews() {
    const double width = screenWidth();
    View* root = view();

    calenderTableview_ = new TableView(TableView::Style::Plain);
    calenderTableview_->setBackgroundColor(Qt::transparent);
    calenderTableview_->setRowHeight(kMonthPageHeight);
    calenderTableview_->setPagingEnabled(true);
    calenderTableview_->setSeparatorStyle(TableView::SeparatorStyle::None);
    calenderTableview_->setDataSource(this);
    calenderTableview_->setDelegate(this);
    root->addSubview(calenderTableview_);

    leftRightTableview_ = new DayStripView;
    leftRightTableview_->setPageMaker([this](int page) { return makeStripPage(page); });
    leftRightTableview_->setDelegate(this);
    root->addSubview(leftRightTableview_);

    titleBackView_ = new View;
    titleBackView_->setBackgroundColor(KQFlatSettings::paleGrey());
    auto* band = new View(QRectF(0, kBandTop, width, kHeaderHeight - kBandTop));
    band->setBackgroundColor(Qt::white);
    titleBackView_->addSubview(band);
    const QStringList dateTitleArray{"一", "二", "三", "四", "五", "六", "日"};
    for (int column = 0; column < dateTitleArray.size(); ++column) {
        // The left edge comes from CalendarDaysView, so the weekday titles follow its columns at
        // any screen width.
        auto* label = new Label(QRectF(CalendarDaysView::columnLeft(column, width), 61, 30, 20));
        label->setText(dateTitleArray[column]);
        label->setTextColor(KQFlatSettings::calendarWeekdayTitle());
        label->setFont(KQFlatSettings::calendarWeekdayFont());
        label->setTextAlignment(Qt::AlignCenter);
        titleBackView_->addSubview(label);
    }
    root->addSubview(titleBackView_);

    leftBtn_ = new Button;
    leftBtn_->setTitle(QStringLiteral("今天"));
    leftBtn_->setTitleColor(KQFlatSettings::calendarHeaderTint());
    leftBtn_->titleLabel()->setFont(KQFlatSettings::calendarHeaderFont());
    connect(leftBtn_, &Control::touchUpInside, this, &CalendarController::pressToday);
    middleBtn_ = new Button;
    middleBtn_->setTitleColor(KQFlatSettings::calendarDayTitle());
    middleBtn_->titleLabel()->setFont(KQFlatSettings::calendarHeaderFont());
    // The month was recorded before this button existed, so its text is set here from curY_ and
    // curM_.
    showTitle(curY_, curM_);
    rightBtn_ = new Button;
    rightBtn_->setImage(Image::named(QStringLiteral("tianjia")));
    rightBtn_->setImage(Image::named(QStringLiteral("tianjia")), Control::Highlighted);
    connect(rightBtn_, &Control::touchUpInside, this, &CalendarController::pressAddEvent);
    for (Button* button : {leftBtn_, middleBtn_, rightBtn_}) {
        root->addSubview(button);
    }

    eventTable_ = new CalendarEventTable;
    eventTable_->setBackgroundColor(Qt::white);
    eventTable_->setRowHeight(CalendarEventCell::kHeight);
    eventTable_->setSeparatorStyle(TableView::SeparatorStyle::None);
    auto* topLine = new View(QRectF(0, 0, width, 1));
    topLine->setBackgroundColor(KQFlatSettings::calendarLine());
    eventTable_->setTableHeaderView(topLine);
    eventTable_->setDataSource(this);
    eventTable_->setDelegate(this);
    // The table and the recognizer below share one rule for when a drag may fold or unfold. If
    // they differed, the same finger movement could be judged in two ways.
    eventTable_->setPanWouldBegin([this](double dy) { return panWouldBegin(dy); });
    root->addSubview(eventTable_);

    pan_ = new PanGestureRecognizer(this);
    pan_->setShouldBegin([this] { return panWouldBegin(pan_->translationInView(view()).y()); });
    connect(pan_, &GestureRecognizer::action, this, &CalendarController::pan);
    eventTable_->addGestureRecognizer(pan_);
}

void CalendarController::layoutViews() {
    const double width = screenWidth();
    titleBackView_->setFrame(QRectF(0, 0, width, kHeaderHeight));
    leftBtn_->setFrame(QRectF(-5, 10, 60, 30));
    middleBtn_->setFrame(QRectF((width - 100) / 2, 10, 100, 30));
    rightBtn_->setFrame(QRectF(width - 60, 10, 80, 30));
    calenderTableview_->setFrame(QRectF(0, kMonthTop, width, kMonthPageHeight));
    // The strip has the same top as the month list, so once the selected week has been moved up to
    // kMonthTop the strip appears exactly over it.
    leftRightTableview_->setFrame(QRectF(0, kMonthTop, width, kStripHeight));
    leftRightTableview_->setNumberOfPages(kStripPages);
    eventTable_->setFrame(QRectF(0, kListDownTop, width, Screen::height() - 183));
}

// ---- Rows ------------------------------------------------------------------------------------

int CalendarController::numberOfRowsInSection(TableView* tableView, int) {
    if (tableView == calenderTableview_) {
        return int(curCalendarData_.size());
    }
    return int(curDateEventsData_.size());
}

TableViewCell* CalendarController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    const double width = screenWidth();
    if (tableView == calenderTableview_) {
        const MonthData& month = curCalendarData_.at(indexPath.row);
        // A new grid is made for the row, with the selection copied into it now. A grid already on
        // screen does not follow later changes of the selected day, which is why
        // reloadVisibleMonthRows() exists.
        auto* grid = new MonthView;
        grid->data = month;
        grid->setDelegate(this);
        grid->curSelY = curSelectedYear_;
        grid->curSelM = curSelectedMonth_;
        grid->curSelD = curSelectedDay_;
        auto* cell = new MonthCell(grid);
        grid->initView();
        grid->refreshUI_all();
        if (const auto store = reminders()) {
            store->getWhichDayHadEventsArrayY(month.year, month.month, grid, [grid](const QStringList& keys) {
                grid->setEventsDateArray(keys);
            });
        }
        // Kept outside the query's callback, so the selected day is marked even when there is no
        // store to ask.
        grid->updateCurSelBtn();
        return cell;
    }
    const CalendarEventData& event = curDateEventsData_.at(indexPath.row);
    const bool lastRow = indexPath.row == curDateEventsData_.size() - 1;
    // A blank entry stands for a day without reminders and gets a cell with no event view. Rows
    // are placed by index, so the last one is told apart here and the cell is informed.
    return new CalendarEventCell(event.isBlank() ? nullptr : new CalendarEventView(event, width), width,
                                 lastRow);
}

double CalendarController::heightForRowAtIndexPath(TableView* tableView, const IndexPath&) {
    return tableView == calenderTableview_ ? kMonthPageHeight : CalendarEventCell::kHeight;
}

// Taps on the month list's rows are ignored here; its days report through pressYFromMonthView().
void CalendarController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    if (tableView == eventTable_) {
        pressEventDetail(indexPath.row);
    }
}

View* CalendarController::makeStripPage(int page) {
    // The buffer is empty until the first fold, so a page can be asked for before it exists.
    if (page < 0 || page >= leftRightDataBuffer_.size()) {
        return nullptr;
    }
    const QList<CalendarCore::Day>& days = leftRightDataBuffer_.at(page);
    auto* strip = new LeftRightView;
    strip->dataArray = days;
    strip->setDelegate(this);
    strip->curSelY = curSelectedYear_;
    strip->curSelM = curSelectedMonth_;
    strip->curSelD = curSelectedDay_;
    auto* cell = new LeftRightCell(strip);
    strip->initView();
    strip->refreshUI_all();
    if (const auto store = reminders()) {
        // Entries 0 to 6 of a page are its weekday columns, entry 7 is its first day and entry 8
        // its last. The marks are queried for the year and month of that first day.
        store->getWhichDayHadEventsArrayY(days[7][0], days[7][1], strip,
                                          [strip](const QStringList& keys) { strip->setEventData(keys); });
    }
    strip->updateCurSelBtn();
    return cell;
}

// Rebuilds the rows on screen so that their grids take over the current selection and fresh event
// marks. Rows that come into view later are built from the current state anyway.
void CalendarController::reloadVisibleMonthRows(bool fade) {
    const QList<IndexPath> rows = calenderTableview_->indexPathsForVisibleRows();
    if (!rows.isEmpty()) {
        calenderTableview_->reloadRowsAtIndexPaths(rows, fade ? TableView::RowAnimation::Fade
                                                              : TableView::RowAnimation::None);
    }
}

// ---- The selected day and its reminders ------------------------------------------------------

void CalendarController::selectDay(qint64 year, qint64 month, qint64 day) {
    curSelectedYear_ = year;
    curSelectedMonth_ = month;
    curSelectedDay_ = day;
    updateEventTableY(year, month, day);
}

void CalendarController::updateEventTableY(qint64 year, qint64 month, qint64 day) {
    // Numbers the request so that a late answer cannot replace a newer one. If the 5th is asked
    // for as number 7 and the 6th as number 8, the answer to 7 finds listAsked_ at 8 and is
    // dropped, whichever arrives first. The number also rises when there is no store, which
    // outdates queries still under way.
    const quint64 asked = ++listAsked_;
    const auto store = reminders();
    if (!store) {
        listAnswered_ = asked;
        showEvents({});
        return;
    }
    store->getEventDatasBy(CalendarDaysView::dayKey(year, month, day), this,
                           [this, asked](const QList<CalendarEventData>& events) {
                               if (asked != listAsked_) {
                                   return; // a later day was asked for meanwhile
                               }
                               listAnswered_ = asked;
                               showEvents(events);
                           });
}

void CalendarController::showEvents(const QList<CalendarEventData>& events) {
    curDateEventsData_ = events;
    // The list keeps at least one row: an empty day gets a single blank entry. Code that reads
    // curDateEventsData_ must therefore test isBlank() and not take a row for a reminder.
    if (curDateEventsData_.isEmpty()) {
        CalendarEventData blank;
        blank.setBlank();
        curDateEventsData_.append(blank);
    }
    eventTable_->reloadData();
}

void CalendarController::setTitleMonth(qint64 year, qint64 month) {
    curY_ = year;
    curM_ = month;
    // Null while viewDidLoad() sets the first month, before the views are made.
    if (middleBtn_) {
        showTitle(year, month);
    }
}

void CalendarController::showTitle(qint64 year, qint64 month) {
    middleBtn_->setTitle(QString::asprintf("%lld年%lld月", year, month));
}

void CalendarController::pressYFromMonthView(int year, int month, int day, int lineNumber) {
    // The line within the month grid is needed later, when folding has to know how far to raise
    // the month list to leave this week visible.
    curSelectedLineNumber_ = lineNumber;
    selectDay(year, month, day);
}

void CalendarController::pressYFromLeftRightView(int year, int month, int day) {
    selectDay(year, month, day);
    // The month list lies behind the strip and its grids hold a copy of the old selection. Without
    // the reload, unfolding would show the previous day marked. The line number can stay, since
    // the strip page shows a single week.
    reloadVisibleMonthRows(false);
}

// ---- Actions -----------------------------------------------------------------------------------

void CalendarController::pressAddEvent() {
    DatePack pack;
    pack.y = curSelectedYear_;
    pack.m = curSelectedMonth_;
    pack.d = curSelectedDay_;
    pack.HH = 9;
    pack.mm = 0;
    auto* editor = new AddCalendarController;
    // The delegate and the day are handed over before the push, so both are in place when the
    // editor loads its view. A reminder saved there appears in the list through viewWillAppear().
    editor->setCalendarDelegate(this);
    editor->setForInitDatePack(pack);
    if (NavigationController* stack = navigationController()) {
        stack->setNavigationBarHidden(false);
        stack->pushViewController(editor, true);
    }
    ReportManager::r_clickClick_CalPage_Add();
}

void CalendarController::pressEventDetail(int row) {
    // The blank row of an empty day can be tapped like a reminder but has no details to open.
    if (row < 0 || row >= curDateEventsData_.size() || curDateEventsData_.at(row).isBlank()) {
        return;
    }
    auto* detail = new EventDetailControllerNew;
    detail->setTitle(QStringLiteral("事件详情"));
    detail->setCalendarData(curDateEventsData_.at(row));
    if (NavigationController* stack = navigationController()) {
        stack->setNavigationBarHidden(false);
        stack->pushViewController(detail, true);
    }
}

void CalendarController::pressToday() {
    const QDate now = today();
    // The selection changes before anything is reloaded, because grids and strip pages copy it
    // while they are being built.
    selectDay(now.year(), now.month(), now.day());
    setTitleMonth(now.year(), now.month());
    if (!leftRightTableview_->isHidden()) {
        const QList<int> pages = leftRightTableview_->visiblePages();
        // Today's page must be the sole visible one. If two pages show, as in the middle of a
        // swipe, the full repositioning below is done instead.
        const bool onTodaysPage =
            todayLeftRightPage_ && pages.size() == 1 && pages.first() == *todayLeftRightPage_;
        if (onTodaysPage) {
            if (auto* cell = qobject_cast<LeftRightCell*>(leftRightTableview_->pageView(pages.first()))) {
                // The strip is pressed by column, counted from 0, while the weekday number counts
                // from 1: weekday 3 is column 2. The month grid further down is pressed by day of
                // the month.
                cell->leftRightView()->pressBtnIndex(
                    CalendarCore::dayweakOfY(now.year(), now.month(), now.day()) - 1);
            }
            return;
        }
        calenderTableview_->scrollToRowAtIndexPath(IndexPath::forRow(todayRow_, 0),
                                                   TableView::ScrollPosition::Top, false);
        reloadVisibleMonthRows(false);
        // The page number must be set before it is dereferenced below. It is empty when no page of
        // the current strip contains today.
        if (!todayLeftRightPage_) {
            // Today lies outside the strip built so far: build it again around today.
            initLeftRightDataY(now.year(), now.month(), now.day());
        }
        leftRightTableview_->reloadData();
        leftRightTableview_->scrollToPage(*todayLeftRightPage_, false);
        // The line is worked out here because no grid reports a press on this path, and the month
        // list behind the strip has to be raised by the matching number of rows.
        curSelectedLineNumber_ = CalendarCore::countLineNumberOfY(now.year(), now.month(), now.day());
        setTop(calenderTableview_, kMonthTop - kRowHeight * double(curSelectedLineNumber_));
        return;
    }
    const QList<IndexPath> rows = calenderTableview_->indexPathsForVisibleRows();
    // When another month is showing, scrolling and reloading are enough, since the rebuilt grid
    // takes the new selection. When today's month is already on top, its existing grid is pressed
    // instead.
    if (rows.isEmpty() || rows.first().row != todayRow_) {
        calenderTableview_->scrollToRowAtIndexPath(IndexPath::forRow(todayRow_, 0),
                                                   TableView::ScrollPosition::Top, false);
        reloadVisibleMonthRows(false);
        return;
    }
    if (auto* cell = qobject_cast<MonthCell*>(calenderTableview_->cellForRowAtIndexPath(rows.first()))) {
        cell->monthview()->pressBtnIndex(now.day());
    }
}

// ---- Swipes ------------------------------------------------------------------------------------

void CalendarController::scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) {
    // A drag that ends without momentum brings no deceleration callback, so it is treated as
    // having come to rest right away.
    if (!willDecelerate) {
        scrollViewDidEndDecelerating(scrollView);
    }
}

void CalendarController::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    if (scrollView == calenderTableview_) {
        monthListCameToRest();
    } else if (scrollView == leftRightTableview_ && !leftRightTableview_->isHidden()) {
        stripCameToRest();
    }
}

void CalendarController::monthListCameToRest() {
    const QList<IndexPath> rows = calenderTableview_->indexPathsForVisibleRows();
    if (rows.isEmpty()) {
        return;
    }
    const MonthData& month = curCalendarData_.at(rows.first().row);
    if (month.year != curY_ || month.month != curM_) {
        setTitleMonth(month.year, month.month);
    }
    // There may be no cell for the row at this moment; the title is then updated but the selected
    // day stays as it was.
    auto* cell = qobject_cast<MonthCell*>(calenderTableview_->cellForRowAtIndexPath(rows.first()));
    if (!cell) {
        return;
    }
    // The grid reports the day it pressed, which selects it and lists its reminders.
    cell->monthview()->pressBtnIndex(curSelectedDay_);
}

void CalendarController::stripCameToRest() {
    const QList<int> pages = leftRightTableview_->visiblePages();
    if (pages.isEmpty()) {
        return;
    }
    const QList<CalendarCore::Day>& page = leftRightDataBuffer_.at(pages.first());
    const CalendarCore::Day first = page[7];
    // The title follows the page's first day. This changes the button's text alone and leaves
    // curY_ and curM_ untouched.
    showTitle(first[0], first[1]);
    if (pages.size() == 1) {
        // Keeps the weekday while swiping: with weekday 3 selected, column 2 of the new page is
        // pressed. If that column is outside the page's days, the page's first day is pressed
        // instead.
        qint64 column = CalendarCore::dayweakOfY(curSelectedYear_, curSelectedMonth_, curSelectedDay_) - 1;
        if (page[int(column)] == CalendarCore::outside) {
            column = CalendarCore::dayweakOfY(first[0], first[1], first[2]) - 1;
        }
        if (auto* cell = qobject_cast<LeftRightCell*>(leftRightTableview_->pageView(pages.first()))) {
            cell->leftRightView()->pressBtnIndex(column);
        }
    }
    // Brings the month list behind the strip to the same month, so that unfolding shows the month
    // the strip has reached. Skipped while two months are partly visible.
    const QList<IndexPath> rows = calenderTableview_->indexPathsForVisibleRows();
    if (rows.size() == 1) {
        const MonthData& shown = curCalendarData_.at(rows.first().row);
        if (shown.year != first[0] || shown.month != first[1]) {
            calenderTableview_->scrollToRowAtIndexPath(IndexPath::forRow(rowOfMonth(first[0], first[1]), 0),
                                                       TableView::ScrollPosition::Top, true);
        }
    }
    // Follows the new page's week, so that the month list is raised to the right row for the next
    // unfolding.
    curSelectedLineNumber_ = CalendarCore::countLineNumberOfY(first[0], first[1], first[2]);
    placeMonthListForSelectedWeek();
}

// ---- The strip ---------------------------------------------------------------------------------

void CalendarController::initLeftRightDataY(qint64 year, qint64 month, qint64 day) {
    const QDate now = today();
    const CalendarCore::Day todayDay{now.year(), now.month(), now.day()};
    // The pages are built outwards from the middle, which holds the given day's week. A page is
    // derived from its neighbour's boundary day, so the middle must come first and the two loops
    // must run away from it. The member buffer is replaced at the end, in one step.
    QList<QList<CalendarCore::Day>> pages(kStripPages);
    bool found = false;
    const auto note = [&](int index) {
        // Looks at the seven weekday columns and leaves out the boundary days in entries 7 and 8.
        // The first page found to hold today is kept.
        if (!found && pages[index].mid(0, 7).contains(todayDay)) {
            todayLeftRightPage_ = index;
            found = true;
        }
    };
    pages[kStripMiddle] = CalendarCore::count7daysY(year, month, day);
    note(kStripMiddle);
    for (int index = kStripMiddle; index < kStripPages - 1; ++index) {
        const CalendarCore::Day last = pages[index][8];
        const CalendarCore::Day next = CalendarCore::countNextNo1dayIsFromY(last[0], last[1], last[2]);
        pages[index + 1] = CalendarCore::count7daysY(next[0], next[1], next[2]);
        note(index + 1);
    }
    for (int index = kStripMiddle - 1; index >= 0; --index) {
        const CalendarCore::Day first = pages[index + 1][7];
        const CalendarCore::Day before = CalendarCore::countBeforeNo1dayIsFromY(first[0], first[1], first[2]);
        pages[index] = CalendarCore::count7daysY(before[0], before[1], before[2]);
        note(index);
    }
    if (!found) {
        // Clears a page number left from an earlier strip, which would point at a different week
        // in this one.
        todayLeftRightPage_.reset();
    }
    leftRightDataBuffer_ = pages;
}

// ---- Folding -----------------------------------------------------------------------------------

void CalendarController::setTop(View* view, double top) {
    QRectF frame = view->frame();
    // moveTop() shifts the rectangle and keeps its height; QRectF::setTop() would move the top
    // edge alone and so resize the view.
    frame.moveTop(top);
    view->setFrame(frame);
}

void CalendarController::placeMonthListForSelectedWeek() {
    setTop(calenderTableview_, kMonthTop - kRowHeight * double(curSelectedLineNumber_));
}

// While the list is down, a drag in either direction may move it. Once it is up, an upward drag is
// left to the list's own scrolling, and a downward one unfolds the month only if the list is
// already scrolled to its top.
bool CalendarController::panWouldBegin(double dy) const {
    if (!eventTableViewIsUp_) {
        return true;
    }
    if (dy < 0) {
        return false;
    }
    if (dy > 0) {
        return eventTable_->contentOffset().y() <= 0;
    }
    return true;
}

void CalendarController::pan() {
    const GestureRecognizer::State state = pan_->state();
    const double dy = pan_->translationInView(view()).y();
    // Resetting the translation makes dy the step since the previous call and not the distance
    // since the drag began. The sums below add it to the current frames, so without the reset
    // earlier movement would be counted again.
    pan_->setTranslation(QPointF(), view());
    if (state == GestureRecognizer::State::Began || state == GestureRecognizer::State::Changed) {
        if (dy > 0) {
            // The month grid must be visible as soon as it starts to slide back down, and the
            // strip lies over it.
            leftRightTableview_->setHidden(true);
        }
        const double b = std::trunc(eventTable_->frame().top() + dy);
        const double listTop = std::clamp(b, kListUpTop, kListDownTop);
        setTop(eventTable_, listTop);
        const double weekTop = kMonthTop - kRowHeight * double(curSelectedLineNumber_);
        const double monthTop = calenderTableview_->frame().top();
        // Strictly between the two stops, so neither division below can be by zero.
        if (b > kListUpTop && b < kListDownTop) {
            if (dy < 0) {
                // Moves the month list in proportion to the way left, so both reach their stops
                // together. With 100 points left for the month and 200 for the list, a step of -10
                // moves the month by -5. The downward case works the same way towards kMonthTop,
                // where both differences are negative and the ratio is positive.
                setTop(calenderTableview_, monthTop + dy * (monthTop - weekTop) / (listTop - kListUpTop));
            } else if (dy > 0) {
                setTop(calenderTableview_, monthTop + dy * (monthTop - kMonthTop) / (listTop - kListDownTop));
            }
        } else if (b <= kListUpTop) {
            setTop(calenderTableview_, weekTop);
        } else {
            setTop(calenderTableview_, kMonthTop);
        }
    } else if (state == GestureRecognizer::State::Ended) {
        // directY_ still holds the previous step here, as it is updated at the end of the method.
        // The last direction of the finger decides, not the distance covered. Steps are cut to
        // whole points, so a last step of 0.6 counts as 0 and folds.
        if (directY_ <= 0) {
            foldToWeek();
        } else {
            unfoldToMonth();
        }
    }
    directY_ = int(std::trunc(dy));
}

void CalendarController::foldToWeek() {
    Animator::animate(
        kFoldSeconds,
        [this] {
            placeMonthListForSelectedWeek();
            setTop(eventTable_, kListUpTop);
        },
        guarded(this, [this](bool) {
            // The strip is built around the day selected when the animation ends, then moved to
            // its middle page and reloaded while still hidden, so that an older week does not show
            // first.
            initLeftRightDataY(curSelectedYear_, curSelectedMonth_, curSelectedDay_);
            leftRightTableview_->scrollToPage(kStripMiddle, false);
            leftRightTableview_->reloadData();
            leftRightTableview_->setHidden(false);
            // Set when the animation has finished; until then panWouldBegin() applies the rule for
            // the lowered list.
            eventTableViewIsUp_ = true;
        }));
}

// The strip needs no hiding here: unfolding follows a downward step, and pan() has already hidden
// it on that step.
void CalendarController::unfoldToMonth() {
    Animator::animate(
        kFoldSeconds,
        [this] {
            setTop(calenderTableview_, kMonthTop);
            setTop(eventTable_, kListDownTop);
        },
        guarded(this, [this](bool) { eventTableViewIsUp_ = false; }));
}
