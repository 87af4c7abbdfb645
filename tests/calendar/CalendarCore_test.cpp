/*
 * Checks the date arithmetic behind the calendar against QDate and against examples worked by
 * hand. Two loops walk a century by day and by month and hand each date to a test's lambda, which
 * compares the CalendarCore result with one computed independently. Tables of cases cover what the
 * loops cannot reach, such as invalid months, century years and counts of zero or less. Weekdays
 * run from 1 for Monday to 7 for Sunday throughout, as in QDate.
 */
#include "calendar/CalendarCore.h"
#include "calendar/MonthData.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using Day = CalendarCore::Day;

// Puts a QDate in the order CalendarCore uses: year at index 0, month at 1, day at 2.
Day dayOf(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

// Every day from 1976 to 2075, the span the calendar screen can show.
template <typename Check> void forEveryDay(Check check) {
    // Both ends are included, which makes 36525 days. An ASSERT inside a check leaves only that
    // call of the lambda, so the loop goes on to the next date after a failure.
    for (QDate date(1976, 1, 1); date <= QDate(2075, 12, 31); date = date.addDays(1)) {
        check(date);
    }
}

// Day 1 of every month of the same span.
template <typename Check> void forEveryMonth(Check check) {
    // Starting from day 1 keeps each step on day 1, since no month is too short for it.
    for (QDate first(1976, 1, 1); first <= QDate(2075, 12, 1); first = first.addMonths(1)) {
        check(first);
    }
}

// Used in failure messages, so that a failing loop names its date.
std::string text(const Day& day) {
    return std::to_string(day[0]) + "-" + std::to_string(day[1]) + "-" + std::to_string(day[2]);
}

// The neighbour checks cross each month and year end in the span, including 29 February in leap
// years, without listing them.
TEST(CalendarCoreTest, WeekdayMonthLengthAndNeighboursAgreeWithQDateOnEveryDayOfACentury) {
    forEveryDay([](const QDate& date) {
        const int y = date.year(), m = date.month(), d = date.day();
        ASSERT_EQ(CalendarCore::dayweakOfY(y, m, d), date.dayOfWeek()) << text(dayOf(date));
        ASSERT_EQ(CalendarCore::daysOfY(y, m), date.daysInMonth()) << text(dayOf(date));
        ASSERT_EQ(CalendarCore::countNextNo1dayIsFromY(y, m, d), dayOf(date.addDays(1))) << text(dayOf(date));
        ASSERT_EQ(CalendarCore::countBeforeNo1dayIsFromY(y, m, d), dayOf(date.addDays(-1)))
            << text(dayOf(date));
    });
}

// Fixed answers that do not depend on QDate: a leap day, the first day of a century year, a
// midweek day and a Sunday, which must give 7 and not 0.
TEST(CalendarCoreTest, WeekdaysOfTheWorkedExamples) {
    EXPECT_EQ(CalendarCore::dayweakOfY(2012, 2, 29), 3);
    EXPECT_EQ(CalendarCore::dayweakOfY(2000, 1, 1), 6);
    EXPECT_EQ(CalendarCore::dayweakOfY(2014, 7, 2), 3);
    EXPECT_EQ(CalendarCore::dayweakOfY(2026, 3, 1), 7);
}

TEST(CalendarCoreTest, LeapYears) {
    // The daily loop meets only one century year, 2000, which is a leap year. 1900 and 2100 are
    // added because they divide by 100 but not by 400 and so have no 29 February.
    for (const int year : {1900, 1976, 2000, 2023, 2024, 2100, 2400}) {
        EXPECT_EQ(CalendarCore::isLeapYear(year), QDate::isLeapYear(year)) << year;
    }
    EXPECT_TRUE(CalendarCore::isLeapYear(2000));
    EXPECT_TRUE(CalendarCore::isLeapYear(2024));
    EXPECT_FALSE(CalendarCore::isLeapYear(1900));
    EXPECT_FALSE(CalendarCore::isLeapYear(2100));
    EXPECT_EQ(CalendarCore::daysOfY(2024, 2), 29);
    EXPECT_EQ(CalendarCore::daysOfY(2100, 2), 28);
    // The tables are indexed by the month number itself: 13 entries cover the indexes 0 to 12, and
    // at(2) is February.
    EXPECT_EQ(CalendarCore::commonYearDays().size(), 13);
    EXPECT_EQ(CalendarCore::leapYearDays().at(2), 29);
}

// Months 0 and 13 give zero days, not those of a neighbouring year. The month-stepping functions
// tested further down do carry such numbers over.
TEST(CalendarCoreTest, AMonthOutsideTheYearHasNoDays) {
    EXPECT_EQ(CalendarCore::daysOfY(2024, 0), 0);
    EXPECT_EQ(CalendarCore::daysOfY(2024, 13), 0);
}

// The rows a Monday-first grid needs: the weeks that (F - 1) leading blanks and N days start.
TEST(CalendarCoreTest, GridRowsForEveryMonthShape) {
    for (qint64 days = 28; days <= 31; ++days) {
        for (qint64 firstDay = 1; firstDay <= 7; ++firstDay) {
            // Adding 6 before the division rounds up. 31 days from a Saturday give (5 + 31 + 6) /
            // 7 = 6 rows, while 30 days give 41 / 7 = 5.
            EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(days, firstDay),
                      (firstDay - 1 + days + 6) / 7)
                << days << " days from weekday " << firstDay;
        }
    }
    EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(28, 1), 4);
    EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(31, 6), 6);
    EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(31, 7), 6);
    EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(30, 7), 6);
    EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(30, 6), 5);
    // A length outside 28 to 31 gives zero rows.
    EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(27, 1), 0);
    EXPECT_EQ(CalendarCore::countLineOfNumberChineseVersion(32, 1), 0);
}

// A Sunday-first grid: a Sunday on day 1 leaves no blank before it, a Saturday six.
TEST(CalendarCoreTest, SundayFirstGridRows) {
    forEveryMonth([](const QDate& first) {
        int sundays = 0;
        // Counting starts on day 2 because day 1 opens the first row whatever its weekday; that
        // row is the + 1 below. A month that begins on a Sunday would otherwise count its first
        // row twice.
        for (QDate day = first.addDays(1); day.month() == first.month(); day = day.addDays(1)) {
            sundays += day.dayOfWeek() == 7 ? 1 : 0;
        }
        ASSERT_EQ(CalendarCore::countLineOfNumber(first.daysInMonth(), first.dayOfWeek()), sundays + 1)
            << text(dayOf(first));
    });
    // {days, weekday of day 1, rows}; no rows for what is not a month.
    const std::array<qint64, 3> shapes[] = {{28, 7, 4}, {28, 1, 5}, {30, 6, 6}, {31, 5, 6},
                                            {32, 1, 0}, {30, 0, 0}, {30, 8, 0}};
    // For example, 30 days from a Saturday have six blanks before them, so 36 places need 6 rows.
    // Weekdays 0 and 8 and a length of 32 give none.
    for (const auto& [days, firstDay, rows] : shapes) {
        EXPECT_EQ(CalendarCore::countLineOfNumber(days, firstDay), rows) << days << " days from weekday " << firstDay;
    }
}

// A day's row grows by one on every Monday after the first day of the month.
TEST(CalendarCoreTest, TheRowOfADayCountsTheMondaysBeforeIt) {
    forEveryDay([](const QDate& date) {
        int mondays = 0;
        // Rows count from 0, and a Monday on day 1 adds nothing. For 30 June 2015 the Mondays 8,
        // 15, 22 and 29 give row 4.
        for (int day = 2; day <= date.day(); ++day) {
            mondays += QDate(date.year(), date.month(), day).dayOfWeek() == 1 ? 1 : 0;
        }
        ASSERT_EQ(CalendarCore::countLineNumberOfY(date.year(), date.month(), date.day()), mondays)
            << text(dayOf(date));
    });
}

// Ties two separate results together: a month's row count must be one more than the zero-based row
// of its last day, or the last week would fall outside the grid.
TEST(CalendarCoreTest, AMonthsLayoutHoldsItsLastDayInItsLastRow) {
    for (int year = 1976; year <= 2075; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const MonthData data = MonthData::ofY(year, month);
            const QDate first(year, month, 1);
            ASSERT_EQ(data.numberOfDays, first.daysInMonth());
            ASSERT_EQ(data.firstDayOfWeek, first.dayOfWeek());
            ASSERT_EQ(data.lastDayOfWeek, QDate(year, month, first.daysInMonth()).dayOfWeek());
            ASSERT_EQ(data.numberOfLine, CalendarCore::countLineNumberOfY(year, month, data.numberOfDays) + 1)
                << year << "-" << month;
        }
    }
    // The fields are year, month, days, weekday of day 1 and rows. February 2015 starts on a
    // Sunday, so 6 blanks and 28 days take 5 rows; the weekday of the last day is not printed.
    EXPECT_EQ(MonthData::ofY(2015, 2).description(), "2015, 2, 28, 7, 5");
    // The shortest possible grid: 28 days from a Monday fill exactly four rows.
    EXPECT_EQ(MonthData::ofY(2010, 2).numberOfLine, 4);
}

// The year must change together with the month at both ends of December, and the last day of
// February depends on the leap year.
TEST(CalendarCoreTest, NextAndPreviousDayOverMonthAndYearEnds) {
    EXPECT_EQ(CalendarCore::countNextNo1dayIsFromY(2026, 12, 31), (Day{2027, 1, 1}));
    EXPECT_EQ(CalendarCore::countBeforeNo1dayIsFromY(2026, 1, 1), (Day{2025, 12, 31}));
    EXPECT_EQ(CalendarCore::countNextNo1dayIsFromY(2024, 2, 28), (Day{2024, 2, 29}));
    EXPECT_EQ(CalendarCore::countNextNo1dayIsFromY(2024, 2, 29), (Day{2024, 3, 1}));
    EXPECT_EQ(CalendarCore::countBeforeNo1dayIsFromY(2024, 3, 1), (Day{2024, 2, 29}));
    EXPECT_EQ(CalendarCore::countBeforeNo1dayIsFromY(2023, 3, 1), (Day{2023, 2, 28}));
}

TEST(CalendarCoreTest, CountingDaysBackAndForward) {
    struct Case {
        Day from;
        qint64 count;
        Day back, forward;
    };
    // Going back 9 days from 5 March uses 5 to reach the end of February and 4 more inside it: 24
    // February in 2026, but 25 February in 2024. A count of zero or below returns the starting day
    // in both directions.
    const Case cases[] = {
        {{2026, 3, 5}, 9, {2026, 2, 24}, {2026, 3, 14}},  {{2024, 3, 5}, 9, {2024, 2, 25}, {2024, 3, 14}},
        {{2026, 1, 3}, 9, {2025, 12, 25}, {2026, 1, 12}}, {{2026, 12, 25}, 9, {2026, 12, 16}, {2027, 1, 3}},
        {{2024, 2, 25}, 5, {2024, 2, 20}, {2024, 3, 1}},  {{2026, 3, 5}, 0, {2026, 3, 5}, {2026, 3, 5}},
        {{2026, 3, 5}, -3, {2026, 3, 5}, {2026, 3, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarCore::countBeforeXdayIsFromY(c.from[0], c.from[1], c.from[2], c.count), c.back)
            << text(c.from) << " back " << c.count;
        EXPECT_EQ(CalendarCore::countNextXdayIsFromY(c.from[0], c.from[1], c.from[2], c.count), c.forward)
            << text(c.from) << " forward " << c.count;
    }
    forEveryDay([](const QDate& date) {
        ASSERT_EQ(CalendarCore::countBeforeXdayIsFromY(date.year(), date.month(), date.day(), 9),
                  dayOf(date.addDays(-9)));
        // Forty days are more than the longest month, so each of these calls crosses at least one
        // month end, and some cross two.
        ASSERT_EQ(CalendarCore::countNextXdayIsFromY(date.year(), date.month(), date.day(), 40),
                  dayOf(date.addDays(40)));
    });
}

TEST(CalendarCoreTest, TheMonthsAroundAMonth) {
    struct Case {
        CalendarCore::Month month, after, before;
    };
    // A month number outside 1 to 12 is carried into the neighbouring years before the step. Month
    // 13 of 2026 stands for January 2027, month 0 for December 2025 and month -11 for January
    // 2025.
    const Case cases[] = {
        {{2026, 6}, {2026, 7}, {2026, 5}},   {{2026, 12}, {2027, 1}, {2026, 11}},
        {{2026, 1}, {2026, 2}, {2025, 12}},  {{2026, 13}, {2027, 2}, {2026, 12}},
        {{2026, 0}, {2026, 1}, {2025, 11}},  {{2026, -11}, {2025, 2}, {2024, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarCore::countAfterMonthY(c.month[0], c.month[1]), c.after) << c.month[0] << "-" << c.month[1];
        EXPECT_EQ(CalendarCore::countBefMonthY(c.month[0], c.month[1]), c.before) << c.month[0] << "-" << c.month[1];
    }
}

// The nine entries are Monday to Sunday at 0 to 6, then the first and the last day of that week
// that lie in the date's own month.
struct WeekCase {
    Day date;
    QList<Day> entries;
};

TEST(CalendarCoreTest, TheWeekOfADayWithinItsMonth) {
    constexpr Day no = CalendarCore::outside;
    // Days of the week that belong to another month are marked as outside. Friday 1 August 2014
    // thus has four such places before it, and when only one day remains, as on 1 February 2026,
    // the entries 7 and 8 both name it.
    const WeekCase cases[] = {
        {{2014, 8, 4},
         {{2014, 8, 4},
          {2014, 8, 5},
          {2014, 8, 6},
          {2014, 8, 7},
          {2014, 8, 8},
          {2014, 8, 9},
          {2014, 8, 10},
          {2014, 8, 4},
          {2014, 8, 10}}},
        {{2014, 8, 1},
         {no, no, no, no, {2014, 8, 1}, {2014, 8, 2}, {2014, 8, 3}, {2014, 8, 1}, {2014, 8, 3}}},
        {{2014, 7, 31},
         {{2014, 7, 28},
          {2014, 7, 29},
          {2014, 7, 30},
          {2014, 7, 31},
          no,
          no,
          no,
          {2014, 7, 28},
          {2014, 7, 31}}},
        {{2026, 2, 1}, {no, no, no, no, no, no, {2026, 2, 1}, {2026, 2, 1}, {2026, 2, 1}}},
        {{2026, 8, 31}, {{2026, 8, 31}, no, no, no, no, no, no, {2026, 8, 31}, {2026, 8, 31}}},
    };
    for (const WeekCase& c : cases) {
        EXPECT_EQ(CalendarCore::count7daysY(c.date[0], c.date[1], c.date[2]), c.entries) << text(c.date);
    }
}

// Every week entry is the QDate of that weekday when it lies in the day's month.
TEST(CalendarCoreTest, TheWeekOfEveryDayMatchesQDate) {
    forEveryDay([](const QDate& date) {
        const QList<Day> week = CalendarCore::count7daysY(date.year(), date.month(), date.day());
        ASSERT_EQ(week.size(), 9);
        QList<Day> inMonth;
        for (int weekday = 1; weekday <= 7; ++weekday) {
            // The shift runs from the date to the wanted weekday of its week. For Tuesday 30 June
            // 2015, Monday is 1 - 2 = -1 day away and Wednesday is +1, which is 1 July and
            // therefore outside.
            const QDate other = date.addDays(weekday - date.dayOfWeek());
            // Comparing the month alone is enough, since seven days in a row cannot reach the same
            // month of another year.
            const Day expected = other.month() == date.month() ? dayOf(other) : CalendarCore::outside;
            ASSERT_EQ(week[weekday - 1], expected) << text(dayOf(date));
            if (other.month() == date.month()) {
                inMonth.append(expected);
            }
        }
        // The list is never empty here, because the date itself is one of the seven days.
        ASSERT_EQ(week[7], inMonth.first()) << text(dayOf(date));
        ASSERT_EQ(week[8], inMonth.last()) << text(dayOf(date));
    });
}

// The weekend is the one that closes the Monday-first week of the date. From Monday 28 December
// 2026 it lies ahead, in January 2027; from a Sunday, its Saturday is the day before. Unlike the
// week entries, it is not cut at month ends.
TEST(CalendarCoreTest, TheWeekendOfADay) {
    struct Case {
        Day date;
        Day saturday;
        Day sunday;
    };
    const Case cases[] = {
        {{2026, 12, 28}, {2027, 1, 2}, {2027, 1, 3}}, {{2026, 12, 13}, {2026, 12, 12}, {2026, 12, 13}},
        {{2026, 2, 1}, {2026, 1, 31}, {2026, 2, 1}},  {{2026, 3, 1}, {2026, 2, 28}, {2026, 3, 1}},
        {{2026, 1, 1}, {2026, 1, 3}, {2026, 1, 4}},   {{2026, 1, 31}, {2026, 1, 31}, {2026, 2, 1}},
    };
    for (const Case& c : cases) {
        const CalendarCore::Weekend weekend = CalendarCore::lastWeekendOfY(c.date[0], c.date[1], c.date[2]);
        EXPECT_EQ(weekend.saturday, c.saturday) << text(c.date);
        EXPECT_EQ(weekend.sunday, c.sunday) << text(c.date);
    }
    forEveryDay([](const QDate& date) {
        const CalendarCore::Weekend weekend =
            CalendarCore::lastWeekendOfY(date.year(), date.month(), date.day());
        // On a Sunday the shift is 6 - 7 = -1 for Saturday and 0 for Sunday.
        ASSERT_EQ(weekend.saturday, dayOf(date.addDays(6 - date.dayOfWeek()))) << text(dayOf(date));
        ASSERT_EQ(weekend.sunday, dayOf(date.addDays(7 - date.dayOfWeek()))) << text(dayOf(date));
    });
}

} // namespace
