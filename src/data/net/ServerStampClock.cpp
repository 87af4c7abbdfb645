/*
 * Keeps one process-wide list of clock observations behind a mutex, sorted by the time each
 * starts. Adding filters, sorts and then caps the list, in that order, because the cap merges the
 * first two entries and counts on them being the oldest. Readers get a copy.
 */
#include "data/net/ServerStampClock.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {

QMutex mutex;
QList<ServerStampClock::Stretch> observations;

} // namespace

bool ServerStampClock::add(const QList<Stretch>& observed) {
    QMutexLocker lock(&mutex);
    bool added = false;
    for (const Stretch& observation : observed) {
        if (observation.lowMs > observation.highMs || observation.fromMs > observation.toMs ||
            observations.contains(observation))
            continue;
        observations.append(observation);
        added = true;
    }
    std::stable_sort(observations.begin(), observations.end(),
                     [](const Stretch& a, const Stretch& b) { return a.fromMs < b.fromMs; });
    while (observations.size() > kMaxObservations) {
        // Of 257 entries one pass leaves 256: offsets [10, 40] and [30, 90] become [10, 90], over
        // the time of both.
        const Stretch second = observations.takeAt(1);
        Stretch& first = observations.first();
        first = {std::min(first.lowMs, second.lowMs), std::max(first.highMs, second.highMs),
                 std::min(first.fromMs, second.fromMs), std::max(first.toMs, second.toMs)};
    }
    return added;
}

QList<ServerStampClock::Stretch> ServerStampClock::history() {
    QMutexLocker lock(&mutex);
    return observations;
}

void ServerStampClock::forgetBefore(qint64 ms) {
    QMutexLocker lock(&mutex);
    const auto newest = std::max_element(observations.cbegin(), observations.cend(),
                                         [](const Stretch& a, const Stretch& b) { return a.toMs < b.toMs; });
    if (newest == observations.cend())
        return;
    // Copied, because removeIf() moves elements about under the iterator. It is the one that ends
    // last, which need not be last in the list.
    const Stretch kept = *newest;
    observations.removeIf([&](const Stretch& observation) { return observation.toMs < ms && observation != kept; });
}

void ServerStampClock::reset() {
    QMutexLocker lock(&mutex);
    observations.clear();
}
