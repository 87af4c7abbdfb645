#include "data/net/ServerClock.h"
#include "data/net/ZRHttpClient.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

#include <QLocale>
#include <QTimeZone>

#include <functional>
#include <memory>

// The server's clock as the device learns it from the Date of the API server's answers: the
// server wrote its whole second somewhere between the request going out and its answer coming
// back.

namespace {

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * kSecondMs;

// A whole second, so that the server's Date names the device's moment exactly when the clocks agree.
const QDateTime kSentAt(QDate(2024, 5, 6), QTime(2, 0), QTimeZone::utc());

void addEcho(FakeServer& server) {
    server.addEndpoint("echo", [](const FakeRequest&, FakeData&) { return FakeReply::ok(); });
}

class ServerClockFeed : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        addEcho(server);
        Clock::setNow(kSentAt);
        Clock::setTimersDriven(true);
    }

    void TearDown() override {
        Clock::setTimersDriven(false);
        FakeServerFixture::TearDown();
    }

    void setServerClock(FakeServer& on, qint64 offsetMs) {
        on.withData([offsetMs](FakeData& data) { data.clockOffsetMs = offsetMs; });
    }

    // Asks `client` for "echo" and waits for its answer, whatever it is; the server holds the
    // answer while the device's clock moves `slowSeconds` on.
    void ask(ZRHttpClient& client, FakeServer& on, qint64 slowSeconds = 0) {
        if (slowSeconds > 0)
            on.setFault("echo", FakeFault::hold().only(1));
        auto answered = std::make_shared<bool>(false);
        client.getPath(
            "echo", {}, [answered](const QJsonValue&) { *answered = true; },
            [answered](const ZRHttpError&, const QJsonValue&) { *answered = true; });
        if (slowSeconds > 0) {
            ASSERT_TRUE(waitFor([&] { return on.heldCount("echo") == 1; }));
            Clock::advance(double(slowSeconds));
            on.releaseHeld("echo");
        }
        ASSERT_TRUE(waitFor([&] { return *answered; }));
    }
};

TEST_F(ServerClockFeed, TheAnswersDateBoundsTheServersClockByTheTimeTheAnswerTook) {
    const struct {
        const char* name;
        qint64 serverClockMs;
        qint64 slowSeconds;
        qint64 lowMs;
        qint64 highMs;
    } cases[] = {
        {"clocks equal", 0, 0, 0, kSecondMs},
        {"server 1.5 s ahead", 1500, 0, kSecondMs, 2 * kSecondMs},
        {"server 5 min ahead", 5 * kMinuteMs, 0, 5 * kMinuteMs, 5 * kMinuteMs + kSecondMs},
        {"server 5 min behind", -5 * kMinuteMs, 0, -5 * kMinuteMs, -5 * kMinuteMs + kSecondMs},
        {"server 5 min ahead, answer 10 s slow", 5 * kMinuteMs, 10, 5 * kMinuteMs, 5 * kMinuteMs + 11 * kSecondMs},
        {"server 5 min behind, answer 10 s slow", -5 * kMinuteMs, 10, -5 * kMinuteMs,
         -5 * kMinuteMs + 11 * kSecondMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        Clock::setNow(kSentAt);
        setServerClock(server, c.serverClockMs);
        ask(*ZRHttpClient::APPClient(), server, c.slowSeconds);
        const std::optional<ServerClock::Offset> known = ServerClock::newest();
        ASSERT_TRUE(known.has_value());
        EXPECT_EQ(known->lowMs, c.lowMs);
        EXPECT_EQ(known->highMs, c.highMs);
        EXPECT_LE(known->lowMs, c.serverClockMs);
        EXPECT_GE(known->highMs, c.serverClockMs);
        EXPECT_EQ(known->measuredAtMs, Clock::currentMSecs()) << "measured when the answer came";
    }
}

// The device times of what is observed are the running clock's: a sleep moves it as it moves the
// server's clock, and a setting of the device's wall clock (the server's staying where it was)
// does not move it, even while an answer is on its way. The next answer agrees with what was
// observed before: nothing is shifted, and no answer is dropped.
TEST_F(ServerClockFeed, NeitherASleepNorASettingOfTheDevicesClockMovesWhatIsObserved) {
    constexpr qint64 kHourMs = 60 * kMinuteMs;
    constexpr qint64 kServerAheadMs = 3 * kMinuteMs;
    const auto setByHand = [this](qint64 ms) {
        Clock::setByHand(ms);
        server.withData([ms](FakeData& data) { data.clockOffsetMs -= ms; });
    };
    const struct {
        const char* name;
        std::function<void()> act;
        bool whileOnItsWay;
    } cases[] = {
        {"asleep 10 min", [] { Clock::suspend(10 * kMinuteMs); }, false},
        {"asleep 8 h", [] { Clock::suspend(8 * kHourMs); }, false},
        {"set back 1 h", [&] { setByHand(-kHourMs); }, false},
        {"set on 1 h", [&] { setByHand(kHourMs); }, false},
        {"set back 1 h while the answer is on its way", [&] { setByHand(-kHourMs); }, true},
        {"set on 1 h while the answer is on its way", [&] { setByHand(kHourMs); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        Clock::setNow(std::nullopt);
        Clock::setNow(kSentAt);
        setServerClock(server, kServerAheadMs);
        ask(*ZRHttpClient::APPClient(), server);
        if (c.whileOnItsWay) {
            server.setFault("echo", FakeFault::hold().only(1));
            auto answered = std::make_shared<bool>(false);
            ZRHttpClient::APPClient()->getPath(
                "echo", {}, [answered](const QJsonValue&) { *answered = true; },
                [answered](const ZRHttpError&, const QJsonValue&) { *answered = true; });
            ASSERT_TRUE(waitFor([&] { return server.heldCount("echo") == 1; }));
            c.act();
            server.releaseHeld("echo");
            ASSERT_TRUE(waitFor([&] { return *answered; }));
        } else {
            c.act();
            Clock::advance(60);
            ask(*ZRHttpClient::APPClient(), server);
        }
        const std::optional<ServerClock::Offset> newest = ServerClock::newest();
        ASSERT_TRUE(newest.has_value()) << "the answer after is taken";
        EXPECT_EQ(newest->measuredAtMs, Clock::runningMSecs());
        const QList<ServerClock::Stretch> history = ServerClock::history();
        ASSERT_FALSE(history.isEmpty());
        for (const ServerClock::Stretch& stretch : history) {
            EXPECT_EQ(stretch.lowMs, kServerAheadMs);
            EXPECT_EQ(stretch.highMs, kServerAheadMs + kSecondMs);
        }
    }
    ServerClock::reset();
}

// Only the API server's own answers tell its clock: not another host's, and not a reply the
// transport refuses, which something between may have written.
TEST_F(ServerClockFeed, OnlyTheAPIServersAcceptedAnswersTellItsClock) {
    FakeServer otherHost;
    ASSERT_TRUE(otherHost.start());
    addEcho(otherHost);
    setServerClock(otherHost, 7 * kMinuteMs);
    setServerClock(server, 3 * kMinuteMs);
    const std::unique_ptr<ZRHttpClient> onOtherHost =
        ZRHttpClient::ClientWithBaseUrl(otherHost.baseUrl() + FakeServer::apiPath(""));
    const std::unique_ptr<ZRHttpClient> ownOnTheAPIServer = ZRHttpClient::ClientOnAPIServer();
    const struct {
        const char* name;
        ZRHttpClient* client;
        FakeServer* on;
        std::optional<FakeFault> fault;
        bool tells;
    } cases[] = {
        {"the API transport", ZRHttpClient::APPClient(), &server, std::nullopt, true},
        {"the push transport, on the API server", ZRHttpClient::PushClient(), &server, std::nullopt, true},
        {"a transport of its own on the API server", ownOnTheAPIServer.get(), &server, std::nullopt, true},
        {"another host", onOtherHost.get(), &otherHost, std::nullopt, false},
        {"a reply of another content type", ZRHttpClient::APPClient(), &server, FakeFault::wrongContentType(), false},
        {"a reply that is not JSON", ZRHttpClient::APPClient(), &server, FakeFault::notJson(), false},
        {"HTTP 500", ZRHttpClient::APPClient(), &server, FakeFault::status(500), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        if (c.fault)
            c.on->setFault("echo", c.fault->only(1));
        ask(*c.client, *c.on);
        const std::optional<ServerClock::Offset> known = ServerClock::newest();
        ASSERT_EQ(known.has_value(), c.tells);
        if (c.tells) {
            EXPECT_EQ(known->lowMs, 3 * kMinuteMs);
        }
    }
}

// A Date in any form but the one servers send, or none, or an answer that came back before it
// went out, bounds nothing: what was known stays.
TEST(ServerClockTest, AnUnusableDateIsIgnored) {
    const qint64 sent = kSentAt.toMSecsSinceEpoch();
    const struct {
        const char* name;
        QByteArray date;
        qint64 receivedAfterMs;
    } cases[] = {
        {"none", "", 0},
        {"not a date", "yesterday", 0},
        {"another zone", "Mon, 06 May 2024 02:00:00 UTC", 0},
        {"a weekday not the date's", "Sun, 06 May 2024 02:00:00 GMT", 0},
        {"no such day", "Fri, 31 Feb 2024 02:00:00 GMT", 0},
        {"the obsolete long form", "Monday, 06-May-24 02:00:00 GMT", 0},
        {"the asctime form", "Mon May  6 02:00:00 2024", 0},
        {"answered before it was sent", "Mon, 06 May 2024 02:00:00 GMT", -kSecondMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        ServerClock::observe("Mon, 06 May 2024 01:59:00 GMT", sent - kMinuteMs, sent - kMinuteMs);
        ServerClock::observe(c.date, sent, sent + c.receivedAfterMs);
        const std::optional<ServerClock::Offset> known = ServerClock::newest();
        ASSERT_TRUE(known.has_value());
        EXPECT_EQ(known->measuredAtMs, sent - kMinuteMs) << "the earlier answer still stands";
        EXPECT_EQ(known->lowMs, 0);
    }
    ServerClock::observe("Mon, 06 May 2024 02:00:00 GMT", sent, sent);
    EXPECT_EQ(ServerClock::newest()->measuredAtMs, sent) << "the good form is taken";
}

// The Date a server `offsetMs` off the device writes at device time `atMs`.
QByteArray dateAt(qint64 atMs, qint64 offsetMs) {
    return QLocale::c()
        .toString(QDateTime::fromMSecsSinceEpoch(atMs + offsetMs, QTimeZone::utc()),
                  QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// Every offset observed is kept as stretches of answers that agree: answers that agree (allowing
// for drift since the last) lengthen the last stretch, a step of the server's clock starts
// another; what an earlier run kept is taken back without doubling, an older kept estimate never
// replaces a newer observation, and forgetting keeps the newest stretch.
TEST(ServerClockTest, EveryOffsetObservedIsKeptAsStretches) {
    ServerClock::reset();
    const qint64 start = kSentAt.toMSecsSinceEpoch();
    for (int minute = 0; minute < 5; ++minute)
        ServerClock::observe(dateAt(start + minute * kMinuteMs, 0), start + minute * kMinuteMs,
                             start + minute * kMinuteMs);
    ASSERT_EQ(ServerClock::history().size(), 1) << "answers that agree are one stretch";
    EXPECT_EQ(ServerClock::history().first().fromMs, start);
    EXPECT_EQ(ServerClock::history().first().toMs, start + 4 * kMinuteMs);
    ServerClock::observe(dateAt(start + 10 * kMinuteMs, 10 * kMinuteMs), start + 10 * kMinuteMs,
                         start + 10 * kMinuteMs);
    ServerClock::observe(dateAt(start + 11 * kMinuteMs, 10 * kMinuteMs), start + 11 * kMinuteMs,
                         start + 11 * kMinuteMs);
    const QList<ServerClock::Stretch> stepped = ServerClock::history();
    ASSERT_EQ(stepped.size(), 2) << "a step starts a stretch";
    EXPECT_EQ(stepped.last().lowMs, 10 * kMinuteMs);
    EXPECT_EQ(stepped.last().fromMs, start + 10 * kMinuteMs);
    EXPECT_EQ(stepped.last().toMs, start + 11 * kMinuteMs);

    const ServerClock::Offset newest = *ServerClock::newest();
    ServerClock::restore({-5 * kMinuteMs, -5 * kMinuteMs + kSecondMs, start});
    EXPECT_EQ(ServerClock::newest()->measuredAtMs, newest.measuredAtMs) << "an older kept estimate is not taken";
    EXPECT_EQ(ServerClock::newest()->lowMs, newest.lowMs);
    ServerClock::restore({-5 * kMinuteMs, -5 * kMinuteMs + kSecondMs, start + 20 * kMinuteMs});
    EXPECT_EQ(ServerClock::newest()->lowMs, -5 * kMinuteMs) << "a newer kept estimate is";

    const ServerClock::Stretch earlier{-kMinuteMs, -kMinuteMs + kSecondMs, start - 60 * kMinuteMs,
                                       start - 50 * kMinuteMs};
    ServerClock::restoreHistory({earlier, stepped.first(), stepped.last()});
    EXPECT_EQ(ServerClock::history(), (QList<ServerClock::Stretch>{earlier, stepped.first(), stepped.last()}))
        << "taken back in time order, none twice";
    ServerClock::forgetBefore(start + 60 * kMinuteMs);
    EXPECT_EQ(ServerClock::history(), QList<ServerClock::Stretch>{stepped.last()}) << "the newest stays";

    ServerClock::reset();
    for (int i = 0; i <= ServerClock::kMaxStretches; ++i)
        ServerClock::observe(dateAt(start + i * kMinuteMs, (i % 2) * 10 * kMinuteMs), start + i * kMinuteMs,
                             start + i * kMinuteMs);
    const QList<ServerClock::Stretch> flapping = ServerClock::history();
    ASSERT_EQ(flapping.size(), ServerClock::kMaxStretches);
    EXPECT_EQ(flapping.first().lowMs, 0) << "the oldest two became one that holds both";
    EXPECT_EQ(flapping.first().highMs, 10 * kMinuteMs + kSecondMs);
    ServerClock::reset();
}

// A stretch bounds the server's clock by every observation in it: its low is the lowest of theirs
// and its high the highest, whichever observation brought them. An observation joins the last
// stretch when it agrees with it allowing for the drift since (here 67 ms, four minutes on), and
// starts another when it lies one millisecond past that, on either side.
TEST(ServerClockTest, AStretchHoldsTheHullOfItsObservationsAndJoinsThemWithinTheDrift) {
    const qint64 start = kSentAt.toMSecsSinceEpoch();
    Clock::setNow(QDateTime::fromMSecsSinceEpoch(start + 60 * kMinuteMs, QTimeZone::utc()));
    ServerClock::reset();
    // A slow answer, [0, 4 s]; a quick one that goes lower, [-0.5 s, 0.5 s]; the last, [1 s, 2 s].
    ServerClock::observe(dateAt(start, 0), start - 3 * kSecondMs, start);
    ServerClock::observe(dateAt(start + kMinuteMs, 0), start + kMinuteMs + 500, start + kMinuteMs + 500);
    ServerClock::observe(dateAt(start + 2 * kMinuteMs, kSecondMs), start + 2 * kMinuteMs, start + 2 * kMinuteMs);
    EXPECT_EQ(ServerClock::history(),
              (QList<ServerClock::Stretch>{{-500, 4 * kSecondMs, start, start + 2 * kMinuteMs}}));

    const struct {
        const char* name;
        qint64 receivedAfterMs; // the second answer, after the first, whose offset is [0, 1 s]
        qint64 serverAheadMs;   // of the device at that moment, as its Date's whole second tells
        qint64 lowMs;
        qint64 highMs;
        bool joins;
    } cases[] = {
        {"above the stretch by the drift", 239933, 1067, 1067, 2067, true},
        {"above the stretch by a millisecond more", 239932, 1068, 1068, 2068, false},
        {"below the stretch by the drift", 240067, -1067, -1067, -67, true},
        {"below the stretch by a millisecond more", 240068, -1068, -1068, -68, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        ServerClock::observe(dateAt(start, 0), start, start);
        const qint64 at = start + c.receivedAfterMs;
        ServerClock::observe(dateAt(at, c.serverAheadMs), at, at);
        const ServerClock::Stretch first{0, kSecondMs, start, start};
        const ServerClock::Stretch second{c.lowMs, c.highMs, at, at};
        const ServerClock::Stretch joined{std::min(qint64(0), c.lowMs), std::max(kSecondMs, c.highMs), start, at};
        const QList<ServerClock::Stretch> expected =
            c.joins ? QList<ServerClock::Stretch>{joined} : QList<ServerClock::Stretch>{first, second};
        EXPECT_EQ(ServerClock::history(), expected);
    }
    ServerClock::reset();
    Clock::setNow(std::nullopt);
}

// Forgetting before a moment keeps every stretch that ends at it or after, one that began
// before it included, and the newest whenever it ended.
TEST(ServerClockTest, ForgettingKeepsWhatReachesTheMomentAndTheNewest) {
    const qint64 start = kSentAt.toMSecsSinceEpoch();
    const qint64 cut = start + 30 * kMinuteMs;
    Clock::setNow(QDateTime::fromMSecsSinceEpoch(start + 120 * kMinuteMs, QTimeZone::utc()));
    const ServerClock::Stretch endedJustBefore{0, kSecondMs, start, cut - 1};
    const ServerClock::Stretch endsAtIt{-kMinuteMs, -kMinuteMs + kSecondMs, cut - kMinuteMs, cut};
    const ServerClock::Stretch reachesPast{kMinuteMs, kMinuteMs + kSecondMs, cut - kMinuteMs, cut + kMinuteMs};
    const ServerClock::Stretch newest{0, kSecondMs, cut + 10 * kMinuteMs, cut + 12 * kMinuteMs};
    const struct {
        const char* name;
        QList<ServerClock::Stretch> kept;
        qint64 forgetBefore;
        QList<ServerClock::Stretch> left;
    } cases[] = {
        {"across the moment", {endedJustBefore, endsAtIt, reachesPast, newest}, cut, {endsAtIt, reachesPast, newest}},
        {"every one ended before it", {endedJustBefore, endsAtIt}, cut + 60 * kMinuteMs, {endsAtIt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        ServerClock::restoreHistory(c.kept);
        ServerClock::forgetBefore(c.forgetBefore);
        EXPECT_EQ(ServerClock::history(), c.left);
    }
    ServerClock::reset();
    Clock::setNow(std::nullopt);
}

// Past the limit the two oldest stretches become one that holds both: the lowest and highest of
// their offsets, from the first's start to the later end.
TEST(ServerClockTest, PastTheLimitTheOldestTwoBecomeTheirHull) {
    const qint64 start = kSentAt.toMSecsSinceEpoch();
    Clock::setNow(QDateTime::fromMSecsSinceEpoch(start + 3 * ServerClock::kMaxStretches * kMinuteMs,
                                                 QTimeZone::utc()));
    // Each case's two oldest; the one that goes lower is the older or the younger.
    const ServerClock::Stretch lower{-3 * kMinuteMs, -kMinuteMs, start, start + 2 * kMinuteMs};
    const ServerClock::Stretch higher{kMinuteMs, 2 * kMinuteMs, start + kMinuteMs, start + 4 * kMinuteMs};
    const struct {
        const char* name;
        QList<ServerClock::Stretch> oldest;
    } cases[] = {
        {"the older one lower", {lower, higher}},
        {"the older one higher",
         {{higher.lowMs, higher.highMs, lower.fromMs, lower.toMs}, {lower.lowMs, lower.highMs, higher.fromMs, higher.toMs}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        QList<ServerClock::Stretch> kept = c.oldest;
        for (qint64 i = 2; i <= ServerClock::kMaxStretches; ++i)
            kept.append({0, kSecondMs, start + 3 * i * kMinuteMs, start + 3 * i * kMinuteMs});
        ServerClock::restoreHistory(kept);
        const QList<ServerClock::Stretch> history = ServerClock::history();
        ASSERT_EQ(history.size(), ServerClock::kMaxStretches);
        EXPECT_EQ(history.first(),
                  (ServerClock::Stretch{-3 * kMinuteMs, 2 * kMinuteMs, start, start + 4 * kMinuteMs}));
        EXPECT_EQ(history.mid(1), kept.mid(2));
    }
    ServerClock::reset();
    Clock::setNow(std::nullopt);
}

} // namespace
