#include "calendar/CalendarEventTable.h"

#include "platform/ui/PanGestureRecognizer.h"

CalendarEventTable::CalendarEventTable(const QRectF& frame) : TableView(Style::Plain, frame) {}

bool CalendarEventTable::shouldBeginDrag() const {
    if (panWouldBegin_ && panWouldBegin_(panGestureRecognizer()->translationInView(this).y())) {
        return false;
    }
    return TableView::shouldBeginDrag();
}
