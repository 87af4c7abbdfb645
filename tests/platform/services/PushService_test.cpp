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

const QByteArray kPayload = R"({"t": 102, "nid": 5})";

class PushHook : public testing::Test {
protected:
    void SetUp() override {
        name = "zelvaro-push-bounds-" + QString::number(QCoreApplication::applicationPid());
        ASSERT_TRUE(PushService::sharedInstance().listen(name));
        PushService::sharedInstance().setRemoteNotificationHandler(
            &receiver, [this](const QJsonObject& payload, bool) { delivered.append(payload); });
        RefusalLog::install(
            [this](const QString& source, const QString& reason) { logged.append(source + ": " + reason); });
    }

    void TearDown() override {
        RefusalLog::install(nullptr);
        PushService::sharedInstance().setRemoteNotificationHandler(nullptr, nullptr);
        PushService::sharedInstance().stopListening();
    }

    std::unique_ptr<QLocalSocket> connectPeer() {
        auto peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(name);
        EXPECT_TRUE(peer->waitForConnected(1000));
        return peer;
    }

    static bool dropped(const QLocalSocket& peer) { return peer.state() == QLocalSocket::UnconnectedState; }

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
    peer->write(QByteArray(4 * PushService::kMaxLineBytes, 'x'));
    ASSERT_TRUE(waitFor([&] { return dropped(*peer); }));
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_TRUE(loggedWith(QString::number(PushService::kMaxLineBytes)));
    ASSERT_TRUE(waitFor([] { return PushService::sharedInstance().connectionCount() == 0; }));
    expectPayloadArrives();
}

TEST_F(PushHook, APeerBeyondTheMostConnectedAtOnceIsDropped) {
    Clock::setTimersDriven(true); // the connected peers stay as recent as they are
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

    idle.pop_back();
    ASSERT_TRUE(waitFor(
        [] { return PushService::sharedInstance().connectionCount() < PushService::kMaxConnections; }));
    expectPayloadArrives();
}

TEST_F(PushHook, ASilentPeerIsDroppedAfterTheIdleTime) {
    Clock::setTimersDriven(true);
    std::unique_ptr<QLocalSocket> silent = connectPeer();
    ASSERT_TRUE(waitFor([] { return PushService::sharedInstance().connectionCount() == 1; }));
    Clock::advance(PushService::kIdleSeconds - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dropped(*silent));
    Clock::advance(1);
    ASSERT_TRUE(waitFor([&] { return dropped(*silent); }));
    EXPECT_TRUE(loggedWith("silent"));
    expectPayloadArrives();
}

TEST_F(PushHook, APushTakesThePlaceOfAPeerSilentForTheQuietTime) {
    Clock::setTimersDriven(true);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < PushService::kMaxConnections; ++i) {
        idle.push_back(connectPeer());
    }
    ASSERT_TRUE(waitFor(
        [] { return PushService::sharedInstance().connectionCount() == PushService::kMaxConnections; }));
    Clock::advance(PushService::kQuietSeconds);
    // One peer has just sent a payload: it keeps its place.
    idle.front()->write(kPayload + '\n');
    ASSERT_TRUE(waitFor([&] { return delivered.size() == 1; }));

    expectPayloadArrives();
    EXPECT_TRUE(loggedWith(QStringLiteral("silent for %1 seconds").arg(PushService::kQuietSeconds)));
    const auto droppedPeers = [&] {
        return std::count_if(idle.cbegin(), idle.cend(), [](const auto& peer) { return dropped(*peer); });
    };
    EXPECT_TRUE(waitFor([&] { return droppedPeers() == 1; }));
    EXPECT_FALSE(dropped(*idle.front()));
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
    Clock::setTimersDriven(true);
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
                    if (!dropped(*peer)) {
                        peer->write(each.bytes);
                        ASSERT_TRUE(peer->waitForBytesWritten(1000));
                    }
                }
                QCoreApplication::processEvents(); // the hook reads what they wrote
                Clock::advance(1);
            }
        };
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
