/*
 * Drives a listening `PushService` through real local sockets and checks its limits on line
 * length, on the number of peers and on how long a peer may go without a payload. `PushHook`
 * starts the shared instance before a test, collects what it delivers and what is logged as
 * refused, and detaches both afterwards. Time moves only when a test advances the `Clock`, while
 * socket traffic needs real waiting. The tests therefore alternate the two: wait until the hook
 * has seen the connections or payloads, then advance, then check who is still connected. Several
 * end with an ordinary push, to show that the hook still works.
 */
#include "platform/services/PushService.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RefusalLog.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The push hook's bounds: what a local peer may send and how many may be connected.

namespace {

// Holds no line end: a test that writes it straight to a socket adds the '\n' itself, while
// `PushService::send` is given it bare. `expectPayloadArrives` looks for the 5.
const QByteArray kPayload = R"({"t": 102, "nid": 5})";

class PushHook : public testing::Test {
protected:
    void SetUp() override {
        // Every peer's timers wait for the test's clock, however slowly the machine runs.
        Clock::setTimersDriven(true);
        // The process id keeps test processes running at the same time from listening under one
        // name.
        name = "zelvaro-push-bounds-" + QString::number(QCoreApplication::applicationPid());
        ASSERT_TRUE(PushService::sharedInstance().listen(name));
        PushService::sharedInstance().setRemoteNotificationHandler(
            &receiver, [this](const QJsonObject& payload, bool) { delivered.append(payload); });
        RefusalLog::install(
            [this](const QString& source, const QString& reason) { logged.append(source + ": " + reason); });
    }

    // The service outlives the fixture, and both callbacks capture `this`, so they must be gone
    // before the fixture is destroyed.
    void TearDown() override {
        RefusalLog::install(nullptr);
        PushService::sharedInstance().setRemoteNotificationHandler(nullptr, nullptr);
        PushService::sharedInstance().stopListening();
    }

    // A failed connection is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; the caller gets the socket either way.
    std::unique_ptr<QLocalSocket> connectPeer() {
        auto peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(name);
        EXPECT_TRUE(peer->waitForConnected(kWorkWaitMs));
        return peer;
    }

    static bool dropped(const QLocalSocket& peer) { return peer.state() == QLocalSocket::UnconnectedState; }

    // The hook as full as it may be, every peer just connected.
    std::vector<std::unique_ptr<QLocalSocket>> fillHook() {
        std::vector<std::unique_ptr<QLocalSocket>> peers;
        for (int i = 0; i < PushService::kMaxConnections; ++i) {
            peers.push_back(connectPeer());
        }
        // A client can be connected before the hook has counted it, so the count is waited for;
        // advancing the clock earlier would give the peers different ages.
        EXPECT_TRUE(waitFor(
            [] { return PushService::sharedInstance().connectionCount() == PushService::kMaxConnections; }));
        return peers;
    }

    // `peer` sends a payload, and the hook has read it.
    void speak(QLocalSocket& peer) {
        // Counted from what was there before, so this works after any number of earlier payloads.
        // The wait matters to callers that move the clock next: the payload has to be read at the
        // present time, not a later one.
        const qsizetype before = delivered.size();
        peer.write(kPayload + '\n');
        ASSERT_TRUE(waitFor([&] { return delivered.size() == before + 1; }));
    }

    static int connections() { return PushService::sharedInstance().connectionCount(); }

    bool loggedWith(const QString& words) const {
        return std::any_of(logged.cbegin(), logged.cend(),
                           [&](const QString& line) { return line.contains(words); });
    }

    // A normal payload still arrives.
    void expectPayloadArrives() {
        const qsizetype before = delivered.size();
        ASSERT_TRUE(PushService::send(name, kPayload, false));
        ASSERT_TRUE(waitFor([&] { return delivered.size() == before + 1; }));
        EXPECT_EQ(delivered.last().value("nid").toInt(), 5);
    }

    QString name;
    QObject receiver;
    QList<QJsonObject> delivered;
    QStringList logged;
};

TEST_F(PushHook, ALineLongerThanTheBoundIsDroppedWithItsPeer) {
    std::unique_ptr<QLocalSocket> peer = connectPeer();
    // Without a newline no line is ever complete, and the clock stands still, so length is the one
    // reason left for dropping this peer.
    peer->write(QByteArray(4 * PushService::kMaxLineBytes, 'x'));
    ASSERT_TRUE(waitFor([&] { return dropped(*peer); }));
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_TRUE(loggedWith(QString::number(PushService::kMaxLineBytes)));
    ASSERT_TRUE(waitFor([] { return PushService::sharedInstance().connectionCount() == 0; }));
    expectPayloadArrives();
}

// The clock is never advanced here, so no connected peer has been silent long enough to give its
// place to the extra one.
TEST_F(PushHook, APeerBeyondTheMostConnectedAtOnceIsDropped) {
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < PushService::kMaxConnections; ++i) {
        idle.push_back(connectPeer());
    }
    ASSERT_TRUE(waitFor(
        [] { return PushService::sharedInstance().connectionCount() == PushService::kMaxConnections; }));
    std::unique_ptr<QLocalSocket> extra = connectPeer();
    extra->write(kPayload + '\n');
    ASSERT_TRUE(waitFor([&] { return dropped(*extra); }));
    EXPECT_TRUE(loggedWith(QStringLiteral("more than %1 peers").arg(PushService::kMaxConnections)));
    EXPECT_TRUE(delivered.isEmpty());

    // Destroying the socket disconnects it. The hook must notice that before the next push, which
    // would otherwise still be one too many.
    idle.pop_back();
    ASSERT_TRUE(waitFor(
        [] { return PushService::sharedInstance().connectionCount() < PushService::kMaxConnections; }));
    expectPayloadArrives();
}

TEST_F(PushHook, APeerIsDroppedTheIdleTimeAfterItLastSentAPayload) {
    const struct {
        const char* name;
        QList<double> payloadsAt; // seconds after it connected
    } cases[] = {
        {"a peer that never sends one", {}},
        {"a peer that sends one just before its idle time", {PushService::kIdleSeconds - 1}},
        {"a peer that keeps sending", {3, 6, 9, 12, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QLocalSocket> peer = connectPeer();
        ASSERT_TRUE(waitFor([] { return connections() == 1; }));
        double now = 0;
        for (const double at : c.payloadsAt) {
            // The times count from the connection, so only the difference is advanced: for 3, 6, 9
            // that is 3 seconds each time.
            Clock::advance(at - now);
            now = at;
            ASSERT_EQ(connections(), 1) << "dropped before it sent at " << at << " s";
            speak(*peer);
        }
        const double lastSpoke = c.payloadsAt.isEmpty() ? 0 : c.payloadsAt.last();
        // Stops one second short of the idle time, counted from the last payload. With payloads up
        // to 15, `lastSpoke` and `now` are both 15 and the step is `kIdleSeconds - 1`; with none,
        // both are 0 and the step is the same.
        Clock::advance(lastSpoke + PushService::kIdleSeconds - 1 - now);
        EXPECT_EQ(connections(), 1) << "a second before its idle time";
        Clock::advance(1);
        // Checked without waiting, as the hook gives the place up while the clock advances; the
        // peer's own socket learns of it later, hence the wait below.
        EXPECT_EQ(connections(), 0) << "at its idle time";
        ASSERT_TRUE(waitFor([&] { return dropped(*peer); }));
        EXPECT_TRUE(loggedWith(QStringLiteral("silent for %1 seconds").arg(PushService::kIdleSeconds)));
        // Otherwise the next case could pass on this case's message.
        logged.clear();
    }
    expectPayloadArrives();
}

TEST_F(PushHook, APushTakesThePlaceOfAPeerSilentForTheQuietTimeAndOfNoOther) {
    // Matches no peer's index, so in the closing loop it means that every peer must still be
    // connected.
    constexpr int kNone = -1;
    const struct {
        const char* name;
        double silentFor; // every peer, from its connection
        int speakers;     // the first ones send a payload then
        int placeTaken;   // the peer the push replaces, or none: the push is dropped
    } cases[] = {
        {"every peer silent a moment short of the quiet time", PushService::kQuietSeconds - 0.001, 0, kNone},
        {"all but the last peer sent a payload after the quiet time", PushService::kQuietSeconds,
         PushService::kMaxConnections - 1, PushService::kMaxConnections - 1},
        {"every peer sent a payload after the quiet time", PushService::kQuietSeconds,
         PushService::kMaxConnections, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<QLocalSocket>> peers = fillHook();
        // All peers connected at the same clock time, so all are now equally silent. The first
        // case stops a millisecond short of the bound and the others land exactly on it, which
        // already counts as quiet.
        Clock::advance(c.silentFor);
        for (int i = 0; i < c.speakers; ++i) {
            speak(*peers[i]);
        }
        // The quiet time alone costs no peer its place; it takes a push arriving at a full hook.
        ASSERT_EQ(connections(), PushService::kMaxConnections);

        std::unique_ptr<QLocalSocket> push = connectPeer();
        push->write(kPayload + '\n');
        if (c.placeTaken == kNone) {
            ASSERT_TRUE(waitFor([&] { return dropped(*push); }));
            EXPECT_TRUE(loggedWith(QStringLiteral("more than %1 peers").arg(PushService::kMaxConnections)));
            EXPECT_EQ(delivered.size(), c.speakers);
        } else {
            ASSERT_TRUE(waitFor([&] { return delivered.size() == c.speakers + 1; }));
            // The word "while" sets this message apart from the one for a peer dropped at its idle
            // time.
            EXPECT_TRUE(loggedWith(
                QStringLiteral("silent for %1 seconds while").arg(PushService::kQuietSeconds)));
            ASSERT_TRUE(waitFor([&] { return dropped(*peers[c.placeTaken]); }));
        }
        // Full in both outcomes: the push was either turned away or exchanged for exactly one
        // peer.
        EXPECT_EQ(connections(), PushService::kMaxConnections);
        for (int i = 0; i < PushService::kMaxConnections; ++i) {
            EXPECT_EQ(dropped(*peers[i]), i == c.placeTaken) << "peer " << i;
        }

        peers.clear();
        push.reset();
        // The next case fills the hook from empty, so these connections must be gone first.
        ASSERT_TRUE(waitFor([] { return connections() == 0; }));
        delivered.clear();
        logged.clear();
    }
    expectPayloadArrives();
}

// What a peer may write every second without ever sending a payload.
struct Chatter {
    const char* what;
    QByteArray bytes;
};

TEST_F(PushHook, PeersThatWriteNoPayloadGiveTheirPlacesUpWhateverElseTheyWrite) {
    const QList<Chatter> chatter{
        {"empty lines", "\n"},
        {"blank lines", "  \r\n"},
        {"lines that are no payload", "[1, 2]\n"},
        {"a line that never ends", "{"},
    };
    for (const Chatter& each : chatter) {
        SCOPED_TRACE(each.what);
        std::vector<std::unique_ptr<QLocalSocket>> peers;
        for (int i = 0; i < PushService::kMaxConnections; ++i) {
            peers.push_back(connectPeer());
        }
        ASSERT_TRUE(waitFor(
            [] { return PushService::sharedInstance().connectionCount() == PushService::kMaxConnections; }));
        const auto writeEverySecond = [&](double seconds) {
            for (int second = 0; second < seconds; ++second) {
                for (const auto& peer : peers) {
                    // One peer loses its place to the push between the two rounds of writing, and
                    // a write to its closed socket would fail the assertion.
                    if (!dropped(*peer)) {
                        peer->write(each.bytes);
                        ASSERT_TRUE(peer->waitForBytesWritten(kWorkWaitMs));
                    }
                }
                QCoreApplication::processEvents(); // the hook reads what they wrote
                Clock::advance(1);
            }
        };
        // One second past the quiet time, so each peer could be replaced, unless what it wrote had
        // counted as a payload.
        writeEverySecond(PushService::kQuietSeconds + 1);

        logged.clear();
        expectPayloadArrives();
        EXPECT_TRUE(
            loggedWith(QStringLiteral("silent for %1 seconds while").arg(PushService::kQuietSeconds)));
        ASSERT_TRUE(waitFor([&] {
            return std::count_if(peers.cbegin(), peers.cend(),
                                 [](const auto& peer) { return dropped(*peer); }) == 1;
        }));

        // Still writing, the peers left are as silent as ever: the idle time ends them too.
        writeEverySecond(PushService::kIdleSeconds - PushService::kQuietSeconds - 1);
        EXPECT_TRUE(waitFor([&] {
            return std::all_of(peers.cbegin(), peers.cend(), [](const auto& peer) { return dropped(*peer); });
        }));
        EXPECT_TRUE(loggedWith(QStringLiteral("silent for %1 seconds").arg(PushService::kIdleSeconds)));
        ASSERT_TRUE(waitFor([] { return PushService::sharedInstance().connectionCount() == 0; }));
    }
}

} // namespace
