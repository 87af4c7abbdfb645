/*
 * Compares sends as windows on the server's clock, in milliseconds, each from serverLowMs to
 * latestStore(). One use counts the other cars that could be behind a history entry, the other
 * finds the photo a stored record shows. A missing bound never rules a send out.
 */
#include "data/sync/SentCarRules.h"

#include "data/sync/DealHistoryLookup.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr qint64 kSecondMs = 1000;
// The history shows the minute a deal was stored.
constexpr qint64 kMinuteMs = 60 * kSecondMs;

} // namespace

std::optional<qint64> SentCarRules::latestStore(const SentCar& send) {
    // The bound from the answer goes first; the one reckoned from the sending is used only without
    // it.
    if (send.answeredHighMs) {
        return send.answeredHighMs;
    }
    if (send.serverHighMs) {
        return *send.serverHighMs + DealHistoryLookup::kLatestActMs;
    }
    return std::nullopt;
}

bool SentCarRules::mayBeTheEntryOf(const SentCar& other, const SentCar& ours) {
    const std::optional<qint64> otherLatest = latestStore(other);
    if (!ours.countLowMs || !otherLatest || !other.serverLowMs) {
        return true;
    }
    // Stored before the history counted ours: it is one of the deals counted.
    if (*otherLatest < *ours.countLowMs) {
        return false;
    }
    if (!ours.serverLowMs || !ours.serverHighMs) {
        return true;
    }
    // The shown minute hides the seconds, so the window grows by a minute each way. With
    // serverLowMs at 600000 it opens at 540000: a send stored by then at the latest is out, one at
    // 540001 may still be it.
    const qint64 from = *ours.serverLowMs - kMinuteMs;
    const qint64 to = *ours.serverHighMs + DealHistoryLookup::kLatestActMs + kMinuteMs;
    return *otherLatest > from && *other.serverLowMs < to;
}

qint64 SentCarRules::othersThatMayBeTheEntryOf(const QString& vin, const QList<SentCar>& alike) {
    const auto isIt = [&vin](const SentCar& car) { return car.vin.compare(vin, Qt::CaseInsensitive) == 0; };
    const auto own = std::find_if(alike.cbegin(), alike.cend(), isIt);
    // The list is newest first, so the first match is the car's newest send.
    const SentCar ours = own != alike.cend() ? *own : SentCar();
    QSet<QString> others;
    for (const SentCar& car : alike) {
        if (!isIt(car) && mayBeTheEntryOf(car, ours)) {
            // Upper case makes several sends of one car count once, however its VIN was typed.
            others.insert(car.vin.toUpper());
        }
    }
    return others.size();
}

std::optional<QByteArray> SentCarRules::photoStoredAt(qint64 uploadTime, const QList<SentCar>& sends) {
    // Second 100 covers 100000 up to, but not including, 101000 ms.
    const qint64 storedFrom = uploadTime * kSecondMs;
    const qint64 storedTo = storedFrom + kSecondMs;
    std::optional<QByteArray> photo;
    bool placedThere = false;
    for (const SentCar& send : sends) {
        const std::optional<qint64> latest = latestStore(send);
        const bool placed = latest && send.serverLowMs;
        if (placed && (*latest < storedFrom || *send.serverLowMs >= storedTo)) {
            continue;
        }
        // Sends without a known window get here too: a differing photo from one of them is enough
        // to give no answer.
        if (photo && *photo != send.photoDigest) {
            return std::nullopt;
        }
        photo = send.photoDigest;
        placedThere = placedThere || placed;
    }
    // Only a send known to lie at that store tells it was this device's.
    return placedThere ? photo : std::nullopt;
}
