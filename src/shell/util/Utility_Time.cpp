#include "shell/util/Utility_Time.h"

#include "platform/foundation/Clock.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kUtc8Offset = 28800.0;

// The number of the UTC+8 calendar day that holds the time.
double dayAtUtc8(double seconds) {
    return std::floor((seconds + kUtc8Offset) / kSecondsPerDay);
}

QDateTime inDeviceZone(double seconds) {
    // Far beyond any calendar date, but small enough to stay a valid count of milliseconds.
    constexpr double farest = 1e14;
    const double whole = qBound(-farest, std::floor(seconds), farest);
    return QDateTime::fromMSecsSinceEpoch(qint64(whole) * 1000, Clock::timeZone());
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
    const double days = dayAtUtc8(timeSince1970()) - dayAtUtc8(seconds);
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    return std::isnan(days) ? 0 : qint32(qBound(lowest, days, highest));
}

int Utility_Time::CompareYearWithTodayInterval(double seconds) {
    return getYear() - inDeviceZone(seconds).date().year();
}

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
