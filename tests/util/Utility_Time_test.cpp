#include "util/Utility_Time.h"

#include "platform/foundation/Clock.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Seconds since 1970 of a wall-clock time at UTC+8, the server's time.
qint64 utc8(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(8 * 3600))
        .toSecsSinceEpoch();
}

// Seconds since 1970 of a wall-clock time of `zone`.
qint64 wallClock(const char* zone, int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(zone))
        .toSecsSinceEpoch();
}

void fixClock(qint64 nowSeconds, const char* zone) {
    Clock::setNow(QDateTime::fromSecsSinceEpoch(nowSeconds, QTimeZone::utc()));
    Clock::setTimeZone(QTimeZone(zone));
}

const char* const kZones[] = {"Asia/Shanghai", "UTC", "America/New_York"};

// Days turn at midnight of the device's zone, whatever the hour is at UTC+8.
TEST(UtilityTimeTest, DaysCountAtTheDeviceZonesMidnight) {
    struct Case {
        int nowDay, nowHour, nowMinute;
        int day, hour, minute, second;
        qint32 days;
    };
    const Case cases[] = {
        {10, 3, 0, 10, 1, 0, 0, 0},
        {10, 3, 0, 9, 23, 0, 0, 1},
        {10, 3, 0, 10, 0, 0, 0, 0},
        {10, 3, 0, 9, 23, 59, 59, 1},
        {10, 3, 0, 8, 0, 0, 0, 2},
        {10, 23, 59, 10, 0, 0, 0, 0},
        {10, 0, 0, 9, 0, 0, 0, 1},
        // Past 16:00 a day has turned at UTC+8, but not here.
        {10, 17, 0, 10, 12, 38, 0, 0},
        {10, 23, 30, 9, 12, 38, 0, 1},
        // Times after today, from a clock ahead of ours, count below zero.
        {10, 3, 0, 11, 0, 0, 0, -1},
        {10, 3, 0, 12, 23, 0, 0, -2},
    };
    for (const char* zone : kZones) {
        for (const auto& c : cases) {
            fixClock(wallClock(zone, 2024, 3, c.nowDay, c.nowHour, c.nowMinute), zone);
            const qint64 time = wallClock(zone, 2024, 3, c.day, c.hour, c.minute, c.second);
            EXPECT_EQ(Utility_Time::CompareDateWithTodayInterval(double(time)), c.days)
                << zone << " now " << c.nowDay << " " << c.nowHour << ":" << c.nowMinute << " time " << c.day
                << " " << c.hour << ":" << c.minute;
        }
    }
    // Across the turn of a year, and over years.
    for (const char* zone : kZones) {
        fixClock(wallClock(zone, 2024, 1, 1, 0, 30), zone);
        EXPECT_EQ(Utility_Time::CompareDateWithTodayInterval(double(wallClock(zone, 2023, 12, 31, 23, 0))),
                  1);
        EXPECT_EQ(
            Utility_Time::CompareDateWithTodayInterval(double(wallClock(zone, 2023, 12, 30, 23, 59, 59))), 2);
        EXPECT_EQ(Utility_Time::CompareDateWithTodayInterval(double(wallClock(zone, 2022, 1, 1, 0, 30))),
                  730);
    }
}

struct LabelCase {
    const char* zone;
    qint64 now;
    qint64 time;
    const char* label;
    const char* labelEx;
};

// The day and the hour a label shows come from one clock, the device's: a lead assigned
// today at 12:38 reads "今天 12:38" all day long, also after 16:00 on a device west of UTC+8.
TEST(UtilityTimeTest, ListLabelsShowTodayYesterdayOrTheDateInTheDeviceZone) {
    const LabelCase cases[] = {
        {"Asia/Shanghai", utc8(2024, 3, 10, 3, 0), utc8(2024, 3, 10, 1, 0), "今天 01:00", "今天 01:00"},
        {"Asia/Shanghai", utc8(2024, 3, 10, 3, 0), utc8(2024, 3, 9, 23, 0), "昨天 23:00", "昨天 23:00"},
        {"Asia/Shanghai", utc8(2024, 3, 10, 23, 59), utc8(2024, 3, 10, 0, 0), "今天 00:00", "今天 00:00"},
        {"Asia/Shanghai", utc8(2024, 3, 10, 3, 0), utc8(2024, 3, 8, 12, 0), "03-08 12:00", "03-08"},
        {"Asia/Shanghai", utc8(2024, 3, 10, 3, 0), utc8(2023, 12, 25, 9, 30), "2023-12-25 09:30",
         "2023-12-25"},
        {"Asia/Shanghai", utc8(2024, 1, 1, 0, 30), utc8(2023, 12, 31, 23, 0), "昨天 23:00", "昨天 23:00"},
        {"Asia/Shanghai", utc8(2024, 1, 1, 0, 30), utc8(2023, 12, 29, 8, 0), "2023-12-29 08:00",
         "2023-12-29"},
        {"UTC", wallClock("UTC", 2024, 3, 10, 16, 30), wallClock("UTC", 2024, 3, 10, 12, 38), "今天 12:38",
         "今天 12:38"},
        {"UTC", wallClock("UTC", 2024, 3, 10, 23, 59), wallClock("UTC", 2024, 3, 10, 0, 0), "今天 00:00",
         "今天 00:00"},
        {"UTC", wallClock("UTC", 2024, 3, 11, 0, 10), wallClock("UTC", 2024, 3, 10, 12, 38), "昨天 12:38",
         "昨天 12:38"},
        {"UTC", wallClock("UTC", 2024, 3, 10, 17, 0), wallClock("UTC", 2024, 3, 8, 23, 59), "03-08 23:59",
         "03-08"},
        {"UTC", utc8(2024, 1, 1, 0, 30), utc8(2023, 12, 31, 23, 0), "今天 15:00", "今天 15:00"},
        {"UTC", utc8(2024, 1, 1, 0, 30), utc8(2023, 12, 29, 8, 0), "12-29 00:00", "12-29"},
        {"America/New_York", utc8(2024, 3, 5, 3, 0), utc8(2024, 3, 5, 1, 0), "今天 12:00", "今天 12:00"},
        {"America/New_York", utc8(2024, 3, 5, 3, 0), utc8(2024, 3, 4, 23, 0), "今天 10:00", "今天 10:00"},
        {"America/New_York", utc8(2024, 3, 5, 3, 0), utc8(2024, 3, 4, 12, 0), "昨天 23:00", "昨天 23:00"},
        {"America/New_York", utc8(2024, 3, 5, 3, 0), utc8(2024, 3, 3, 12, 0), "03-02 23:00", "03-02"},
        {"America/New_York", utc8(2024, 1, 1, 0, 30), utc8(2023, 12, 31, 23, 0), "今天 10:00", "今天 10:00"},
        {"America/New_York", utc8(2024, 1, 1, 0, 30), utc8(2023, 12, 29, 8, 0), "12-28 19:00", "12-28"},
        {"America/New_York", utc8(2024, 1, 2, 20, 0), utc8(2023, 12, 31, 12, 0), "2023-12-30 23:00",
         "2023-12-30"},
        // A time after today is shown as a date, never as yesterday.
        {"Asia/Shanghai", utc8(2024, 3, 10, 3, 0), utc8(2024, 3, 11, 9, 0), "03-11 09:00", "03-11"},
    };
    for (const auto& c : cases) {
        fixClock(c.now, c.zone);
        EXPECT_EQ(Utility_Time::getTime(c.time), QString::fromUtf8(c.label)) << c.zone << " " << c.time;
        EXPECT_EQ(Utility_Time::getTimeEx(c.time), QString::fromUtf8(c.labelEx)) << c.zone << " " << c.time;
        EXPECT_EQ(Utility_Time::getTime(QString::number(c.time)), QString::fromUtf8(c.label));
    }
}

TEST(UtilityTimeTest, ATimeInALaterYearKeepsItsYear) {
    const LabelCase cases[] = {
        {"Asia/Shanghai", utc8(2024, 3, 10, 3, 0), utc8(2025, 3, 10, 9, 0), "2025-03-10 09:00", "2025-03-10"},
        {"Asia/Shanghai", utc8(2024, 3, 10, 3, 0), utc8(3000, 1, 2, 9, 0), "3000-01-02 09:00", "3000-01-02"},
        // Tomorrow, and the next year, while at UTC+8 it is already today.
        {"Asia/Shanghai", utc8(2023, 12, 31, 12, 0), utc8(2024, 1, 1, 9, 0), "2024-01-01 09:00", "2024-01-01"},
        {"UTC", utc8(2024, 1, 1, 0, 30), utc8(2024, 1, 1, 9, 0), "2024-01-01 01:00", "2024-01-01"},
        {"America/New_York", utc8(2024, 1, 1, 1, 0), utc8(2024, 1, 1, 22, 0), "2024-01-01 09:00", "2024-01-01"},
    };
    for (const auto& c : cases) {
        fixClock(c.now, c.zone);
        EXPECT_EQ(Utility_Time::getTime(c.time), QString::fromUtf8(c.label)) << c.zone << " " << c.time;
        EXPECT_EQ(Utility_Time::getTimeEx(c.time), QString::fromUtf8(c.labelEx)) << c.zone << " " << c.time;
    }
}

TEST(UtilityTimeTest, TextsAreReadByTheirLeadingInteger) {
    fixClock(utc8(2024, 3, 10, 3, 0), "Asia/Shanghai");
    const QString today = QString::number(utc8(2024, 3, 10, 1, 0));
    struct Case {
        QString text;
        const char* label;
    };
    const Case cases[] = {
        {"abc", "1970-01-01 08:00"},   {"", "1970-01-01 08:00"},    {" " + today + ".75", "今天 01:00"},
        {today + "xyz", "今天 01:00"}, {"+" + today, "今天 01:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility_Time::getTime(c.text), QString::fromUtf8(c.label)) << qPrintable(c.text);
    }
    // Digits beyond any 64-bit count still give a date text, not a crash.
    EXPECT_FALSE(Utility_Time::getTime("99999999999999999999999").isEmpty());
    EXPECT_FALSE(Utility_Time::getTime("-99999999999999999999999").isEmpty());
}

TEST(UtilityTimeTest, FixedFormatsUseTheDeviceZone) {
    const qint64 time = utc8(2024, 2, 29, 7, 5, 9);
    fixClock(time, "Asia/Shanghai");
    EXPECT_EQ(Utility_Time::timeToString(time), "2024-02-29");
    EXPECT_EQ(Utility_Time::getHHmm(time), "07:05");
    EXPECT_EQ(Utility_Time::getMM_dd(time), "02-29");
    EXPECT_EQ(Utility_Time::getMM_dd_HH_mm(time), "02-29 07:05");
    EXPECT_EQ(Utility_Time::getyyyy_MM_dd(time), "2024-02-29");
    EXPECT_EQ(Utility_Time::getyyyy_MM_dd_HH_mm(time), "2024-02-29 07:05");
    EXPECT_EQ(Utility_Time::getyyyy_MM_dd_HH_mm_ss(time), "2024-02-29 07:05:09");

    Clock::setTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(Utility_Time::timeToString(time), "2024-02-28");
    EXPECT_EQ(Utility_Time::getyyyy_MM_dd_HH_mm_ss(time + 0.9), "2024-02-28 18:05:09");
}

TEST(UtilityTimeTest, PartsOfNowAndOfADateFollowTheClock) {
    Clock::setNow(QDateTime::fromMSecsSinceEpoch(utc8(2024, 1, 1, 0, 30) * 1000 + 750, QTimeZone::utc()));
    Clock::setTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(Utility_Time::timeSince1970(), double(utc8(2024, 1, 1, 0, 30)));
    EXPECT_EQ(Utility_Time::getYear(), 2023);
    EXPECT_EQ(Utility_Time::getMonth(), 12);
    EXPECT_EQ(Utility_Time::getDay(), 31);
    EXPECT_EQ(Utility_Time::getHour(), 11);
    EXPECT_EQ(Utility_Time::getMinute(), 30);

    const QDateTime newYearInShanghai =
        QDateTime::fromSecsSinceEpoch(utc8(2024, 1, 1, 0, 30), QTimeZone(8 * 3600));
    EXPECT_EQ(Utility_Time::getY(newYearInShanghai), 2023);
    EXPECT_EQ(Utility_Time::getM(newYearInShanghai), 12);
    EXPECT_EQ(Utility_Time::getD(newYearInShanghai), 31);
}

TEST(UtilityTimeTest, DayTextsCountAgainstNow) {
    fixClock(utc8(2024, 3, 10, 3, 0), "Asia/Shanghai");
    struct Case {
        const char* text;
        qint64 days;
        bool passed;
    };
    const Case cases[] = {
        {"2024-03-08 03:00:00", 2, false}, // exactly two days: not more
        {"2024-03-08 02:59:59", 2, true},
        {"2024-03-10 02:59:59", 0, true},
        {"2024-03-10 12:00:00", 0, false},
        {"2024-03-10 12:00:00", -1, true},
        {"2024-03-08 02:59:59", 1000000000000000, false}, // no overflow
        {"garbage", -5, false},
        {"2024-13-01 00:00:00", -5, false},
        {"2024-03-08", -5, false},
        {"2024-03-08T02:59:59", -5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility_Time::CompareDateWithNow(c.text, c.days), c.passed) << c.text << " " << c.days;
    }

    struct DayCase {
        const char* text;
        qint32 count;
    };
    const DayCase days[] = {
        {"2024-03-10 00:00:00", 0},
        {"2024-03-09 23:59:59", 1},
        {"2023-03-10 12:00:00", 366},
        {"not a time", Utility_Time::CompareDateWithTodayInterval(0)},
    };
    for (const auto& d : days) {
        EXPECT_EQ(Utility_Time::CompareDateWithTodayString(d.text), d.count) << d.text;
        EXPECT_EQ(Utility_Time::CompareYearWithTodayString(d.text), d.count) << d.text;
    }
}

TEST(UtilityTimeTest, UtcDayTextsGiveTheirIntervalAndDottedForm) {
    fixClock(utc8(2024, 3, 10, 3, 0), "America/New_York");
    const double midnightUtc =
        double(QDateTime(QDate(2024, 3, 10), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
    struct Case {
        const char* text;
        double interval;
        const char* dotted;
    };
    const Case cases[] = {
        {"2024-03-10", midnightUtc + 86400 - 28560, "2024.03.10"},
        {"2024-3-10", 0, ""},
        {"2024-03-10 05:00:00", 0, ""},
        {"", 0, ""},
        {"yyyy-mm-dd", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility_Time::getTimeIntervalA(c.text), c.interval) << c.text;
        EXPECT_EQ(Utility_Time::getTimeInterval(c.text, 1), c.interval) << c.text;
        EXPECT_EQ(Utility_Time::getTimeInterval(c.text, 2), 0) << c.text;
        EXPECT_EQ(Utility_Time::getTimeString(c.text, 1, 2), c.dotted) << c.text;
    }
}

TEST(UtilityTimeTest, DurationsAndCountsInSeconds) {
    struct Case {
        double seconds;
        qint64 level;
        const char* text;
    };
    const Case cases[] = {
        {3725, 1, "02:05"},         {3725, 2, "02:05"},  {3725, 3, "01:02:05"}, {59.9, 3, "00:00:59"},
        {360000, 3, "100:00:00"},   {3725, 0, ""},       {3725, 4, ""},         {-5, 3, "00:00:00"},
        {std::nan(""), 1, "00:00"}, {1e300, 2, "46:40"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility_Time::convertSecToHourMinSec(c.seconds, c.level), c.text)
            << c.seconds << " " << c.level;
    }

    EXPECT_EQ(Utility_Time::yearToSec(100), 3153600000LL);
    EXPECT_EQ(Utility_Time::monthToSec(1000), 2592000000LL);
    EXPECT_EQ(Utility_Time::dayToSec(-2), -172800);
    EXPECT_EQ(Utility_Time::hourToSec(std::numeric_limits<qint32>::max()), 2147483647LL * 3600);
}

TEST(UtilityTimeTest, DatesFromNowAndTheirTexts) {
    Clock::setNow(QDateTime::fromMSecsSinceEpoch(utc8(2024, 3, 10, 3, 0) * 1000 + 750, QTimeZone::utc()));
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    const qint64 now = utc8(2024, 3, 10, 3, 0);
    EXPECT_EQ(Utility_Time::fromCurDateNext(90).toSecsSinceEpoch(), now + 90);
    EXPECT_EQ(Utility_Time::fromCurDateBef(90).toSecsSinceEpoch(), now - 90);
    EXPECT_TRUE(Utility_Time::fromCurDateNext(std::numeric_limits<qint64>::max()).isValid());
    EXPECT_TRUE(Utility_Time::fromCurDateBef(std::numeric_limits<qint64>::min()).isValid());

    const QDateTime leapDay = QDateTime::fromSecsSinceEpoch(utc8(2024, 2, 29, 7, 5, 9), QTimeZone::utc());
    EXPECT_EQ(Utility_Time::nsDataToString(leapDay), "2024.02.29 07:05");
    EXPECT_EQ(Utility_Time::stringFromDate(leapDay), "2024-02-29 07:05:09");
    EXPECT_EQ(Utility_Time::dateString(), "2024-03-10");
    Clock::setTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(Utility_Time::dateString(), "2024-03-09");
}

TEST(UtilityTimeTest, DateWithDayIsThatDayAtTheHourOrNothing) {
    fixClock(utc8(2024, 3, 10, 3, 0), "Asia/Shanghai");
    struct Case {
        qint64 days;
        qint64 hour;
        std::optional<qint64> time;
    };
    const Case cases[] = {
        {1, 9, utc8(2024, 3, 11, 9, 0)},
        {0, 0, utc8(2024, 3, 10, 0, 0)},
        {-1, 23, utc8(2024, 3, 9, 23, 0)},
        {1, 24, std::nullopt},
        {1, -1, std::nullopt},
        {3000000, 9, std::nullopt}, // after the year 9999
        {std::numeric_limits<qint64>::max(), 9, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto date = Utility_Time::dateWithDay(c.days, c.hour);
        ASSERT_EQ(date.has_value(), c.time.has_value()) << c.days << " " << c.hour;
        if (date) {
            EXPECT_EQ(date->toSecsSinceEpoch(), *c.time) << c.days << " " << c.hour;
        }
    }
    // 02:00 does not exist in New York on the morning the clocks go forward.
    Clock::setNow(QDateTime(QDate(2024, 3, 9), QTime(12, 0), QTimeZone("America/New_York")));
    Clock::setTimeZone(QTimeZone("America/New_York"));
    EXPECT_FALSE(Utility_Time::dateWithDay(1, 2));
    EXPECT_EQ(Utility_Time::dateWithDay(1, 3)->time(), QTime(3, 0));
}

} // namespace
