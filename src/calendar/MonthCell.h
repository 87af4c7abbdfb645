#pragma once

#include "platform/ui/TableViewCell.h"

class MonthView;

// A row of the calendar's month list: it holds one month grid and does nothing else.
class MonthCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MonthCell(MonthView* monthview);

    MonthView* monthview() const { return monthview_; }

private:
    MonthView* monthview_;
};
