#pragma once

#include <QString>

// The layout of one month of the calendar's month grids.
class MonthData {
public:
    qint64 year = 0;
    qint64 month = 0; // 1-12
    qint64 numberOfDays = 0;
    qint64 firstDayOfWeek = 0; // weekday of day 1, 1 = Monday
    qint64 lastDayOfWeek = 0;  // weekday of the last day
    qint64 numberOfLine = 0;   // rows of the Monday-first grid

    static MonthData ofY(qint64 year, qint64 month);

    QString description() const;
};
