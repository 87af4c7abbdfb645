#pragma once

#include "data/store/SentCar.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the sends of cars from this device tell of the server's records, on the server's clock as
// far as each send knew it. Where a send knew nothing of it, it may be anywhere: it is never
// ruled out.
class SentCarRules {
public:
    // Whether the history entry that may show `ours` (a new deal whose answer was lost) may be
    // `other`'s instead: `ours` is looked for among the deals stored after the history counted
    // them just before it went, and, where the server's clock was known when it went, among those
    // whose minute lies where that send could be acted on. `other` may be one of them unless its
    // times put it before that count or outside those minutes.
    static bool mayBeTheEntryOf(const SentCar& other, const SentCar& ours);
    // How many other cars (VINs) among `alike`, the cars of one customer, model and date sent from
    // here as new deals, newest first, may be the entry that shows the newest send of car `vin`
    // among them (every one of them where it is not among them).
    static qint64 othersThatMayBeTheEntryOf(const QString& vin, const QList<SentCar>& alike);

    // The photo a record stored last at `uploadTime` (whole seconds on the server's clock) shows,
    // where the device sent it: a send of the car among `sends` whose times lie at that store,
    // and every one that may have been it carried the same photo; nothing where no send is known
    // to lie there, or they carried different ones.
    static std::optional<QByteArray> photoStoredAt(qint64 uploadTime, const QList<SentCar>& sends);

private:
    // The latest the server may have stored the send, nothing where it cannot be told.
    static std::optional<qint64> latestStore(const SentCar& send);
};
