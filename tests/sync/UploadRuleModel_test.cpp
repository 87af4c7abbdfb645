#include "sync/UploadRuleWorld.h"

#include <gtest/gtest.h>

// The rule that decides whether a waiting record is on the server, run over thousands of seeded
// worlds with a truth of their own: no record may be lost, and no copy named for two records.
// Each world is small, so the whole runs in seconds.

namespace {

std::string failureOf(const UploadRuleWorld::Settings& settings, const UploadRuleWorld::Outcome& outcome) {
    return (settings.describe() + QStringLiteral(": ") + outcome.problems.join(QStringLiteral("; "))).toStdString();
}

// No record lost or left waiting, and no other fault the world saw.
void assertSound(const UploadRuleWorld::Settings& settings, const UploadRuleWorld::Outcome& outcome) {
    ASSERT_EQ(outcome.lost, 0) << failureOf(settings, outcome);
    ASSERT_TRUE(outcome.problems.isEmpty()) << failureOf(settings, outcome);
    ASSERT_EQ(outcome.stillQueued, 0) << failureOf(settings, outcome);
}

TEST(UploadRuleModel, NoSeededWorldLosesARecord) {
    constexpr quint32 kSeeds = 20000;
    int records = 0;
    int duplicates = 0;
    int lookUps = 0;
    int tellableOnHonestClocks = 0;
    int lostToUnseenSteps = 0;
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        const UploadRuleWorld::Settings settings = UploadRuleWorld::drawn(seed);
        const UploadRuleWorld::Outcome outcome = UploadRuleWorld(settings).run();
        ASSERT_NO_FATAL_FAILURE(assertSound(settings, outcome));
        records += outcome.records;
        duplicates += outcome.duplicates;
        lookUps += outcome.lookUps;
        lostToUnseenSteps += outcome.lostToUnseenSteps;
        if (settings.date == UploadRuleWorld::Date::Stamps)
            tellableOnHonestClocks += outcome.tellableDuplicates;
    }
    EXPECT_GT(lookUps, int(kSeeds)) << "the worlds make the rule weigh";
    // Most records settle without going twice (worlds with no Date at all send every unanswered
    // record again).
    EXPECT_LT(duplicates, records / 10);
    // Where the Date is the clock that stamps, a device that knew it would weigh one distance of
    // the stamps off the Date and no step of them. This one cannot tell: it weighs every distance
    // the confirmed uploads leave, and every history of one step of the stamps alone that explains
    // the copies, so a record with no confirmed upload on its side of such a step goes again where
    // the knowing device settles it. Held where it stands: at most 500 duplicates the knowing
    // device would have spared in 50,000 worlds (one distance for all made about 170, and lost
    // records wherever the stamps alone stepped).
    EXPECT_LE(qint64(tellableOnHonestClocks) * 50000, qint64(500) * kSeeds) << tellableOnHonestClocks;
    // A step of the stamping clock alone that no confirmed upload shows is the stated limit: rare.
    EXPECT_LE(lostToUnseenSteps * 2000, records) << lostToUnseenSteps << " of " << records;
    RecordProperty("records", records);
    RecordProperty("duplicates", duplicates);
    RecordProperty("tellableDuplicatesOnHonestClocks", tellableOnHonestClocks);
    RecordProperty("lostToUnseenSteps", lostToUnseenSteps);
}

// The look-ups of a few hundred worlds weighed again at every whole second the stamps may lie
// off the Date: the weighing agrees, having tried only the offsets where something changes.
TEST(UploadRuleModel, WeighingTheOffsetsThatMatterAgreesWithWeighingEveryOne) {
    for (quint32 seed = 1; seed <= 150; ++seed) {
        UploadRuleWorld::Settings settings = UploadRuleWorld::drawn(seed);
        settings.everyOffset = true;
        const UploadRuleWorld::Outcome outcome = UploadRuleWorld(settings).run();
        ASSERT_TRUE(outcome.problems.isEmpty()) << failureOf(settings, outcome);
    }
}

// Worlds whose server refuses some uploads outright, the record going again on a later pass:
// a record refused before it reached the server leaves no copy near the others of its kind,
// so a copy a look-up named for a neighbour from one offset of several could settle it. Every
// look-up of the first few hundred is held against weighing every offset too, its names among
// it: a record is named on a copy only where every offset still possible gives it that one.
TEST(UploadRuleModel, WorldsWithRefusedUploadsLoseNothingAndNameOnlyWhatEveryOffsetNames) {
    constexpr quint32 kSeeds = 5000;
    constexpr quint32 kEveryOffsetSeeds = 300;
    int records = 0;
    int duplicates = 0;
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        UploadRuleWorld::Settings settings = UploadRuleWorld::drawn(seed);
        settings.refusedShare = 0.3;
        settings.everyOffset = seed <= kEveryOffsetSeeds;
        const UploadRuleWorld::Outcome outcome = UploadRuleWorld(settings).run();
        ASSERT_NO_FATAL_FAILURE(assertSound(settings, outcome));
        records += outcome.records;
        duplicates += outcome.duplicates;
    }
    EXPECT_LT(duplicates, records / 10);
    RecordProperty("duplicatesWithRefusals", duplicates);
}

// Calls a thousand seconds apart, one answer in ten lost, the stamping clock a few seconds or
// five minutes behind the Date and no confirmed note to place it: no other call can lie within
// a quarter of an hour of a lost one's copy, so the device can tell it is stored.
TEST(UploadRuleModel, CallsFarApartWithTheStampsBehindTheDateAreRarelyStoredTwice) {
    using Date = UploadRuleWorld::Date;
    constexpr quint32 kSeeds = 200;
    for (const qint64 stampsBehind : {3, 300}) {
        SCOPED_TRACE(stampsBehind);
        int records = 0;
        int duplicates = 0;
        for (quint32 seed = 1; seed <= kSeeds; ++seed) {
            UploadRuleWorld::Settings settings{seed, 10, Date::Proxy, qint64(seed * 37 % 601) - 300, stampsBehind};
            settings.lostShare = 0.1;
            settings.callsApart = 1000;
            const UploadRuleWorld::Outcome outcome = UploadRuleWorld(settings).run();
            ASSERT_NO_FATAL_FAILURE(assertSound(settings, outcome));
            records += outcome.records;
            duplicates += outcome.duplicates;
        }
        EXPECT_LE(duplicates * 1000, records) << duplicates << " of " << records << " records stored twice";
        RecordProperty(stampsBehind == 3 ? "duplicatesStampsSecondsBehind" : "duplicatesStampsMinutesBehind",
                       duplicates);
    }
}

// Worlds that once lost a record or named one copy for two records, kept as they were drawn.
TEST(UploadRuleModel, KeptWorldsLoseNothing) {
    using Date = UploadRuleWorld::Date;
    const struct {
        const char* name;
        UploadRuleWorld::Settings settings;
    } kept[] = {
        {"two look-ups name one copy", {639, 5, Date::Stamps, 183, 0, 0, 0, 0.5, false, false}},
        {"two look-ups name one copy of three calls", {9840, 3, Date::Stamps, -197, 0, 0, 0, 0.5, false, false}},
        {"a read races a confirmation, one copy named twice", {149, 8, Date::Stamps, 219, 0, 0, 0, 0.5, false, true}},
        {"a proxy's Date 21 min behind the stamps", {78, 3, Date::Proxy, -105, -1260, 0, 0, 0.3, false, true}},
        {"a proxy's Date 75 s behind the stamps", {4509, 5, Date::Proxy, -192, -75, 0, 0, 0.3, false, false}},
        {"a proxy's Date 29 s ahead, notes edited", {12238, 4, Date::Proxy, 81, 29, 0, 0, 0.4, true, true}},
        {"a proxy's Date 20 min behind, both stepped", {1446, 3, Date::Proxy, -63, -1195, 4657, 1149, 0.4, true, false}},
        {"stamps placed after a step, the Date 21 min apart",
         {16432, 7, Date::Proxy, -284, -1262, 1141, -599, 0.5, false, true}},
        {"a found record named on one explanation of several",
         {156006, 6, Date::Proxy, -156, 1262, 0, 0, 0.5, false, true}},
        {"a named copy bounds where the offsets matter", {142250, 3, Date::Stamps, -78, 0, 0, 0, 0.5, false, false}},
        {"the stamps alone stepped after a copy placed them, a confirmed call shows it",
         {14729, 6, Date::Proxy, -132, -1050, 0, 0, 0.1, false, false, false, 0, 8164, 374}},
        {"the stamps alone stepped after a copy placed them, a confirmed call shows it, five records",
         {37712, 5, Date::Proxy, 117, -996, 0, 0, 0.4, false, false, false, 0, 8023, 555}},
        {"the stamps alone stepped before a note placed them, an upload disproven before outlasting it",
         {13459, 5, Date::Proxy, -148, 49, 3609, -654, 0.5, true, false, false, 0, 899, -629}},
        {"the stamps alone stepped after a copy placed them, a second confirmed SMS's only near copy the first's",
         {170320, 7, Date::Proxy, -168, -466, 0, 0, 0.3, false, false, false, 0, 6223, 1191}},
        {"the stamps alone stepped after a copy placed them, shown by a confirmed note edited since",
         {117339, 7, Date::Proxy, -63, 841, 0, 0, 0.5, true, false, false, 0, 6686, 968}},
        // Found records that the offsets of the stamps still possible store on different copies:
        // each is checked against weighing every offset, and stored without a name.
        {"a record found on another's copy, with no condition",
         {148, 6, Date::Stamps, -205, 0, 0, 0, 0.5, false, false, true}},
        {"a record found on another's copy, notes edited", {209, 8, Date::Stamps, 262, 0, 0, 0, 0.4, true, false, true}},
        {"a record found on another's copy, the server's clock stepped",
         {148, 6, Date::Stamps, -205, 0, 6549, -1180, 0.5, false, false, true}},
        // The stamping clock alone stepped before any copy placed the stamps: one offset for
        // every upload settled a record on a copy another made on the far side of the step.
        {"the stamps alone stepped 656 s before a copy placed them",
         {124957, 5, Date::Proxy, -257, -288, 0, 0, 0.5, false, false, false, 0, 4329, 656}},
        {"the stamps alone stepped 955 s before a copy placed them, three records",
         {156647, 3, Date::Proxy, 297, 1021, 0, 0, 0.2, false, false, false, 0, 4267, 955}},
        {"the stamps alone stepped 175 s before a copy placed them",
         {162439, 8, Date::Proxy, -228, -201, 0, 0, 0.5, false, false, false, 0, 4342, 175}},
        {"the stamps alone stepped back before a copy placed them, racing reads",
         {187534, 8, Date::Proxy, -31, 281, 0, 0, 0.3, false, true, false, 0, 2311, -1042}},
        {"the stamps alone stepped back before a copy placed them, notes edited",
         {236138, 3, Date::Proxy, -165, -56, 0, 0, 0.5, true, false, false, 0, 1727, -700}},
        // Placed after the stamps alone stepped, the stamps put calls confirmed before the step
        // where their copies are not: the step shown, every offset is weighed again, and the
        // stamps may have stepped between any two of the uploads weighed.
        {"the stamps alone stepped before a note placed them, then both stepped, uploads refused",
         {192425, 7, Date::Proxy, -283, 291, 10205, 746, 0.4, false, false, false, 0, 4410, 963, 0.3}},
        {"a record found on another's copy, uploads refused",
         {7, 3, Date::Stamps, -37, 0, 0, 0, 0.3, false, true, true, 0, 0, 0, 0.3}},
        // A note placed the stamps after they stepped back alone: by it alone, a call the server
        // acted on before the step lay elsewhere, and another call that never reached the server
        // was settled on its copy.
        {"a note placed the stamps after the stamps alone stepped back, a call acted on before",
         {17761, 3, Date::Proxy, -36, 271, 0, 0, 0.5, false, false, false, 0, 1198, -336}},
        // The Date two hours ahead of the device, the stamps 25 min ahead of it: a note made before
        // the ledger was kept passes where such a record may have left a copy at an offset no
        // copy entering or leaving a span marks, and a note of the ledger was settled on it.
        {"a note made before the ledger was kept, the stamps 25 min ahead of a Date two hours ahead",
         {205, 3, Date::Proxy, 8700, -1500, 0, 0, 0.5, false, false, false, 0, 0, 0, 0, 1}},
        // The stamps alone stepped before any copy placed them, and a note confirmed with the id of
        // its copy narrows the distance on its side of the step to a few seconds that no copy
        // entering or leaving a span marks: tried only where that copy enters or leaves the note's
        // span, the histories there explain the copies and leave a record open.
        {"a note's own copy narrows the stamps after they stepped alone to seconds nothing else marks",
         {170438, 5, Date::Proxy, 235, -139, 0, 0, 0.4, false, false, false, 0, 8248, 1082}},
        {"a note's own copy narrows the stamps after they stepped alone, three records",
         {324671, 3, Date::Proxy, -65, 177, 0, 0, 0.5, false, false, false, 0, 4223, 901}},
    };
    for (const auto& world : kept) {
        SCOPED_TRACE(world.name);
        const UploadRuleWorld::Outcome outcome = UploadRuleWorld(world.settings).run();
        EXPECT_EQ(outcome.lost, 0) << failureOf(world.settings, outcome);
        EXPECT_TRUE(outcome.problems.isEmpty()) << failureOf(world.settings, outcome);
    }
}

} // namespace
