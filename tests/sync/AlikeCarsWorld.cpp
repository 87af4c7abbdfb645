/*
 * Draws a small world of sends from a seed, all alike in customer, deal date, series and spec and
 * differing only in vin, and checks the app's matching rules against what truly happened. Each
 * send carries its true times on the server's clock; what the device remembers and the history
 * entries are derived from these. One send is looked for: the entries that show it, stored after
 * its count, are weighed against the other sends that may explain them. The outcome sets that
 * claim beside the truth, and says whether the world was clear enough for the send to be told
 * apart.
 */
#include "sync/AlikeCarsWorld.h"

#include "data/store/KeptDeal.h"
#include "data/sync/DealHistoryLookup.h"
#include "data/sync/SentCarRules.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <optional>
#include <random>

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kWorldStartMs = 1796083200000; // 2026-12-01 00:00 UTC
const QString kName = QStringLiteral("白浩");
const QString kPhone = QStringLiteral("13900000001");
const QString kDate = QStringLiteral("2026-12-01");
const QString kSeries = QStringLiteral("北辰朔风");
const QString kSpec = QStringLiteral("2015款 1.6L 手动舒适型");

// One car's send as it truly went.
struct Send {
    QString vin;
    qint64 countAt = 0;       // the history's count asked for
    qint64 serverCounted = 0; // the server counted
    qint64 sentAt = 0;
    std::optional<qint64> storedAt;
    std::optional<qint64> answeredAt;
    bool clockKnown = true;
    qint64 slackLow = 0; // how far the device's bounds of the server's clock lie from the truth
    qint64 slackHigh = 0;
};

// Every draw comes from one engine in program order, so adding, dropping or moving a draw gives
// the same seed a different world.
class Dice {
public:
    explicit Dice(quint32 seed) : engine_(seed) {}
    qint64 between(qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(engine_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }

private:
    std::mt19937 engine_;
};

// What the device remembered of the send.
SentCar remembered(const Send& send) {
    SentCar car;
    car.vin = send.vin;
    car.customerPhone = kPhone;
    car.dealDate = kDate;
    car.seriesname = kSeries;
    car.specname = kSpec;
    car.sentAtMs = send.sentAt;
    if (send.clockKnown) {
        // The true moments lie within these bounds: a send at 5000 with slacks 1000 and 2000 is
        // remembered as 4000 to 7000. With the clock unknown the fields keep their defaults.
        car.countLowMs = send.countAt - send.slackLow;
        car.serverLowMs = send.sentAt - send.slackLow;
        car.serverHighMs = send.sentAt + send.slackHigh;
        if (send.answeredAt) {
            car.answeredHighMs = *send.answeredAt + send.slackHigh;
        }
    }
    return car;
}

DealHistoryEntity entryOf(qint64 storedAt) {
    DealHistoryEntity entry;
    entry.name = kName;
    entry.specname = kSeries + QLatin1Char(' ') + kSpec;
    entry.dealtime = kDate;
    // The format drops the seconds, so a deal stored at 00:07:59 reads 00:07, up to a minute
    // before it was stored.
    entry.uploadtime =
        QDateTime::fromMSecsSinceEpoch(storedAt, Clock::timeZone()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return entry;
}

QString storyOf(const QList<Send>& sends, int ours) {
    QString story;
    for (int i = 0; i < sends.size(); ++i) {
        const Send& send = sends[i];
        // Times are milliseconds from the world's start, a star marks the looked-for send and a
        // dash a moment that never came.
        story += QStringLiteral("%1%2 count %3 sent %4 stored %5 answered %6 clock %7; ")
                     .arg(i == ours ? QStringLiteral("*") : QString(), send.vin)
                     .arg(send.countAt - kWorldStartMs)
                     .arg(send.sentAt - kWorldStartMs)
                     .arg(send.storedAt ? QString::number(*send.storedAt - kWorldStartMs) : QStringLiteral("-"))
                     .arg(send.answeredAt ? QString::number(*send.answeredAt - kWorldStartMs) : QStringLiteral("-"))
                     .arg(send.clockKnown ? QStringLiteral("known") : QStringLiteral("unknown"));
    }
    return story;
}

} // namespace

AlikeCarsWorld::Outcome AlikeCarsWorld::run() const {
    Dice dice(seed_);
    const int cars = int(dice.between(2, 5));
    const int ours = int(dice.between(0, cars - 1));
    // The sends spread over minutes or hours: some far apart, some within the ten minutes.
    const qint64 spread = dice.chance(0.5) ? 20 * kMinuteMs : 3 * 60 * kMinuteMs;
    QList<Send> sends;
    for (int i = 0; i < cars; ++i) {
        Send send;
        send.vin = QStringLiteral("LALIKE%1").arg(i, 11, 10, QLatin1Char('0'));
        send.countAt = kWorldStartMs + dice.between(0, spread);
        // A deal stored between the asking and the counting is in the count, though it came after
        // countAt.
        send.serverCounted = send.countAt + dice.between(0, 300);
        send.sentAt = send.serverCounted + dice.between(0, 2000);
        const bool stored = dice.chance(i == ours ? 0.5 : 0.8);
        if (stored) {
            // Mostly at once, now and then as late as the server ever acts.
            const qint64 late = dice.chance(0.8) ? dice.between(10, 3000)
                                                 : dice.between(0, DealHistoryLookup::kLatestActMs);
            send.storedAt = send.sentAt + late;
            // The looked-for send never gets an answer, even when stored; other stored sends go
            // unanswered now and then.
            if (i != ours && dice.chance(0.7)) {
                send.answeredAt = *send.storedAt + dice.between(10, 2000);
            }
        }
        send.clockKnown = dice.chance(0.85);
        send.slackLow = dice.between(0, 3000);
        send.slackHigh = dice.between(0, 3000);
        sends.append(send);
    }
    // This refers into the list, and the tellable check below knows the send by its address, so
    // the list must not change from here on.
    const Send& looked = sends[ours];

    // The history's deals stored after the looked-for send's count that show it.
    SentDeal sent;
    sent.customerName = kName;
    sent.customerPhone = kPhone;
    sent.vin = looked.vin;
    sent.dealDate = kDate;
    sent.seriesname = kSeries;
    sent.specname = kSpec;
    const SentCar lookedRemembered = remembered(looked);
    sent.serverLowMs = lookedRemembered.serverLowMs;
    sent.serverHighMs = lookedRemembered.serverHighMs;
    const DealHistoryLookup::CustomerNames names{{kName}, {}};
    qint64 showing = 0;
    for (const Send& send : sends) {
        if (send.storedAt && *send.storedAt > looked.serverCounted &&
            DealHistoryLookup::shows(entryOf(*send.storedAt), sent, names)) {
            ++showing;
        }
    }

    QList<SentCar> alike;
    for (const Send& send : sends) {
        alike.append(remembered(send));
    }
    // The sends were drawn in no order of time; this puts the newest first.
    std::sort(alike.begin(), alike.end(), [](const SentCar& a, const SentCar& b) { return a.sentAtMs > b.sentAtMs; });

    Outcome outcome;
    outcome.stored = looked.storedAt.has_value();
    // With two others that may account for entries, three showing make a claim and two do not.
    outcome.claimed = showing > SentCarRules::othersThatMayBeTheEntryOf(looked.vin, alike);
    outcome.tellable = outcome.stored && looked.clockKnown &&
                       std::all_of(sends.cbegin(), sends.cend(), [&](const Send& other) {
                           if (&other == &looked) {
                               return true;
                           }
                           // 3000 is the largest slack drawn, taken on both sides: an answer at
                           // 10000 is surely before a count at 16001, but not before one at 16000.
                           const bool answeredBefore = other.answeredAt && *other.answeredAt + 3000 < looked.countAt - 3000;
                           // Even if the looked-for send was stored as late as the server acts,
                           // this one left after it, with a minute to spare for the entry's
                           // missing seconds.
                           const bool wentLongAfter = other.sentAt - 3000 > looked.sentAt + 3000 +
                                                                             DealHistoryLookup::kLatestActMs + kMinuteMs;
                           return other.clockKnown && (answeredBefore || wentLongAfter);
                       });
    outcome.story = storyOf(sends, ours);
    return outcome;
}
