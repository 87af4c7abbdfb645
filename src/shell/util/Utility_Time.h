#pragma once

#include <QDateTime>
#include <QString>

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

    // Days between the time and today, counted with day boundaries at 00:00 of UTC+8 whatever
    // the device's time zone: 0 today, 1 yesterday and so on; -1 tomorrow and so on.
    static qint32 CompareDateWithTodayInterval(double seconds);
    // The current year minus the time's year, both in the device's time zone.
    static int CompareYearWithTodayInterval(double seconds);

    // List labels: "今天 HH:mm", "昨天 HH:mm", else the date ("MM-dd HH:mm", with the year
    // in front when it is not this year). A text is read by its leading integer (0 when it
    // has none).
    static QString getTime(qint64 seconds);
    static QString getTime(const QString& seconds);
    // The same, but older days show the date alone ("MM-dd" or "yyyy-MM-dd").
    static QString getTimeEx(qint64 seconds);
    static QString getTimeEx(const QString& seconds);

private:
    static QString format(double seconds, const QString& pattern);
    static QString label(qint64 seconds, const QString& thisYearPattern, const QString& otherYearPattern);
};
