#include "data/net/ServerClock.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>

#include <algorithm>
#include <array>

namespace {

// A Date names whole seconds: the server's clock read somewhere in the second after it.
constexpr qint64 kDateResolutionMs = 1000;
// Clocks drift apart by at most 1 s an hour: 1 ms for every 3600 ms.
constexpr qint64 kDriftDivisor = 3600;
// The longest a stretch lasts: one loose observation (an answer that took minutes) widens the
// hull of its stretch, and with it every upload the stretch's time touches; a short stretch keeps
// that to the uploads about its own time.
constexpr qint64 kLongestStretchMs = 5 * 60 * 1000;

constexpr std::array<QByteArrayView, 7> kDayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<QByteArrayView, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QMutex mutex;
std::optional<ServerClock::Offset> known;
QList<ServerClock::Stretch> stretches;

qint64 driftOver(qint64 ms) {
    return (qAbs(ms) + kDriftDivisor - 1) / kDriftDivisor;
}

// Past the limit the two oldest stretches become one that holds both. Called with `mutex` held.
void keepWithinLimit() {
    while (stretches.size() > ServerClock::kMaxStretches) {
        const ServerClock::Stretch second = stretches.takeAt(1);
        ServerClock::Stretch& first = stretches.first();
        first = {std::min(first.lowMs, second.lowMs), std::max(first.highMs, second.highMs),
                 std::min(first.fromMs, second.fromMs), std::max(first.toMs, second.toMs)};
    }
}

// Adds what one observation bounds to the stretches: the last one grows when the observation
// agrees with it, allowing for the drift since, and it is not yet kLongestStretchMs long; else a
// new one starts. Called with `mutex` held.
void addToHistory(qint64 lowMs, qint64 highMs, qint64 atMs) {
    if (!stretches.isEmpty()) {
        ServerClock::Stretch& last = stretches.last();
        const qint64 drift = driftOver(atMs - last.toMs);
        if (atMs >= last.toMs && atMs - last.fromMs <= kLongestStretchMs && lowMs <= last.highMs + drift &&
            highMs >= last.lowMs - drift) {
            last.lowMs = std::min(last.lowMs, lowMs);
            last.highMs = std::max(last.highMs, highMs);
            last.toMs = atMs;
            return;
        }
    }
    stretches.append({lowMs, highMs, atMs, atMs});
    keepWithinLimit();
}

// The number written by the `count` digits at `from`; nothing when any of them is not a digit.
std::optional<int> digitsAt(QByteArrayView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (const char c : text.sliced(from, count)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The one form of HTTP-date a server sends ("Sun, 06 Nov 1994 08:49:37 GMT", fixed width), in
// milliseconds since 1970; nothing for anything else, a weekday that is not the date's included.
std::optional<qint64> parseHttpDate(QByteArrayView text) {
    constexpr qsizetype kLength = QByteArrayView("Sun, 06 Nov 1994 08:49:37 GMT").size();
    if (text.size() != kLength || text.sliced(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.sliced(25) != " GMT") {
        return std::nullopt;
    }
    const auto weekday = std::find(kDayNames.begin(), kDayNames.end(), text.sliced(0, 3));
    const auto month = std::find(kMonthNames.begin(), kMonthNames.end(), text.sliced(8, 3));
    const auto day = digitsAt(text, 5, 2);
    const auto year = digitsAt(text, 12, 4);
    const auto hour = digitsAt(text, 17, 2);
    const auto minute = digitsAt(text, 20, 2);
    const auto second = digitsAt(text, 23, 2);
    if (weekday == kDayNames.end() || month == kMonthNames.end() || !day || !year || !hour || !minute ||
        !second) {
        return std::nullopt;
    }
    const QDate date(*year, int(month - kMonthNames.begin()) + 1, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid() || date.dayOfWeek() != int(weekday - kDayNames.begin()) + 1) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

std::optional<ServerClock::Offset> ServerClock::estimate(qint64 nowMs) {
    const std::optional<Offset> observed = newest();
    if (!observed) {
        return std::nullopt;
    }
    // Drift runs both ways, so a time before the observation is widened by its distance too.
    const qint64 widenMs = driftOver(nowMs - observed->measuredAtMs);
    if (widenMs > kMaxAgeWidenMs) {
        return std::nullopt;
    }
    return Offset{observed->lowMs - widenMs, observed->highMs + widenMs, observed->measuredAtMs};
}

void ServerClock::observe(const QByteArray& dateHeader, qint64 sentAtMs, qint64 receivedAtMs) {
    const std::optional<qint64> serverMs = parseHttpDate(dateHeader);
    if (!serverMs || receivedAtMs < sentAtMs) {
        return;
    }
    QMutexLocker lock(&mutex);
    known = Offset{*serverMs - receivedAtMs, *serverMs + kDateResolutionMs - sentAtMs, receivedAtMs};
    addToHistory(known->lowMs, known->highMs, receivedAtMs);
}

void ServerClock::restore(const Offset& offset) {
    if (offset.lowMs > offset.highMs) {
        return; // not an offset this class wrote
    }
    QMutexLocker lock(&mutex);
    if (!known || offset.measuredAtMs > known->measuredAtMs) {
        known = offset;
    }
}

std::optional<ServerClock::Offset> ServerClock::newest() {
    QMutexLocker lock(&mutex);
    return known;
}

QList<ServerClock::Stretch> ServerClock::history() {
    QMutexLocker lock(&mutex);
    return stretches;
}

void ServerClock::restoreHistory(const QList<Stretch>& kept) {
    QMutexLocker lock(&mutex);
    for (const Stretch& stretch : kept) {
        if (stretch.lowMs <= stretch.highMs && stretch.fromMs <= stretch.toMs && !stretches.contains(stretch))
            stretches.append(stretch);
    }
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const Stretch& a, const Stretch& b) { return a.fromMs < b.fromMs; });
    keepWithinLimit();
}

void ServerClock::forgetBefore(qint64 ms) {
    QMutexLocker lock(&mutex);
    for (qsizetype i = stretches.size() - 2; i >= 0; --i) {
        if (stretches.at(i).toMs < ms)
            stretches.removeAt(i);
    }
}

void ServerClock::reset() {
    QMutexLocker lock(&mutex);
    known.reset();
    stretches.clear();
}
