#include "platform/services/AnalyticsClient.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AnalyticsClientTest : public testing::Test {
protected:
    void SetUp() override { client().start(appKey(), BundleInfo::shortVersion()); }

    static AnalyticsClient& client() { return AnalyticsClient::sharedInstance(); }
    static QString appKey() { return Settings::instance().value("analytics/appKey"); }
};

TEST_F(AnalyticsClientTest, RecordsEachEventWithTheKeyAndVersionOfItsStart) {
    EXPECT_FALSE(client().start("another-key", "9.9.9"));
    client().event("Click_MCTab");
    client().event("Click_Cloud");

    const auto events = client().recordedEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].name, "Click_MCTab");
    EXPECT_EQ(events[1].name, "Click_Cloud");
    for (const auto& event : events) {
        EXPECT_EQ(event.appKey, appKey());
        EXPECT_EQ(event.version, BundleInfo::shortVersion());
    }
}

TEST_F(AnalyticsClientTest, EventsFromManyThreadsAreAllRecordedWhole) {
    constexpr int threads = 4;
    constexpr int perThread = 50;
    for (int t = 0; t < threads; ++t) {
        Dispatch::background([t] {
            for (int i = 0; i < perThread; ++i) {
                client().event(QString("Event_%1_%2").arg(t).arg(i));
            }
        });
    }
    Dispatch::waitForBackground();

    const auto events = client().recordedEvents();
    ASSERT_EQ(events.size(), threads * perThread);
    QSet<QString> names;
    for (const auto& event : events) {
        names.insert(event.name);
    }
    EXPECT_EQ(names.size(), threads * perThread);
    EXPECT_TRUE(names.contains("Event_3_49"));
}

TEST_F(AnalyticsClientTest, EachHomeKeepsItsOwnRecord) {
    EXPECT_TRUE(client().recordedEvents().isEmpty());
}

// The home moves on (a test ends, another starts) right after an event: the event belongs to the
// home it happened in, however late its write runs, and never shows in the next one.
TEST_F(AnalyticsClientTest, AnEventStaysInTheHomeItHappenedIn) {
    constexpr int moves = 200;
    const QString first = Paths::home();
    QTemporaryDir next;
    ASSERT_TRUE(next.isValid());
    for (int move = 0; move < moves; ++move) {
        client().event("Click_CustomerDetailPage_SMS2");
        Paths::setHome(next.path());
        ASSERT_TRUE(client().recordedEvents().isEmpty()) << "after move " << move;
        Paths::setHome(first);
    }
    EXPECT_EQ(client().recordedEvents().size(), moves);
}

} // namespace
