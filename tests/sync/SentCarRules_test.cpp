#include "data/sync/DealHistoryLookup.h"
#include "data/sync/SentCarRules.h"
#include "sync/AlikeCarsWorld.h"

#include <gtest/gtest.h>

// What the cars sent from here tell of the server's records: another car of the same customer,
// model and date may be the history's entry of a send whose answer was lost only where its times
// allow it, and a record's photo is known only where a send of it from here lies at its last store.

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kTenMinutes = DealHistoryLookup::kLatestActMs;
constexpr qint64 kT = 1796083200000; // when the looked-for send went, on the server's clock

SentCar sendAt(const QString& vin, qint64 serverLow, std::optional<qint64> answeredHigh = std::nullopt) {
    SentCar car;
    car.vin = vin;
    car.countLowMs = serverLow - 500;
    car.serverLowMs = serverLow;
    car.serverHighMs = serverLow + 400;
    car.answeredHighMs = answeredHigh;
    return car;
}

SentCar unplaced(const QString& vin) {
    SentCar car;
    car.vin = vin;
    return car;
}

const SentCar kOurs = sendAt(QStringLiteral("LOURS"), kT);

struct EntryCase {
    const char* what;
    SentCar other;
    bool mayBeIt;
};

TEST(SentCarRules, AnotherCarMayBeTheEntryOnlyWhereItsTimesAllowIt) {
    const EntryCase cases[] = {
        {"answered before ours was counted", sendAt("LA", kT - 20 * kMinute, kT - 19 * kMinute), false},
        {"answered a moment before ours was counted", sendAt("LA", kT - 2000, kT - 600), false},
        {"answered after ours was counted, within its minutes", sendAt("LA", kT - 2000, kT + 100), true},
        {"sent before ours, its answer lost within ten minutes of ours", sendAt("LA", kT - 5 * kMinute), true},
        {"sent long before ours, its answer lost", sendAt("LA", kT - 30 * kMinute), false},
        {"sent within ten minutes after ours", sendAt("LA", kT + 9 * kMinute), true},
        {"sent more than ten minutes and a minute after ours", sendAt("LA", kT + kTenMinutes + 2 * kMinute), false},
        {"sent at a time the device could not tell", unplaced("LA"), true},
    };
    for (const EntryCase& each : cases) {
        EXPECT_EQ(SentCarRules::mayBeTheEntryOf(each.other, kOurs), each.mayBeIt) << each.what;
    }
    EXPECT_TRUE(SentCarRules::mayBeTheEntryOf(sendAt("LA", kT - 30 * kMinute), unplaced("LOURS")))
        << "ours sent at a time the device could not tell rules nothing out";
    SentCar countedOnly = unplaced("LOURS");
    countedOnly.countLowMs = kT;
    EXPECT_TRUE(SentCarRules::mayBeTheEntryOf(sendAt("LA", kT + 3 * 60 * kMinute), countedOnly))
        << "without the clock of ours' send, every entry after its count may show it";
    EXPECT_FALSE(SentCarRules::mayBeTheEntryOf(sendAt("LA", kT - 20 * kMinute, kT - 19 * kMinute), countedOnly));
}

TEST(SentCarRules, OtherCarsAreCountedOncePerVinAndOursAmongThemIsFoundByItsVin) {
    const QList<SentCar> alike = {
        sendAt("LLATER", kT + 5 * kMinute),
        sendAt("lours", kT),  // ours, its VIN typed in lower case
        sendAt("LOURS", kT - 60 * kMinute, kT - 59 * kMinute), // an earlier send of ours, answered
        sendAt("LRESENT", kT - 3 * kMinute),
        sendAt("LRESENT", kT - 4 * kMinute), // dropped, then sent again: one car
        sendAt("LEARLY", kT - 40 * kMinute, kT - 39 * kMinute),
    };
    EXPECT_EQ(SentCarRules::othersThatMayBeTheEntryOf(QStringLiteral("LOURS"), alike), 2);
    EXPECT_EQ(SentCarRules::othersThatMayBeTheEntryOf(QStringLiteral("LNOTSENT"), alike), 4)
        << "a send that is not remembered rules nothing out";
}

struct PhotoCase {
    const char* what;
    QList<SentCar> sends;
    std::optional<QByteArray> photo;
};

SentCar withPhoto(SentCar car, const char* photo) {
    car.photoDigest = QByteArray(photo);
    return car;
}

TEST(SentCarRules, ARecordsPhotoIsKnownWhereASendOfItFromHereLiesAtItsLastStore) {
    const qint64 stored = kT / 1000 + 1; // the record's upload time, whole seconds
    const PhotoCase cases[] = {
        {"the send that lies at the store", {withPhoto(sendAt("L", kT, kT + 1500), "A")}, QByteArray("A")},
        {"a send answered before the store", {withPhoto(sendAt("L", kT - 5000, kT - 3000), "A")}, std::nullopt},
        {"a send that went after the store", {withPhoto(sendAt("L", kT + 5000), "A")}, std::nullopt},
        {"two sends that may be the store, one photo",
         {withPhoto(sendAt("L", kT), "A"), withPhoto(sendAt("L", kT - 500), "A")}, QByteArray("A")},
        {"two sends that may be the store, two photos",
         {withPhoto(sendAt("L", kT), "A"), withPhoto(sendAt("L", kT - 500), "B")}, std::nullopt},
        {"a send the device cannot place, alone", {withPhoto(unplaced("L"), "A")}, std::nullopt},
        {"a send the device cannot place, with another photo",
         {withPhoto(sendAt("L", kT, kT + 1500), "A"), withPhoto(unplaced("L"), "B")}, std::nullopt},
        {"no send from here", {}, std::nullopt},
    };
    for (const PhotoCase& each : cases) {
        EXPECT_EQ(SentCarRules::photoStoredAt(stored, each.sends), each.photo) << each.what;
    }
}

// Thousands of seeded worlds: a send the device takes for stored was stored, and where the device
// could tell it was, it does.
TEST(SentCarRules, NoSeededWorldTakesAnotherCarsEntryForASendAndNoneResendsOneItCouldTell) {
    constexpr quint32 kSeeds = 20000;
    int stored = 0;
    int claimed = 0;
    int tellable = 0;
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        const AlikeCarsWorld::Outcome outcome = AlikeCarsWorld(seed).run();
        ASSERT_TRUE(!outcome.claimed || outcome.stored) << "seed " << seed << ": " << outcome.story.toStdString();
        ASSERT_TRUE(!outcome.tellable || outcome.claimed) << "seed " << seed << ": " << outcome.story.toStdString();
        stored += outcome.stored;
        claimed += outcome.claimed;
        tellable += outcome.tellable;
    }
    // The worlds make the rule decide both ways.
    EXPECT_GT(tellable, int(kSeeds / 50));
    EXPECT_GT(claimed, tellable);
    EXPECT_LT(claimed, stored);
    RecordProperty("stored", stored);
    RecordProperty("claimed", claimed);
    RecordProperty("tellable", tellable);
}

} // namespace
