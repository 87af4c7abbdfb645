#pragma once

#include "calendar/CalendarCore.h"
#include "calendar/CalendarDelegate.h"
#include "calendar/CalendarEventData.h"
#include "calendar/MonthData.h"
#include "kit/base/KQViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>
#include <optional>

class Button;
class CalendarEventTable;
class CalendarQueueDB;
class DayStripView;
class PanGestureRecognizer;
class TableView;

// The salesperson's reminder calendar, "日历". Under a header with "今天", the shown month and
// the add button, a vertically paged list of month grids (one month a page, the current month
// at row 600 of about 1,200), and below it the selected day's reminders. Dragging the list up
// folds the calendar into a one-week strip above it (the week layout); dragging it down
// unfolds the month again. A tapped reminder opens its detail; the add button opens the
// editor on the selected day. The reminders are read again each time the screen shows.
class CalendarController : public KQViewController,
                           public CalendarDelegate,
                           public TableViewDataSource,
                           public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kTodayRow = 600;
    static constexpr int kStripPages = 100;
    static constexpr int kStripMiddle = 50;
    static constexpr double kMonthTop = 80;
    static constexpr double kListDownTop = 380;
    static constexpr double kListUpTop = 130;

    explicit CalendarController(QObject* parent = nullptr);

    void pressYFromMonthView(int year, int month, int day, int lineNumber) override;
    void pressYFromLeftRightView(int year, int month, int day) override;
    // The screen reads the store again when it shows, so it needs no word from the editors.
    void addEventNotify() override {}
    void deleteEventNotify() override {}

    void pressToday();
    void pressAddEvent();
    void pressEventDetail(int row);

    qint64 curSelectedYear() const { return curSelectedYear_; }
    qint64 curSelectedMonth() const { return curSelectedMonth_; }
    qint64 curSelectedDay() const { return curSelectedDay_; }
    qint64 curSelectedLineNumber() const { return curSelectedLineNumber_; }
    qint64 curY() const { return curY_; }
    qint64 curM() const { return curM_; }
    const QList<MonthData>& curCalendarData() const { return curCalendarData_; }
    int todayRow() const { return todayRow_; }
    const QList<QList<CalendarCore::Day>>& leftRightDataBuffer() const { return leftRightDataBuffer_; }
    std::optional<int> todayLeftRightPage() const { return todayLeftRightPage_; }
    const QList<CalendarEventData>& curDateEventsData() const { return curDateEventsData_; }
    // True once the day list shows what the store answered for the selected day.
    bool isEventListCurrent() const { return listAnswered_ == listAsked_; }
    bool eventTableViewIsUp() const { return eventTableViewIsUp_; }

    Button* leftBtn() const { return leftBtn_; }
    Button* middleBtn() const { return middleBtn_; }
    Button* rightBtn() const { return rightBtn_; }
    TableView* calenderTableview() const { return calenderTableview_; }
    DayStripView* leftRightTableview() const { return leftRightTableview_; }
    CalendarEventTable* eventTable() const { return eventTable_; }
    // The month row of (year, month) in the month list.
    int rowOfMonth(qint64 year, qint64 month) const;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initData();
    void makeViews();
    void layoutViews();
    void initLeftRightDataY(qint64 year, qint64 month, qint64 day);
    View* makeStripPage(int page);
    void updateEventTableY(qint64 year, qint64 month, qint64 day);
    void showEvents(const QList<CalendarEventData>& events);
    void selectDay(qint64 year, qint64 month, qint64 day);
    void setTitleMonth(qint64 year, qint64 month);
    void showTitle(qint64 year, qint64 month);
    void reloadVisibleMonthRows(bool fade);
    void monthListCameToRest();
    void stripCameToRest();
    void setTop(View* view, double top);
    void placeMonthListForSelectedWeek();

    bool panWouldBegin(double dy) const;
    void pan();
    void foldToWeek();
    void unfoldToMonth();

    static std::shared_ptr<CalendarQueueDB> reminders();

    qint64 curSelectedYear_ = 0;
    qint64 curSelectedMonth_ = 0;
    qint64 curSelectedDay_ = 0;
    qint64 curSelectedLineNumber_ = 0;
    qint64 curY_ = 0;
    qint64 curM_ = 0;
    QList<MonthData> curCalendarData_;
    int todayRow_ = kTodayRow;
    QList<QList<CalendarCore::Day>> leftRightDataBuffer_;
    std::optional<int> todayLeftRightPage_;
    QList<CalendarEventData> curDateEventsData_;
    quint64 listAsked_ = 0;
    quint64 listAnswered_ = 0;
    int directY_ = 0;
    bool eventTableViewIsUp_ = false;

    Button* leftBtn_ = nullptr;
    Button* middleBtn_ = nullptr;
    Button* rightBtn_ = nullptr;
    View* titleBackView_ = nullptr;
    TableView* calenderTableview_ = nullptr;
    DayStripView* leftRightTableview_ = nullptr;
    CalendarEventTable* eventTable_ = nullptr;
    PanGestureRecognizer* pan_ = nullptr;
};
