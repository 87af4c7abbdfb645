#pragma once

#include "platform/ui/TableView.h"

#include <functional>

// The calendar's day list. Its own scrolling gives way whenever the calendar's pan on it
// would begin for the drag: that pan moves the list between the month and the week layout,
// and the list scrolls only the drags the pan leaves alone.
class CalendarEventTable : public TableView {
    Q_OBJECT
public:
    // Asked with the drag's vertical movement so far.
    using PanWouldBegin = std::function<bool(double dy)>;

    explicit CalendarEventTable(const QRectF& frame = QRectF());

    void setPanWouldBegin(PanWouldBegin wouldBegin) { panWouldBegin_ = std::move(wouldBegin); }

protected:
    bool shouldBeginDrag() const override;

private:
    PanWouldBegin panWouldBegin_;
};
