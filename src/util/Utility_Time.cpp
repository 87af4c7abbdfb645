/*
 * Reads, writes and compares times given as seconds since 1970 or as text. Seconds become a date
 * in inDeviceZone, while texts are parsed by readTime in the zone its caller passes: Clock's, or
 * UTC for the two day-only readers. The labels build on CompareDateWithTodayInterval, which counts
 * calendar days, and then choose a pattern for format. The current time comes from Clock, so
 * results follow its time and zone.
 */
#include "util/Utility_Time.h"

#include "platform/foundation/Clock.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Far beyond any calendar date, but small enough to stay a valid count of milliseconds.
constexpr double kFarthest = 1e14;

const QString kDayPattern = QStringLiteral("yyyy-MM-dd");
const QString kDayTimePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime inDeviceZone(double seconds) {
    // NaN is sorted out first, as it cannot be ordered or cast. Flooring sends -0.5 to -1, the
    // second before 1970, and the bound keeps the product below in range: 1e14 * 1000 is 1e17,
    // while a qint64 holds about 9.2e18.
    const double whole = std::isnan(seconds) ? 0.0 : qBound(-kFarthest, std::floor(seconds), kFarthest);
    return QDateTime::fromMSecsSinceEpoch(qint64(whole) * 1000, Clock::timeZone());
}

// The "yyyy-MM-dd" day, with the "HH:mm:ss" time after a blank when `withTime`, as a
// wall-clock time of `zone`; nothing when the text is no such time or that time does not exist
// in the zone (a clock change). Read apart from any time zone, so the process's own zone
// cannot refuse a time that the device's zone has.
std::optional<QDateTime> readTime(const QString& text, bool withTime, const QTimeZone& zone) {
    constexpr qsizetype dayLength = 10;
    const QDate day = QDate::fromString(text.left(dayLength), kDayPattern);
    QTime time(0, 0);
    if (withTime) {
        // `text.at` needs the length test before it. Without the blank an invalid QTime results,
        // which the check below refuses.
        const bool blank = text.size() > dayLength && text.at(dayLength) == u' ';
        time = blank ? QTime::fromString(text.mid(dayLength + 1), QStringLiteral("HH:mm:ss")) : QTime();
    } else if (text.size() != dayLength) {
        return std::nullopt;
    }
    if (!day.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const QDateTime inZone(day, time, zone);
    // A wall-clock time skipped by a clock change may come back moved, say 02:30 as 03:30, so the
    // parts are compared with what was read.
    if (!inZone.isValid() || inZone.date() != day || inZone.time() != time) {
        return std::nullopt;
    }
    return inZone;
}

double secondsOf(const std::optional<QDateTime>& time) {
    return time ? double(time->toSecsSinceEpoch()) : 0.0;
}

// Like reading a text's integer value: leading blanks, an optional sign, then digits;
// anything else ends the number; no digits give 0; too many digits saturate.
qint64 leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tested before multiplying, as signed overflow is undefined. At 922337203685477580 a
        // digit 7 still fits and 8 saturates; with a minus sign that 8 gives the lowest value,
        // which is exactly the number written.
        if (value > (limit - digit) / 10) {
            return negative ? std::numeric_limits<qint64>::min() : limit;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

int Utility_Time::getYear() {
    return Clock::now().date().year();
}
int Utility_Time::getMonth() {
    return Clock::now().date().month();
}
int Utility_Time::getDay() {
    return Clock::now().date().day();
}
int Utility_Time::getHour() {
    return Clock::now().time().hour();
}
int Utility_Time::getMinute() {
    return Clock::now().time().minute();
}

int Utility_Time::getY(const QDateTime& date) {
    return date.toTimeZone(Clock::timeZone()).date().year();
}
int Utility_Time::getM(const QDateTime& date) {
    return date.toTimeZone(Clock::timeZone()).date().month();
}
int Utility_Time::getD(const QDateTime& date) {
    return date.toTimeZone(Clock::timeZone()).date().day();
}

double Utility_Time::timeSince1970() {
    // Whole seconds, rounded down: 1999 ms gives 1.
    return std::floor(double(Clock::currentMSecs()) / 1000.0);
}

QString Utility_Time::format(double seconds, const QString& pattern) {
    return inDeviceZone(seconds).toString(pattern);
}

QString Utility_Time::timeToString(qint64 seconds) {
    return format(double(seconds), QStringLiteral("yyyy-MM-dd"));
}
QString Utility_Time::getHHmm(double seconds) {
    return format(seconds, QStringLiteral("HH:mm"));
}
QString Utility_Time::getMM_dd(double seconds) {
    return format(seconds, QStringLiteral("MM-dd"));
}
QString Utility_Time::getMM_dd_HH_mm(double seconds) {
    return format(seconds, QStringLiteral("MM-dd HH:mm"));
}
QString Utility_Time::getyyyy_MM_dd(double seconds) {
    return format(seconds, QStringLiteral("yyyy-MM-dd"));
}

QString Utility_Time::getyyyy_MM_dd_HH_mm(double seconds) {
    return format(seconds, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Utility_Time::getyyyy_MM_dd_HH_mm_ss(double seconds) {
    return format(seconds, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint32 Utility_Time::CompareDateWithTodayInterval(double seconds) {
    if (std::isnan(seconds)) {
        return 0;
    }
    // Counts midnights in the device's zone, not spans of 24 hours: 23:59 seen two minutes later
    // is 1 day ago. Tomorrow gives -1.
    const qint64 days = inDeviceZone(seconds).date().daysTo(inDeviceZone(timeSince1970()).date());
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    constexpr qint64 highest = std::numeric_limits<qint32>::max();
    return qint32(qBound(lowest, days, highest));
}

int Utility_Time::CompareYearWithTodayInterval(double seconds) {
    return getYear() - inDeviceZone(seconds).date().year();
}

// The day is tested before the year, so on 1 January the evening before is still "昨天", while 30
// December gets the other-year pattern. Coming days are negative and fall to the default case.
QString Utility_Time::label(qint64 seconds, const QString& thisYearPattern, const QString& otherYearPattern) {
    const double time = double(seconds);
    switch (CompareDateWithTodayInterval(time)) {
    case 0:
        return QStringLiteral("今天 ") + getHHmm(time);
    case 1:
        return QStringLiteral("昨天 ") + getHHmm(time);
    default:
        return format(time, CompareYearWithTodayInterval(time) != 0 ? otherYearPattern : thisYearPattern);
    }
}

QString Utility_Time::getTime(qint64 seconds) {
    return label(seconds, QStringLiteral("MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Utility_Time::getTime(const QString& seconds) {
    return getTime(leadingInteger(seconds));
}

QString Utility_Time::getTimeEx(qint64 seconds) {
    return label(seconds, QStringLiteral("MM-dd"), QStringLiteral("yyyy-MM-dd"));
}

QString Utility_Time::getTimeEx(const QString& seconds) {
    return getTimeEx(leadingInteger(seconds));
}

qint32 Utility_Time::CompareDateWithTodayString(const QString& text) {
    // An unreadable text counts as second 0, so the result is then the days passed since that
    // time.
    return CompareDateWithTodayInterval(secondsOf(readTime(text, true, Clock::timeZone())));
}

qint32 Utility_Time::CompareYearWithTodayString(const QString& text) {
    return CompareDateWithTodayString(text);
}

bool Utility_Time::CompareDateWithNow(const QString& text, qint64 days) {
    const auto time = readTime(text, true, Clock::timeZone());
    // Measures elapsed seconds, not calendar days, and needs more than the limit: with `days` 1,
    // 86400 seconds give false and 86401 true.
    return time && timeSince1970() - secondsOf(time) > double(days) * kSecondsPerDay;
}

double Utility_Time::getTimeInterval(const QString& text, qint64 type) {
    return type == 1 ? getTimeIntervalA(text) : 0.0;
}

double Utility_Time::getTimeIntervalA(const QString& text) {
    const auto day = readTime(text, false, QTimeZone::utc());
    // Midnight UTC of the day plus 57840 seconds: "1970-01-02" gives 86400 + 86400 - 28560 =
    // 144240. An unreadable text gives 0.
    return day ? secondsOf(day) + kSecondsPerDay - 28560.0 : 0.0;
}

QString Utility_Time::getTimeString(const QString& text, qint64, qint64) {
    const auto day = readTime(text, false, QTimeZone::utc());
    // Read and written in UTC, so no zone can shift the day.
    return day ? day->toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QString Utility_Time::convertSecToHourMinSec(double seconds, qint64 level) {
    // Negative and NaN lengths become 0. 3725 seconds split into 1 hour, 2 minutes and 5 seconds:
    // "01:02:05" at level 3, "02:05" at levels 1 and 2, which leave the hours out.
    const qint64 whole = std::isnan(seconds) ? 0 : qint64(qBound(0.0, std::floor(seconds), kFarthest));
    const qint64 minutes = whole % 3600 / 60;
    const qint64 rest = whole % 60;
    switch (level) {
    case 1:
    case 2:
        return QString::asprintf("%02lld:%02lld", minutes, rest);
    case 3:
        return QString::asprintf("%02lld:%02lld:%02lld", whole / 3600, minutes, rest);
    default:
        return QString();
    }
}

qint64 Utility_Time::yearToSec(qint32 count) {
    // A year is a fixed 365 days. The count is widened before multiplying, as 69 years already
    // pass the 32-bit range.
    return qint64(count) * 31536000;
}
qint64 Utility_Time::monthToSec(qint32 count) {
    return qint64(count) * 2592000;
}
qint64 Utility_Time::dayToSec(qint32 count) {
    return qint64(count) * 86400;
}
qint64 Utility_Time::hourToSec(qint32 count) {
    return qint64(count) * 3600;
}

QDateTime Utility_Time::fromCurDateNext(qint64 seconds) {
    return inDeviceZone(timeSince1970() + double(seconds));
}

QDateTime Utility_Time::fromCurDateBef(qint64 seconds) {
    return inDeviceZone(timeSince1970() - double(seconds));
}

QString Utility_Time::nsDataToString(const QDateTime& date) {
    return date.toTimeZone(Clock::timeZone()).toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString Utility_Time::stringFromDate(const QDateTime& date) {
    return date.toTimeZone(Clock::timeZone()).toString(kDayTimePattern);
}

QString Utility_Time::dateString() {
    // Taken once, so year, month and day belong together even around midnight.
    const QDate today = Clock::now().date();
    return QString::asprintf("%4d-%02d-%02d", today.year(), today.month(), today.day());
}

std::optional<QDateTime> Utility_Time::dateWithDay(qint64 days, qint64 hour) {
    const double target = timeSince1970() + double(days) * kSecondsPerDay;
    // A target out of range is refused here, as inDeviceZone would clamp it to another day.
    if (hour < 0 || hour > 23 || std::abs(target) > kFarthest) {
        return std::nullopt;
    }
    const QString text =
        inDeviceZone(target).toString(kDayPattern) + QString::asprintf(" %02d:00:00", int(hour));
    // Going back through readTime gives nothing when a clock change skips the hour on that day.
    // From 2024-03-10 15:30, `days` 1 and `hour` 9 give 2024-03-11 09:00:00.
    return readTime(text, true, Clock::timeZone());
}
