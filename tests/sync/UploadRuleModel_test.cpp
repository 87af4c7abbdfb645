#include "sync/UploadRuleWorld.h"

#include <gtest/gtest.h>

// The rule that decides whether a waiting record is on the server, run over thousands of seeded
// worlds with a truth of their own: no record may be lost. Each world is small, so the whole
// runs in seconds.

namespace {

std::string failureOf(const UploadRuleWorld::Settings& settings, const UploadRuleWorld::Outcome& outcome) {
    return (settings.describe() + QStringLiteral(": ") + outcome.problems.join(QStringLiteral("; "))).toStdString();
}

TEST(UploadRuleModel, NoSeededWorldLosesARecord) {
    constexpr quint32 kSeeds = 20000;
    int records = 0;
    int duplicates = 0;
    int lookUps = 0;
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        const UploadRuleWorld::Settings settings = UploadRuleWorld::drawn(seed);
        const UploadRuleWorld::Outcome outcome = UploadRuleWorld(settings).run();
        EXPECT_EQ(outcome.lost, 0) << failureOf(settings, outcome);
        EXPECT_TRUE(outcome.problems.isEmpty()) << failureOf(settings, outcome);
        EXPECT_EQ(outcome.stillQueued, 0) << failureOf(settings, outcome);
        records += outcome.records;
        duplicates += outcome.duplicates;
        lookUps += outcome.lookUps;
    }
    EXPECT_GT(lookUps, int(kSeeds)) << "the worlds make the rule weigh";
    RecordProperty("records", records);
    RecordProperty("duplicates", duplicates);
    std::cout << "records " << records << " duplicates " << duplicates << " look-ups " << lookUps << std::endl;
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
    };
    for (const auto& world : kept) {
        SCOPED_TRACE(world.name);
        const UploadRuleWorld::Outcome outcome = UploadRuleWorld(world.settings).run();
        EXPECT_EQ(outcome.lost, 0) << failureOf(world.settings, outcome);
        EXPECT_TRUE(outcome.problems.isEmpty()) << failureOf(world.settings, outcome);
    }
}

} // namespace
