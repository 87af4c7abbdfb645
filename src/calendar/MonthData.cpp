#include "calendar/MonthData.h"

#include "calendar/CalendarCore.h"

MonthData MonthData::ofY(qint64 year, qint64 month) {
    MonthData data;
    data.year = year;
    data.month = month;
    data.numberOfDays = CalendarCore::daysOfY(year, month);
    data.firstDayOfWeek = CalendarCore::dayweakOfY(year, month, 1);
    data.lastDayOfWeek = CalendarCore::dayweakOfY(year, month, data.numberOfDays);
    data.numberOfLine = CalendarCore::countLineOfNumberChineseVersion(data.numberOfDays, data.firstDayOfWeek);
    return data;
}

QString MonthData::description() const {
    return QStringLiteral("%1, %2, %3, %4, %5")
        .arg(year)
        .arg(month)
        .arg(numberOfDays)
        .arg(firstDayOfWeek)
        .arg(numberOfLine);
}
