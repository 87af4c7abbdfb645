#pragma once

#include "calendar/CalendarDaysView.h"
#include "calendar/MonthData.h"

#include <QList>
#include <QStringList>

class Button;
class ImageView;

// One month as a grid of seven columns, Monday first, one row of 50 points per week: a button
// per day (today's number in red), a dot under each day that holds reminders, a line over each
// row that covers only the columns holding days of the month.
//
// Built in steps: set the fields and the delegate, then initView, refreshUI_all and
// updateCurSelBtn. A press reports the year, month, day and the row the day lies in.
class MonthView : public CalendarDaysView {
    Q_OBJECT
public:
    MonthView();

    MonthData data;
    QStringList eventsDateArray; // day keys of the month's reminders, repeats allowed

    void initView();
    void refreshUI_all();
    // Shows the dots of a day-key list that arrived after the layout.
    void setEventsDateArray(const QStringList& keys);

    // Presses `day`, lowered to the month's last day when larger; answers the day pressed.
    qint64 pressBtnIndex(qint64 day);
    void pressBtn(Button* button) override;

    const QList<Button*>& days() const { return days_; }
    const QList<ImageView*>& dots() const { return dots_; }
    const QList<View*>& lines() const { return lines_; }

private:
    void refreshUI_lines();
    void refreshUI_days();
    void refreshUI_dots();
    void refreshUI_self();
    double width() const;

    QList<Button*> days_;
    QList<ImageView*> dots_;
    QList<View*> lines_;
};
