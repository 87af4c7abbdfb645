#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The current time, date parts, fixed-format date texts and the short time labels of the
// lists. "Now" and the device's time zone come from Clock, so tests can fix both. Times are
// seconds since 1970 UTC; texts use the device's time zone.
class Utility_Time {
public:
    // Parts of the current time.
    static int getYear();
    static int getMonth();
    static int getDay();
    static int getHour();
    static int getMinute();

    // Parts of `date` in the device's time zone.
    static int getY(const QDateTime& date);
    static int getM(const QDateTime& date);
    static int getD(const QDateTime& date);

    // The current time in whole seconds.
    static double timeSince1970();

    static QString timeToString(qint64 seconds);           // "yyyy-MM-dd"
    static QString getHHmm(double seconds);                // "HH:mm"
    static QString getMM_dd(double seconds);               // "MM-dd"
    static QString getMM_dd_HH_mm(double seconds);         // "MM-dd HH:mm"
    static QString getyyyy_MM_dd(double seconds);          // "yyyy-MM-dd"
    static QString getyyyy_MM_dd_HH_mm(double seconds);    // "yyyy-MM-dd HH:mm"
    static QString getyyyy_MM_dd_HH_mm_ss(double seconds); // "yyyy-MM-dd HH:mm:ss"

    // Calendar days between the time and today in the device's time zone, where the lists
    // print the time's hour and the timeline groups its days: 0 today, 1 yesterday and so on;
    // -1 tomorrow and so on.
    static qint32 CompareDateWithTodayInterval(double seconds);
    // The current year minus the time's year, both in the device's time zone.
    static int CompareYearWithTodayInterval(double seconds);

    // List labels: "今天 HH:mm", "昨天 HH:mm", else the date ("MM-dd HH:mm", with the year
    // in front when it is not this year), day and hour both of the device's time zone. A text
    // is read by its leading integer (0 when it has none).
    static QString getTime(qint64 seconds);
    static QString getTime(const QString& seconds);
    // The same, but older days show the date alone ("MM-dd" or "yyyy-MM-dd").
    static QString getTimeEx(qint64 seconds);
    static QString getTimeEx(const QString& seconds);

    // The day count of a "yyyy-MM-dd HH:mm:ss" text of the device's time zone; a text that is
    // no such time reads as 0 seconds, as the list labels read a text that is no number.
    static qint32 CompareDateWithTodayString(const QString& text);
    static qint32 CompareYearWithTodayString(const QString& text);
    // More than `days` x 86400 seconds have passed since the "yyyy-MM-dd HH:mm:ss" time; no
    // for a text that is no such time.
    static bool CompareDateWithNow(const QString& text, qint64 days);

    // Type 1: getTimeIntervalA; any other type: 0.
    static double getTimeInterval(const QString& text, qint64 type);
    // 00:00 UTC of the "yyyy-MM-dd" day, plus 86400, minus 28560 seconds: four minutes past
    // the end of that day at UTC+8. 0 for a text that is no such day.
    static double getTimeIntervalA(const QString& text);
    // The "yyyy-MM-dd" day as "yyyy.MM.dd", both read in UTC; empty for a text that is no
    // such day. The two numbers are not used.
    static QString getTimeString(const QString& text, qint64 inType, qint64 toType);

    // Levels 1 and 2: "mm:ss" of the minutes within the hour and the seconds within the
    // minute; level 3: "hh:mm:ss" with the whole hours; any other level: empty. A negative or
    // unreadable duration counts as 0.
    static QString convertSecToHourMinSec(double seconds, qint64 level);

    // Counts of years (365 days), months (30 days), days and hours in seconds, in 64 bits so
    // that no count overflows.
    static qint64 yearToSec(qint32 count);
    static qint64 monthToSec(qint32 count);
    static qint64 dayToSec(qint32 count);
    static qint64 hourToSec(qint32 count);

    // The time that many seconds after, respectively before, the current whole second.
    static QDateTime fromCurDateNext(qint64 seconds);
    static QDateTime fromCurDateBef(qint64 seconds);

    static QString nsDataToString(const QDateTime& date); // "yyyy.MM.dd HH:mm"
    static QString stringFromDate(const QDateTime& date); // "yyyy-MM-dd HH:mm:ss"
    static QString dateString();                          // today, "yyyy-MM-dd"
    // `days` x 86400 seconds from now, on that day at `hour`:00:00 in the device's time zone;
    // nothing for an hour outside 0 to 23, or when that time does not exist on that day (a
    // clock change) or lies after the year 9999.
    static std::optional<QDateTime> dateWithDay(qint64 days, qint64 hour);

private:
    static QString format(double seconds, const QString& pattern);
    static QString label(qint64 seconds, const QString& thisYearPattern, const QString& otherYearPattern);
};
