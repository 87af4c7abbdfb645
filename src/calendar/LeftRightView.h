#pragma once

#include "calendar/CalendarCore.h"
#include "calendar/CalendarDaysView.h"

#include <QList>
#include <QStringList>

class Button;
class ImageView;

// One page of the day strip: the days of one week that lie in one month, in the grid's seven
// columns; the week's days of the other month are blank places that take no press. 50 points
// high and white.
//
// `dataArray` is the page as CalendarCore::count7daysY gives it: Monday to Sunday, then the
// page's first and last day inside its month; entry 7 names the page's month.
class LeftRightView : public CalendarDaysView {
    Q_OBJECT
public:
    LeftRightView();

    QList<CalendarCore::Day> dataArray;
    QStringList eventData; // day keys of the page month's reminders

    void initView();
    void refreshUI_all();
    void setEventData(const QStringList& keys);

    // Presses the button of column 0-6 (Monday first); answers 1.
    qint64 pressBtnIndex(qint64 column);
    void pressBtn(Button* button) override;

    const QList<Button*>& btnArray() const { return btnArray_; }
    const QList<ImageView*>& dotsArray() const { return dotsArray_; }

private:
    void refreshUI_self();
    void refreshUI_btns();
    void refreshUI_dots();
    CalendarCore::Day pageMonthDay() const;

    QList<Button*> btnArray_;
    QList<ImageView*> dotsArray_;
};
