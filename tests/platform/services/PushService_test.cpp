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

} // namespace
