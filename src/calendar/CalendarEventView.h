#pragma once

#include "calendar/CalendarEventData.h"
#include "platform/ui/View.h"

class Label;

// One reminder as a row of the calendar's day list: the time of day, the customer and the
// event text in a small framed box at the right, as wide as its text needs.
class CalendarEventView : public View {
    Q_OBJECT
public:
    explicit CalendarEventView(const CalendarEventData& data, double width);

    const CalendarEventData& data() const { return data_; }
    Label* leftlabel() const { return leftlabel_; }
    Label* middleLabel() const { return middleLabel_; }
    Label* rightlabel() const { return rightlabel_; }

    // The "HH:mm" part of a "yyyy-MM-dd HH:mm" text; empty when it has no blank.
    static QString timeOfDay(const QString& time);

private:
    void fitTag(double width);

    CalendarEventData data_;
    Label* leftlabel_;
    Label* middleLabel_;
    Label* rightlabel_;
};
