/*
 * Drives the HTTP clients against a fake server and checks both ends: what the server received and
 * what the client's callbacks reported. The get and post helpers turn the asynchronous calls into
 * blocking ones, since both callbacks fill one shared outcome that the helper waits on. Request
 * tests then read the server's record of the last request, where a returncode of 0 also means that
 * the signature matched. The session, the defaults, the settings and the clock are shared global
 * state, so each test puts them in place before it sends. A few tests need no server: they look at
 * time-outs, request building, a refused port and reachability.
 */
#include "data/net/NetNotifications.h"
#include "data/net/NotNilException.h"
#include "data/net/ZRHttpClient.h"

#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// What one request ended with. `done` stays false until a callback has run, so a request that was
// never answered can be told from one that failed. `json` is filled on failure too, because the
// failure callback also receives the reply body.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    QJsonValue json;
    ZRHttpError error;
};

// Waits until a callback has set `done`. When the wait gives up, the expectation fails but the
// outcome is still returned, with `done` and `succeeded` false and a default error, so the
// caller's own checks go on to run.
Outcome waitForOutcome(const std::shared_ptr<Outcome>& outcome) {
    EXPECT_TRUE(waitFor([&] { return outcome->done; }));
    return *outcome;
}

// The callback holds its own reference to the outcome, so an answer arriving after the waiting
// test has given up still writes to live memory. The check on `done` catches a request answered
// twice, whether by this callback or by the failure one sharing the same outcome.
ZRHttpClient::Success succeed(std::shared_ptr<Outcome> outcome) {
    return [outcome](const QJsonValue& json) {
        EXPECT_FALSE(outcome->done) << "called twice";
        *outcome = {true, true, json, {}};
    };
}

ZRHttpClient::Failure fail(std::shared_ptr<Outcome> outcome) {
    return [outcome](const ZRHttpError& error, const QJsonValue& json) {
        EXPECT_FALSE(outcome->done) << "called twice";
        *outcome = {true, false, json, error};
    };
}

// Blocks until the request is answered, so it can't be used where the test must act while the
// request is pending.
Outcome get(ZRHttpClient* client, const QString& path, const QVariantMap& parameters) {
    auto outcome = std::make_shared<Outcome>();
    client->getPath(path, parameters, succeed(outcome), fail(outcome));
    return waitForOutcome(outcome);
}

Outcome post(ZRHttpClient* client, const QString& path, const QVariantMap& parameters) {
    auto outcome = std::make_shared<Outcome>();
    client->postPath(path, parameters, succeed(outcome), fail(outcome));
    return waitForOutcome(outcome);
}

MUserInfo signedInUser() {
    MUserInfo user;
    user.userId = 1001;
    user.userPhone = "13800138000";
    user.userToken = "tok-abc";
    return user;
}

class ZRHttpClientTest : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        // The paths are spelled as the clients are given them, and the question mark is removed
        // because the server knows an endpoint by its bare path: "post?" is served as "post".
        for (const char* path : {"echo", "post?", "/push/user/reg"}) {
            server.addEndpoint(QString(path).remove('?'),
                               [](const FakeRequest&, FakeData&) { return FakeReply::ok(); });
        }
    }
};

TEST_F(ZRHttpClientTest, GetQueryIsOrderedEscapedAndSigned) {
    struct Case {
        const char* name;
        QVariantMap parameters;
        QString query;
    };
    // Sorting ignores case: compared in lower case, "_appid" comes before "Apptype", while plain
    // byte order would put the capital A first. The same holds inside a dictionary, where brand
    // precedes Model. List items are not sorted: 3, 1, 2 travels in that order. Brackets that the
    // client adds to a key stay bare, but brackets within a value become %5B and %5D.
    const Case cases[] = {
        {"order ignores case",
         {{"zeta", "z"}, {"mobile", "1"}, {"Apptype", "rks"}},
         "_appid=app.iphone&Apptype=rks&mobile=1&zeta=z"},
        {"reserved and unsafe characters",
         {{"q", "a b&c=d/e?f:g;h+i!j@k#l$m(n)o'p,q*r[s]t%u"}},
         "_appid=app.iphone&q=a%20b%26c%3Dd%2Fe%3Ff%3Ag%3Bh%2Bi%21j%40k%23l%24m%28n%29o%27p%2Cq%2Ar%5Bs%5Dt%"
         "25u"},
        {"utf-8 and unreserved", {{"name", "吕布 ~-._"}}, "_appid=app.iphone&name=%E5%90%95%E5%B8%83%20~-._"},
        {"numbers and flags", {{"n", 12}, {"f", 1.5}, {"b", true}}, "_appid=app.iphone&b=1&f=1.5&n=12"},
        {"lists", {{"ids", QVariantList{3, 1, 2}}}, "_appid=app.iphone&ids[]=3&ids[]=1&ids[]=2"},
        {"dictionaries",
         {{"car", QVariantMap{{"Model", "x y"}, {"brand", "b"}}}},
         "_appid=app.iphone&car[brand]=b&car[Model]=x%20y"},
        {"caller's _appid replaced", {{"_appid", "other"}}, "_appid=app.iphone"},
    };
    for (const auto& c : cases) {
        // Forgets the previous case's request, so that `lastRequest` can't answer with it if this
        // one never arrives.
        server.clearReceivedRequests();
        const Outcome outcome = get(ZRHttpClient::APPClient(), "echo", c.parameters);
        ASSERT_TRUE(outcome.succeeded) << c.name << " " << outcome.error.code;
        EXPECT_EQ(outcome.json.toObject()["returncode"].toInt(), 0) << c.name << ": signature refused";
        const auto received = server.lastRequest("echo");
        ASSERT_TRUE(received) << c.name;
        EXPECT_EQ(received->query, c.query) << c.name;
    }
}

TEST_F(ZRHttpClientTest, EscapedValuesArriveAsTheyWereGiven) {
    const QString tricky = "a b&c=d/e?f+g%h吕布#";
    get(ZRHttpClient::APPClient(), "echo", {{"q", tricky}, {"list", QVariantList{"x&y", "z"}}});
    const auto received = server.lastRequest("echo");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->param("q"), tricky);
    EXPECT_EQ(received->queryValues("list[]"), (QStringList{"x&y", "z"}));
}

TEST_F(ZRHttpClientTest, APathWithItsOwnQueryGetsTheCommonParametersAfterAnAmpersand) {
    const Outcome outcome = get(ZRHttpClient::PushOldClient(), "user/reg?appId=678955&deviceType=1", {});
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.json.toObject()["returncode"].toInt(), 0);
    const auto received = server.lastRequest("/push/user/reg");
    ASSERT_TRUE(received);
    // The path's own query stays in front and unsorted, with "_appid" joined on after it. A second
    // question mark or a re-sorted query would show up here.
    EXPECT_EQ(received->query, "appId=678955&deviceType=1&_appid=app.iphone");
}

TEST_F(ZRHttpClientTest, SignedInRequestsCarryTheTokenAndSignedOutOnesDoNot) {
    get(ZRHttpClient::APPClient(), "echo", {});
    EXPECT_FALSE(server.lastRequest("echo")->hasParam("userToken"));

    UserInfo::setUser(signedInUser());
    get(ZRHttpClient::APPClient(), "echo", {});
    // A GET carries the token in its query, while the POST below carries it in the JSON body.
    EXPECT_EQ(server.lastRequest("echo")->param("userToken"), "tok-abc");
    post(ZRHttpClient::PushClient(), "post?", {});
    EXPECT_EQ(server.lastRequest("post")->json["userToken"].toString(), "tok-abc");
}

// Guards against a client that keeps a stale token or user agent between requests. Each change is
// made through a different route, and the very next request must already show it.
TEST_F(ZRHttpClientTest, EveryChangeOfTheSessionOrUserAgentReachesTheVeryNextRequest) {
    QTemporaryDir otherHome;
    MUserInfo refreshed = signedInUser();
    refreshed.userToken = "tok-new";
    struct Step {
        const char* name;
        std::function<void()> change;
        std::optional<QString> token; // nothing: no "userToken" sent
        QByteArray userAgent;         // empty: the platform's own
    };
    // The steps build on one another, so their order matters: a stored user agent lasts through
    // the removal of the user id and the next sign-in, and is gone only after the move to another
    // home. Removing "UserID" alone is enough to stop the token from being sent.
    const Step steps[] = {
        {"signed out", [] {}, std::nullopt, ""},
        {"signed in", [] { UserInfo::setUser(signedInUser()); }, "tok-abc", ""},
        {"a new token", [] { UserDefaultOperation::saveUserToken("tok-new"); }, "tok-new", ""},
        {"a user agent stored", [] { UserDefaults::standard().set("USER-AGENT", "Zelvaro/2.0"); }, "tok-new",
         "Zelvaro/2.0"},
        {"the user id gone from the defaults", [] { UserDefaults::standard().remove("UserID"); },
         std::nullopt, "Zelvaro/2.0"},
        {"signed in again", [&] { UserInfo::setUser(refreshed); }, "tok-new", "Zelvaro/2.0"},
        {"another home", [&] { Paths::setHome(otherHome.path()); }, std::nullopt, ""},
        {"signed in there", [] { UserInfo::setUser(signedInUser()); }, "tok-abc", ""},
        {"signed out", [] { UserInfo::setUser(std::nullopt); }, std::nullopt, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (int request = 0; request < 2; ++request) { // the first after the change, and the one after
            get(ZRHttpClient::APPClient(), "echo", {});
            const auto received = server.lastRequest("echo");
            ASSERT_TRUE(received);
            EXPECT_EQ(received->hasParam("userToken"), step.token.has_value());
            EXPECT_EQ(received->param("userToken"), step.token.value_or(QString()));
            if (step.userAgent.isEmpty()) {
                // The platform's own user agent is not fixed here, so the check is only that the
                // stored one isn't sent.
                EXPECT_FALSE(received->header("User-Agent").startsWith("Zelvaro"));
            } else {
                EXPECT_EQ(received->header("User-Agent"), step.userAgent);
            }
        }
    }
}

TEST_F(ZRHttpClientTest, KeysAndValuesOfAnyCharacterAreSignedAsTheyTravel) {
    QString every;
    // Takes characters 1 to 127, leaving out only the null character, so control characters, the
    // percent sign, ampersand, equals sign and brackets all occur in keys as well as in values.
    for (char16_t c = 1; c < 128; ++c) {
        every += QChar(c);
    }
    every += QStringLiteral("吕布é");
    const QVariantMap parameters{{every, every},
                                 {"nested" + every, QVariantMap{{every, QVariantList{every, 7, true}}}},
                                 {"empty", ""}};
    const Outcome outcome = get(ZRHttpClient::APPClient(), "echo", parameters);
    ASSERT_TRUE(outcome.succeeded) << outcome.error.code;
    EXPECT_EQ(outcome.json.toObject()["returncode"].toInt(), 0) << "the server checks the query it received";
    const auto received = server.lastRequest("echo");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->param(every), every);
    // Nesting gives the key outer[inner][], repeated for each list item. The number 7 arrives as
    // "7" and true as "1".
    EXPECT_EQ(received->queryValues("nested" + every + "[" + every + "][]"), (QStringList{every, "7", "1"}));
    EXPECT_EQ(received->param("empty"), "");
}

TEST_F(ZRHttpClientTest, TimeoutTravelsInAPostBodyButNotInAGetQuery) {
    get(ZRHttpClient::APPClient(), "echo", {{"TIMEOUT", 120}, {"a", 1}});
    EXPECT_EQ(server.lastRequest("echo")->query, "_appid=app.iphone&a=1");

    const Outcome outcome = post(ZRHttpClient::PushClient(), "post?", {{"TIMEOUT", 120}, {"name", "吕布"}});
    ASSERT_TRUE(outcome.succeeded);
    // A POST's parameters are in its body and its query is empty, so the body plays no part in the
    // signature.
    EXPECT_EQ(outcome.json.toObject()["returncode"].toInt(), 0) << "signed over the empty query";
    const auto received = server.lastRequest("post");
    EXPECT_EQ(received->query, "");
    // TIMEOUT stays in the body as a number, and "_appid" is added beside the caller's own
    // members. That makes three members, so the newline count below is one after the opening
    // brace, three after the members and one after the closing brace: 5.
    EXPECT_EQ(received->json, (QJsonObject{{"TIMEOUT", 120}, {"name", "吕布"}, {"_appid", "app.iphone"}}));
    // Pretty-printed: one member per line.
    EXPECT_EQ(received->body.count('\n'), 5) << received->body.toStdString();
}

// A value given as text is converted, so "600" counts as 600 seconds.
TEST(ZRHttpClientTimeoutTest, AbsentZeroOrNegativeMeansFifteenSeconds) {
    EXPECT_EQ(ZRHttpClient::timeoutSeconds({}), 15);
    EXPECT_EQ(ZRHttpClient::timeoutSeconds({{"TIMEOUT", 0}}), 15);
    EXPECT_EQ(ZRHttpClient::timeoutSeconds({{"TIMEOUT", -3}}), 15);
    EXPECT_EQ(ZRHttpClient::timeoutSeconds({{"TIMEOUT", 120}}), 120);
    EXPECT_EQ(ZRHttpClient::timeoutSeconds({{"TIMEOUT", "600"}}), 600);
}

TEST_F(ZRHttpClientTest, SendsTheFixedHeadersAndTheStoredUserAgent) {
    UserDefaults::standard().set("USER-AGENT", "ZelvaroTest/1.0");
    get(ZRHttpClient::APPClient(), "echo", {});
    const auto received = server.lastRequest("echo");
    EXPECT_TRUE(received->header("Authorization").startsWith("Basic "));
    EXPECT_EQ(received->header("Accept-Charset"), "utf-8");
    EXPECT_EQ(received->header("Content-Encoding"), "gzip,deflate");
    EXPECT_EQ(received->header("Content-Type"), "application/json");
    EXPECT_EQ(received->header("User-Agent"), "ZelvaroTest/1.0");
}

TEST_F(ZRHttpClientTest, EveryTransportFailureHasItsUrlLoadingCode) {
    struct Case {
        const char* name;
        FakeFault fault;
        int code;
        bool withJson;
    };
    // Only the HTTP 500 case hands JSON to the failure callback: its body is still parsed although
    // the status is an error. In the other cases there is no usable body, and the outcome's `json`
    // is not an object.
    const Case cases[] = {
        {"dropped connection", FakeFault::dropConnection(), ZRHttpError::NetworkConnectionLost, false},
        {"HTTP 500", FakeFault::status(500), ZRHttpError::BadServerResponse, true},
        {"wrong content type", FakeFault::wrongContentType(), ZRHttpError::CannotDecodeContentData, false},
        {"not JSON", FakeFault::notJson(), ZRHttpError::JsonParseFailed, false},
    };
    for (const auto& c : cases) {
        server.setFault("echo", c.fault);
        const Outcome outcome = get(ZRHttpClient::APPClient(), "echo", {});
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.error.code, c.code) << c.name;
        EXPECT_EQ(outcome.json.isObject(), c.withJson) << c.name;
    }
}

TEST_F(ZRHttpClientTest, AReplyWithoutAJsonTypeOrARedirectNotFollowedFails) {
    struct Case {
        const char* name;
        FakeFault fault;
        int code;
    };
    // The status is judged before the content type: a bare 304 has no type either, yet is reported
    // as a bad response, while 200 and 204 pass the status check and fail on the missing type. The
    // 300 case shows that a valid JSON body does not rescue a status outside the 200s.
    const Case cases[] = {
        {"empty 200 without a content type", FakeFault::bareStatus(200),
         ZRHttpError::CannotDecodeContentData},
        {"204 without a content type", FakeFault::bareStatus(204), ZRHttpError::CannotDecodeContentData},
        {"304 not modified", FakeFault::bareStatus(304), ZRHttpError::BadServerResponse},
        {"302 without a location", FakeFault::bareStatus(302), ZRHttpError::BadServerResponse},
        {"300 with an envelope", FakeFault::status(300), ZRHttpError::BadServerResponse},
    };
    for (const auto& c : cases) {
        server.setFault("echo", c.fault);
        for (const bool isGet : {true, false}) {
            const Outcome outcome = isGet ? get(ZRHttpClient::APPClient(), "echo", {})
                                          : post(ZRHttpClient::PushClient(), "echo?", {});
            EXPECT_TRUE(outcome.done) << c.name;
            EXPECT_FALSE(outcome.succeeded) << c.name << (isGet ? " GET" : " POST");
            EXPECT_EQ(outcome.error.code, c.code) << c.name << (isGet ? " GET" : " POST");
        }
    }
}

// The server acts on a POST and closes the connection before answering. Qt's HTTP layer would
// send the request again on its own, over a kept-alive connection or a new one alike; the
// transport must report the loss instead and leave any resend to its caller.
TEST_F(ZRHttpClientTest, APostWhoseConnectionClosesAfterTheServerActedIsSentOnce) {
    const struct {
        const char* name;
        bool connectionKeptAlive;
    } cases[] = {{"over a kept-alive connection", true}, {"over a new connection", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case keeps one case's connection from being reused by the next.
        // The kept-alive case first makes a successful POST, which leaves a connection open for
        // the one under test.
        const auto client = ZRHttpClient::ClientOnAPIServer();
        if (c.connectionKeptAlive) {
            ASSERT_TRUE(post(client.get(), "post?", {}).succeeded);
        }
        server.clearReceivedRequests();
        // The fault hits one request only. A silent resend would therefore succeed and hide the
        // loss, so both the failed outcome and the count of 1 below would give it away.
        server.setFault("post", FakeFault::actThenDrop().only(1));
        const Outcome outcome = post(client.get(), "post?", {{"n", 1}});
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.error.code, ZRHttpError::NetworkConnectionLost);
        EXPECT_EQ(server.receivedRequests("post").size(), 1);

        EXPECT_TRUE(post(client.get(), "post?", {{"n", 2}}).succeeded) << "the next POST goes out as usual";
        // The count includes the lost POST: one lost and one answered make 2.
        EXPECT_EQ(server.receivedRequests("post").size(), 2);
    }
}

TEST(ZRHttpClientRefusedTest, ARefusedConnectionIsCannotConnect) {
    // Starting a server and letting it go out of scope yields a port that was just free and has no
    // listener any more, so the connection is refused instead of left hanging.
    quint16 closedPort = 0;
    {
        FakeServer gone;
        ASSERT_TRUE(gone.start());
        closedPort = gone.port();
    }
    Settings::instance().setValue("api/baseUrl", QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    const Outcome outcome = get(ZRHttpClient::APPClient(), "echo", {});
    EXPECT_EQ(outcome.error.code, ZRHttpError::CannotConnectToHost);
}

TEST_F(ZRHttpClientTest, ADelayedReplyTimesOut) {
    // Timers now follow the test's clock, so the one-second time-out is reached by advancing it
    // and not by really waiting.
    Clock::setTimersDriven(true);
    server.setFault("echo", FakeFault::hold());
    auto waiting = std::make_shared<Outcome>();
    // Calls the client directly, because the `get` helper would block before the clock could be
    // moved.
    ZRHttpClient::APPClient()->getPath("echo", {{"TIMEOUT", 1}}, succeed(waiting), fail(waiting));
    // The clock may move only once the server holds the request; until then it isn't certain that
    // the request is under way.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("echo") == 1; }));
    Clock::advance(0.999);
    // Gives a time-out that fired too early the chance to be delivered, without which the next
    // check could pass wrongly. The two advances, 0.999 and 0.001, add up to exactly the 1 second
    // asked for.
    QCoreApplication::processEvents();
    EXPECT_FALSE(waiting->done) << "not before its time-out";
    Clock::advance(0.001);
    const Outcome outcome = waitForOutcome(waiting);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.error.code, ZRHttpError::TimedOut);
}

// Only builds requests and sends none, so nothing has to listen at the address. Any method other
// than the two gives an empty result, and the path is appended to the base address, whose own path
// is kept.
TEST(ZRHttpClientRequestTest, OnlyGetAndPostMakeRequests) {
    const auto client = ZRHttpClient::ClientWithBaseUrl("http://127.0.0.1:9/rks/1.0/");
    EXPECT_FALSE(client->makeURLRequestWithMethod("PUT", "x", {}));
    const auto request = client->makeURLRequestWithMethod("GET", "a/b", {{"k", "v"}});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->request.url().toString(), "http://127.0.0.1:9/rks/1.0/a/b?k=v");
}

TEST(ZRHttpClientRequestTest, AClientNeedsABaseAddressAndEachIsNew) {
    try {
        ZRHttpClient::ClientWithBaseUrl("");
        FAIL() << "no exception";
    } catch (const NotNilException& error) {
        EXPECT_STREQ(error.what(), "the url can not be nil");
    }
    // Both clients are alive while they are compared, so different pointers really mean two
    // objects and not one address used twice.
    EXPECT_NE(ZRHttpClient::ClientWithBaseUrl("http://a/"), ZRHttpClient::ClientWithBaseUrl("http://a/"));
}

TEST(ZRHttpClientReachabilityTest, StatusChangesArePostedAndNameTheNetworkType) {
    QObject observer;
    QList<int> posted;
    NotificationCenter::defaultCenter().addObserver(
        &observer, kNetStatusNotification, [&](const Notification& n) { posted.append(n.object.toInt()); });
    const int start = ZRHttpClient::APPClient()->network_statues();
    // Each status differs from the one before it, so every step is a real change, and the last one
    // restores the starting status for later tests. With a start of 2 the list is 0, 1, 2.
    const QList<int> statuses{(start + 1) % 3, (start + 2) % 3, start};
    const QMap<int, QString> nettypes{{0, ""}, {1, "2G/3G"}, {2, "WIFI"}};
    for (int status : statuses) {
        Reachability::shared().setStatus(status);
        EXPECT_EQ(ZRHttpClient::APPClient()->network_statues(), status);
        EXPECT_EQ(ZRHttpClient::nettype(), nettypes[status]);
    }
    // Equal lists mean exactly one notification per change, in order, each carrying the new
    // status.
    EXPECT_EQ(posted, statuses);
}

} // namespace
