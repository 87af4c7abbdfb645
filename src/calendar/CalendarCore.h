#pragma once

#include <QList>

#include <array>

// The calendar's own Gregorian date arithmetic on plain integers: weekdays run from
// 1 = Monday to 7 = Sunday and weeks begin on Monday. Stateless; every operation is a handful
// of integer steps, so a hundred years of month layouts cost next to nothing.
class CalendarCore {
public:
    // [year, month, day]; `outside` stands for a day that lies outside the month in question.
    using Day = std::array<qint64, 3>;
    static constexpr Day outside{-1, -1, -1};
    // [year, month].
    using Month = std::array<qint64, 2>;

    // Month lengths indexed by month, entry 0 being 0.
    static const QList<qint64>& commonYearDays();
    static const QList<qint64>& leapYearDays();

    static bool isLeapYear(qint64 year);
    static qint64 daysOfY(qint64 year, qint64 month); // 0 for a month outside 1-12

    static qint64 dayweakOfY(qint64 year, qint64 month, qint64 day);
    // Zeller's congruence: century, year of the century, month 3-14 (January and February
    // counting as 13 and 14 of the year before), day.
    static qint64 wOfc(qint64 century, qint64 yearOfCentury, qint64 month, qint64 day);

    // Rows of a Monday-first month grid; 0 for a month length outside 28-31.
    static qint64 countLineOfNumberChineseVersion(qint64 numberOfDays, qint64 firstDayOfWeek);
    // Rows of a Sunday-first month grid; 0 for a month length outside 28-31 or a weekday
    // outside 1-7.
    static qint64 countLineOfNumber(qint64 numberOfDays, qint64 firstDayOfWeek);
    // Zero-based row of the day in its month's grid.
    static qint64 countLineNumberOfY(qint64 year, qint64 month, qint64 day);

    static Day countNextNo1dayIsFromY(qint64 year, qint64 month, qint64 day);
    static Day countBeforeNo1dayIsFromY(qint64 year, qint64 month, qint64 day);
    // The day `count` days earlier; a count of 0 or less answers the day itself.
    static Day countBeforeXdayIsFromY(qint64 year, qint64 month, qint64 day, qint64 count);
    // The day `count` days later; a count of 0 or less answers the day itself.
    static Day countNextXdayIsFromY(qint64 year, qint64 month, qint64 day, qint64 count);

    // The month after and the month before; a month outside 1-12 counts on from the year's
    // months (month 13 is January of the following year).
    static Month countAfterMonthY(qint64 year, qint64 month);
    static Month countBefMonthY(qint64 year, qint64 month);

    // The week (Monday to Sunday) holding the day, as 9 entries: 0-6 the days of the week,
    // `outside` where they leave the day's month; 7 and 8 the first and last of them that lie
    // in the month.
    static QList<Day> count7daysY(qint64 year, qint64 month, qint64 day);
    // The older entry to the same week builder, kept for callers of that name.
    static QList<Day> count7daysYOld(qint64 year, qint64 month, qint64 day) { return count7daysY(year, month, day); }

    // The Saturday and Sunday of the day's week (on a Sunday, the day before and the day).
    struct Weekend {
        Day saturday;
        Day sunday;
    };
    static Weekend lastWeekendOfY(qint64 year, qint64 month, qint64 day);

private:
    static Month monthAt(qint64 year, qint64 monthOffset);
    static Day dayInOrAfterMonth(qint64 year, qint64 month, qint64 day);
};
