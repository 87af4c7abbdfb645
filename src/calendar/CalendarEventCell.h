#pragma once

#include "platform/ui/TableViewCell.h"

class CalendarEventView;
class Label;

// A row of the calendar's day list: a reminder's view, or the line "无事件" for a day without
// reminders; each with a separator near its bottom, indented unless it is the last row.
class CalendarEventCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 50;

    // The row of a reminder (`view`), or of the empty day (null).
    CalendarEventCell(CalendarEventView* view, double width, bool lastRow);

    CalendarEventView* view() const { return view_; }
    Label* emptyLabel() const { return emptyLabel_; }

private:
    CalendarEventView* view_;
    Label* emptyLabel_ = nullptr;
};
