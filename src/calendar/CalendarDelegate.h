#pragma once

// What the month grids, the day strip and the reminder screens tell the calendar screen.
class CalendarDelegate {
public:
    virtual ~CalendarDelegate() = default;

    // A day of a month grid was pressed; `lineNumber` is its row in the grid, 0 for the first.
    virtual void pressYFromMonthView(int year, int month, int day, int lineNumber) = 0;
    // A day of a strip page was pressed.
    virtual void pressYFromLeftRightView(int year, int month, int day) = 0;
    virtual void addEventNotify() = 0;
    virtual void deleteEventNotify() = 0;
};
