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

} // namespace
