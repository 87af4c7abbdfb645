/*
 * Computes weekdays, neighbouring days, grid rows, weeks and weekends with integer arithmetic
 * alone. Grid row, week and weekend all start from dayweakOfY, while daysOfY decides when a step
 * forward crosses into the next month. Days passed in are taken as real dates and are not checked.
 * Results are plain triples or pairs, so one answer can feed the next call.
 */
#include "calendar/CalendarCore.h"

const QList<qint64>& CalendarCore::commonYearDays() {
    static const QList<qint64> days{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days;
}

const QList<qint64>& CalendarCore::leapYearDays() {
    static const QList<qint64> days{0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days;
}

bool CalendarCore::isLeapYear(qint64 year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

qint64 CalendarCore::daysOfY(qint64 year, qint64 month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    return (isLeapYear(year) ? leapYearDays() : commonYearDays()).at(month);
}

qint64 CalendarCore::dayweakOfY(qint64 year, qint64 month, qint64 day) {
    // The year has to go back before it is split: January 2000 is handed on as month 13 of century
    // 19, year 99. February then ends the counted year, so the leap day needs no case of its own.
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    return wOfc(year / 100, year % 100, month, day);
}

qint64 CalendarCore::wOfc(qint64 century, qint64 yearOfCentury, qint64 month, qint64 day) {
    const qint64 w =
        yearOfCentury + yearOfCentury / 4 + century / 4 - 2 * century + (26 * month + 26) / 10 + day - 1;
    // The century term can make w negative and % keeps the sign, hence the added 7. For 2000-03-01
    // w is -25, which gives -4 and then 3, a Wednesday. A remainder of 0 is Sunday.
    const qint64 r = ((w % 7) + 7) % 7;
    return r == 0 ? 7 : r;
}

qint64 CalendarCore::countLineOfNumberChineseVersion(qint64 numberOfDays, qint64 firstDayOfWeek) {
    switch (numberOfDays) {
    case 28:
        return firstDayOfWeek == 1 ? 4 : 5;
    case 29:
        return 5;
    case 30:
        return firstDayOfWeek == 7 ? 6 : 5;
    case 31:
        return firstDayOfWeek == 6 || firstDayOfWeek == 7 ? 6 : 5;
    default:
        return 0;
    }
}

qint64 CalendarCore::countLineOfNumber(qint64 numberOfDays, qint64 firstDayOfWeek) {
    if (numberOfDays < 28 || numberOfDays > 31 || firstDayOfWeek < 1 || firstDayOfWeek > 7) {
        return 0;
    }
    const qint64 daysBeforeFirst = firstDayOfWeek % 7; // a Sunday opens the row
    return (daysBeforeFirst + numberOfDays + 6) / 7;
}

qint64 CalendarCore::countLineNumberOfY(qint64 year, qint64 month, qint64 day) {
    // July 2015 starts on a Wednesday (3), so Sunday the 5th gives 6 / 7 = row 0 and Monday the
    // 6th gives 7 / 7 = row 1.
    return (day + dayweakOfY(year, month, 1) - 2) / 7;
}

CalendarCore::Day CalendarCore::countNextNo1dayIsFromY(qint64 year, qint64 month, qint64 day) {
    const qint64 length = daysOfY(year, month);
    if (day < length) {
        return {year, month, day + 1};
    }
    return dayInOrAfterMonth(year, month, day + 1);
}

CalendarCore::Day CalendarCore::countBeforeNo1dayIsFromY(qint64 year, qint64 month, qint64 day) {
    if (day > 1) {
        return {year, month, day - 1};
    }
    if (month == 1) {
        return {year - 1, 12, 31};
    }
    return {year, month - 1, daysOfY(year, month - 1)};
}

CalendarCore::Day CalendarCore::countBeforeXdayIsFromY(qint64 year, qint64 month, qint64 day, qint64 count) {
    Day date{year, month, day};
    for (qint64 step = 0; step < count; ++step) {
        date = countBeforeNo1dayIsFromY(date[0], date[1], date[2]);
    }
    return date;
}

CalendarCore::Day CalendarCore::countNextXdayIsFromY(qint64 year, qint64 month, qint64 day, qint64 count) {
    Day date{year, month, day};
    for (qint64 step = 0; step < count; ++step) {
        date = countNextNo1dayIsFromY(date[0], date[1], date[2]);
    }
    return date;
}

// The offset counts January as 0, so the month number itself already points at the month after,
// and month - 2 at the one before.
CalendarCore::Month CalendarCore::countAfterMonthY(qint64 year, qint64 month) { return monthAt(year, month); }

CalendarCore::Month CalendarCore::countBefMonthY(qint64 year, qint64 month) { return monthAt(year, month - 2); }

// The month `monthOffset` months after January of `year`, counting January as 0.
CalendarCore::Month CalendarCore::monthAt(qint64 year, qint64 monthOffset) {
    // Integer division truncates toward zero, so negative offsets are rounded down by hand: -1,
    // the month before January, gives a yearStep of -1 and month -1 + 12 + 1 = 12.
    const qint64 yearStep = monthOffset >= 0 ? monthOffset / 12 : -((11 - monthOffset) / 12);
    return {year + yearStep, monthOffset - 12 * yearStep + 1};
}

QList<CalendarCore::Day> CalendarCore::count7daysY(qint64 year, qint64 month, qint64 day) {
    QList<Day> week(9, outside);
    const qint64 weekday = dayweakOfY(year, month, day);
    const qsizetype own = weekday - 1;
    week[own] = {year, month, day};

    qsizetype first = 0;
    for (qsizetype i = own - 1; i >= 0; --i) {
        const Day& later = week[i + 1];
        const Day earlier = countBeforeNo1dayIsFromY(later[0], later[1], later[2]);
        // The walk goes day by day, so a changed month number is enough to find the edge, and
        // slots beyond it stay `outside`. For Wednesday 2015-07-01, June 30 ends the walk with
        // first = 2.
        if (earlier[1] != month) {
            first = i + 1;
            break;
        }
        week[i] = earlier;
    }
    qsizetype last = 6;
    for (qsizetype i = own + 1; i <= 6; ++i) {
        const Day& earlier = week[i - 1];
        const Day later = countNextNo1dayIsFromY(earlier[0], earlier[1], earlier[2]);
        if (later[1] != month) {
            last = i - 1;
            break;
        }
        week[i] = later;
    }
    week[7] = week[first];
    week[8] = week[last];
    return week;
}

CalendarCore::Weekend CalendarCore::lastWeekendOfY(qint64 year, qint64 month, qint64 day) {
    const qint64 weekday = dayweakOfY(year, month, day);
    const qint64 saturday = day + 6 - weekday;
    const qint64 sunday = day + 7 - weekday;
    Weekend weekend{dayInOrAfterMonth(year, month, saturday), dayInOrAfterMonth(year, month, sunday)};
    // For a real date this happens just when the 1st is a Sunday, making saturday 0: 2015-02-01
    // gives January 31.
    if (saturday < 1) {
        weekend.saturday = countBeforeNo1dayIsFromY(year, month, 1);
    }
    return weekend;
}

// Day numbers past the month's end count on into the following month.
CalendarCore::Day CalendarCore::dayInOrAfterMonth(qint64 year, qint64 month, qint64 day) {
    const qint64 length = daysOfY(year, month);
    if (day <= length) {
        return {year, month, day};
    }
    if (month == 12) {
        return {year + 1, 1, day - length};
    }
    return {year, month + 1, day - length};
}
