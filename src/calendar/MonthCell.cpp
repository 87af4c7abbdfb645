#include "calendar/MonthCell.h"

#include "calendar/MonthView.h"

MonthCell::MonthCell(MonthView* monthview)
    : TableViewCell(Style::Default, QStringLiteral("month_cell")), monthview_(monthview) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    contentView()->addSubview(monthview_);
}
