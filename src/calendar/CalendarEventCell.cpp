/*
 * Builds one row of the day's reminder list when constructed: either the given event view or, when
 * that is null, a centred "无事件" label, with a separator line along the bottom in both cases.
 */
#include "calendar/CalendarEventCell.h"

#include "calendar/CalendarEventView.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kSeparatorInset = 15;

} // namespace

CalendarEventCell::CalendarEventCell(CalendarEventView* view, double width, bool lastRow)
    : TableViewCell(Style::Subtitle, QStringLiteral("event_cell")), view_(view) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    if (view_) {
        contentView()->addSubview(view_);
    } else {
        emptyLabel_ = new Label(QRectF(0, 0, width, 45));
        emptyLabel_->setTextAlignment(Qt::AlignCenter);
        emptyLabel_->setFont(KQFlatSettings::calendarEventFont());
        emptyLabel_->setTextColor(KQFlatSettings::calendarEmptyDayText());
        emptyLabel_->setText(QStringLiteral("无事件"));
        contentView()->addSubview(emptyLabel_);
    }
    // The last row's line runs the full width to close the list; at width 320 other rows get a
    // line from x = 15, 305 long.
    const double inset = lastRow ? 0 : kSeparatorInset;
    auto* separator = new View(QRectF(inset, kHeight - 1, width - inset, 1));
    separator->setBackgroundColor(KQFlatSettings::calendarLine());
    contentView()->addSubview(separator);
}
