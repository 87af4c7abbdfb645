/*
 * Exercises the request client against a fake server: how a reply becomes either a success
 * envelope or a failure with type, code and shown text, and how an expired session turns into one
 * alert whose tap logs out. Requests go through get(), which waits for one of two callbacks to
 * fill a shared Outcome; the mapping tests call the parser directly and need no server. Alerts are
 * recorded instead of shown, and logouts are counted from a notification. APPClient and PushClient
 * outlive a single test, so the expiry tests tap their open alerts or end the session before they
 * finish.
 */
#include "data/net/RKSHttpRequestClient.h"

#include "data/net/NetNotifications.h"
#include "data/net/NotNilException.h"
#include "data/net/RKSHttpRequestErrorCode.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/FakeServerFixture.h"
#include "support/RecordingAlertPresenter.h"
#include "support/WaitFor.h"

#include <QJsonDocument>

namespace {

// Network failures show this text, and so do refusals with code -1009 or -1001; unusable replies
// show the next one. Other refusals show the server's own message.
const QString kNetwork = "网络不给力，请稍后再试";
const QString kSystem = "系统错误，请稍后再试";

// Held by shared pointer, because a callback may still arrive after a wait has given up and the
// helper has returned.
struct Outcome {
    bool done = false;
    std::optional<MResponseObj> response;
    RKSHttpRequestErrorType type = RKSHttpRequestErrorType::UnusableReply;
    qint64 code = 0;
    QString message;
};

RKSHttpRequestClient::Success succeed(std::shared_ptr<Outcome> outcome) {
    return [outcome](const MResponseObj& response) {
        // The check on done catches a request that answers twice, be it two successes or a success
        // after a failure.
        EXPECT_FALSE(outcome->done);
        outcome->done = true;
        outcome->response = response;
    };
}

RKSHttpRequestClient::Failure fail(std::shared_ptr<Outcome> outcome) {
    return [outcome](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
        EXPECT_FALSE(outcome->done);
        *outcome = {true, std::nullopt, type, code, message};
    };
}

// Turns the asynchronous call into a blocking one. If no answer comes, the expectation fails and
// the returned copy still has done set to false.
Outcome get(RKSHttpRequestClient* client, const QString& path, const QVariantMap& parameters = {}) {
    auto outcome = std::make_shared<Outcome>();
    client->getPath(path, parameters, succeed(outcome), fail(outcome));
    EXPECT_TRUE(waitFor([&] { return outcome->done; }));
    return *outcome;
}

class RKSHttpRequestClientTest : public FakeServerFixture {
protected:
    void SetUp() override {
        // The base setup runs first, since the endpoint is added to its server. The echo endpoint
        // answers with a list of one object, which tests then override with faults.
        FakeServerFixture::SetUp();
        alerts = RecordingAlertPresenter::install();
        server.addEndpoint("echo", [](const FakeRequest&, FakeData&) {
            return FakeReply::list({QJsonObject{{"k", "v"}}});
        });
        NotificationCenter::defaultCenter().addObserver(&observer, kLogoutNotification,
                                                        [this](const Notification&) { ++logouts; });
    }
    void TearDown() override { AlertPresenter::setCurrent(nullptr); }

    std::shared_ptr<RecordingAlertPresenter> alerts;
    QObject observer;
    int logouts = 0;
};

TEST_F(RKSHttpRequestClientTest, ASuccessfulReplyArrivesAsTheEnvelope) {
    const Outcome outcome = get(RKSHttpRequestClient::APPClient(), "echo");
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->returnCode, 0);
    EXPECT_EQ(outcome.response->message, "成功");
    ASSERT_TRUE(outcome.response->result);
    EXPECT_EQ(outcome.response->firstListEntry(), (QJsonObject{{"k", "v"}}));
}

TEST_F(RKSHttpRequestClientTest, EveryFailureArrivesWithItsTypeCodeAndShownMessage) {
    using Type = RKSHttpRequestErrorType;
    struct Case {
        const char* name;
        FakeFault fault;
        Type type;
        qint64 code;
        QString message;
    };
    // Transport and format faults all show the network text, whatever their code. A refusal keeps
    // its own text, as with code 7, unless the code is -1009 or -1001: then the "x" sent by the
    // server is dropped for the network text.
    const Case cases[] = {
        {"dropped connection", FakeFault::dropConnection(), Type::NetworkFailure, -1005, kNetwork},
        {"HTTP 500", FakeFault::status(500), Type::NetworkFailure, -1011, kNetwork},
        {"wrong content type", FakeFault::wrongContentType(), Type::NetworkFailure, -1016, kNetwork},
        {"not JSON", FakeFault::notJson(), Type::NetworkFailure, 3840, kNetwork},
        {"missing result", FakeFault::missingResult(), Type::UnusableReply, 0, kSystem},
        {"refusal", FakeFault::refusal(7, "手机号或密码错误"), Type::ServerRefusal, 7, "手机号或密码错误"},
        {"refusal as no network", FakeFault::refusal(-1009, "x"), Type::ServerRefusal, -1009, kNetwork},
        {"refusal as time-out", FakeFault::refusal(-1001, "x"), Type::ServerRefusal, -1001, kNetwork},
    };
    for (const auto& c : cases) {
        server.setFault("echo", c.fault);
        const Outcome outcome = get(RKSHttpRequestClient::APPClient(), "echo");
        EXPECT_FALSE(outcome.response) << c.name;
        EXPECT_EQ(outcome.type, c.type) << c.name;
        EXPECT_EQ(outcome.code, c.code) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
    }
    // Failures are handed to the caller alone; none of the codes in the table raises an alert.
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(RKSHttpRequestClientTest, ADelayedReplyIsANetworkTimeOut) {
    // With driven timers, time moves only through Clock::advance, so the time-out is reached
    // without a real second passing.
    Clock::setTimersDriven(true);
    server.setFault("echo", FakeFault::hold());
    auto waiting = std::make_shared<Outcome>();
    // TIMEOUT travels among the parameters and sets this request's limit in seconds, matched by
    // the advance of 1.0 below.
    RKSHttpRequestClient::APPClient()->getPath("echo", {{"TIMEOUT", 1}}, succeed(waiting), fail(waiting));
    // The clock may move only after the server holds the request; advancing earlier could come
    // before the request's timer has started.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("echo") == 1; }));
    Clock::advance(1.0);
    ASSERT_TRUE(waitFor([&] { return waiting->done; }));
    const Outcome outcome = *waiting;
    EXPECT_EQ(outcome.type, RKSHttpRequestErrorType::NetworkFailure);
    EXPECT_EQ(outcome.code, -1001);
    EXPECT_EQ(outcome.message, kNetwork);
}

TEST(RKSHttpRequestClientMappingTest, MapsTheEnvelopeOrSaysWhyNot) {
    using Type = RKSHttpRequestErrorType;
    struct Case {
        const char* json;
        bool succeeds;
        Type type;
        qint64 code;
        QString message;
    };
    // The texts here are the parser's raw ones, before they are exchanged for a shown message. The
    // result key is checked first: code 7 without it is an unusable reply, while code 7 with a
    // null or empty result is a refusal. A result that is neither null nor an object gives code 0,
    // and a missing or non-numeric returncode, or a list that is no array, gives code 1.
    const Case cases[] = {
        {R"({"returncode": 0, "message": "ok", "result": null})", true, {}, 0, ""},
        {R"({"returncode": 0, "message": "ok", "result": {"pageindex": 2, "list": []}})", true, {}, 0, ""},
        {R"({"returncode": 0, "message": "ok"})", false, Type::UnusableReply, 0, "返回json为空"},
        {R"({"returncode": 0, "result": [1]})", false, Type::UnusableReply, 0, "返回json为空"},
        {R"({"returncode": 0, "result": "text"})", false, Type::UnusableReply, 0, "返回json为空"},
        {R"([{"returncode": 0, "result": null}])", false, Type::UnusableReply, 0, "返回json为空"},
        {R"({"returncode": 7, "message": "拒绝"})", false, Type::UnusableReply, 0, "返回json为空"},
        {R"({"returncode": 7, "message": "拒绝", "result": null})", false, Type::ServerRefusal, 7, "拒绝"},
        {R"({"returncode": 7, "message": "拒绝", "result": {}})", false, Type::ServerRefusal, 7, "拒绝"},
        {R"({"returncode": {}, "result": null})", false, Type::UnusableReply, 1, "返回json错误"},
        {R"({"returncode": 0, "result": {"list": 5}})", false, Type::UnusableReply, 1, "返回json错误"},
        {R"({"message": "no code", "result": null})", false, Type::UnusableReply, 1, "返回json错误"},
    };
    // The address is needed only to build the client; no request is sent in this test.
    const auto client = RKSHttpRequestClient::ClientWithBaseUrl("http://127.0.0.1:9/");
    for (const auto& c : cases) {
        auto outcome = std::make_shared<Outcome>();
        const QJsonDocument document = QJsonDocument::fromJson(c.json);
        // An array root has to be passed on as an array, since document.object() would turn it
        // into an empty object and the row would test something else.
        const QJsonValue json =
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        client->parseNetSuccessWithJson(json, succeed(outcome), fail(outcome));
        // There is no wait here: the parser calls back before it returns.
        ASSERT_TRUE(outcome->done) << c.json;
        EXPECT_EQ(outcome->response.has_value(), c.succeeds) << c.json;
        // In the rows that succeed, type, code and message are mere fillers, so they are compared
        // for failures only.
        if (!c.succeeds) {
            EXPECT_EQ(outcome->type, c.type) << c.json;
            EXPECT_EQ(outcome->code, c.code) << c.json;
            EXPECT_EQ(outcome->message, c.message) << c.json;
        }
    }
    auto nullResult = std::make_shared<Outcome>();
    // A JSON null counts as success but leaves the optional result unset. The failure callback may
    // be null, as it is not called on this path.
    client->parseNetSuccessWithJson(QJsonDocument::fromJson(cases[0].json).object(), succeed(nullResult),
                                    nullptr);
    EXPECT_FALSE(nullResult->response->result);
}

TEST(RKSHttpRequestClientMappingTest, ShownMessageFollowsTypeThenCode) {
    using Type = RKSHttpRequestErrorType;
    // The type is looked at first, so a network failure drops its own text "refused". Only for
    // refusals does the code decide: 5 keeps the server's text and -1001 does not.
    EXPECT_EQ(RKSHttpRequestClient::handleErrorWithReturn(Type::NetworkFailure, -1004, "refused"), kNetwork);
    EXPECT_EQ(RKSHttpRequestClient::handleErrorWithReturn(Type::UnusableReply, 1, "返回json错误"), kSystem);
    EXPECT_EQ(RKSHttpRequestClient::handleErrorWithReturn(Type::ServerRefusal, 5, "密码错误"), "密码错误");
    EXPECT_EQ(RKSHttpRequestClient::handleErrorWithReturn(Type::ServerRefusal, -1001, "x"), kNetwork);
}

TEST_F(RKSHttpRequestClientTest, AnExpiredSessionFailsFirstThenRaisesOneAlertPerClient) {
    signInThroughServer();
    server.setFault("echo", FakeFault::sessionExpired("账号已在其他设备登录"));
    RKSHttpRequestClient* app = RKSHttpRequestClient::APPClient();

    auto first = std::make_shared<Outcome>();
    // Starts at -1 so that the 0 expected below can only have been written by the failure
    // callback.
    qsizetype alertsWhenFailed = -1;
    // The success callback may be null. The failure callback notes the number of alerts at the
    // moment it runs and then passes its arguments on to the usual recorder.
    app->getPath("echo", {}, nullptr,
                 [&, first](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
                     alertsWhenFailed = alerts->shown.size();
                     fail(first)(type, code, message);
                 });
    ASSERT_TRUE(waitFor([&] { return first->done; }));
    EXPECT_EQ(alertsWhenFailed, 0) << "the caller hears of the failure before the alert";
    EXPECT_EQ(first->type, RKSHttpRequestErrorType::ServerRefusal);
    EXPECT_EQ(first->code, -200);
    EXPECT_EQ(first->message, "账号已在其他设备登录");

    get(app, "echo");
    ASSERT_EQ(alerts->shown.size(), 1) << "a second -200 on the same client while the alert is up";
    EXPECT_EQ(alerts->shown[0].alert.title, "");
    EXPECT_EQ(alerts->shown[0].alert.message, "账号已在其他设备登录");
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList{"确定"});
    EXPECT_TRUE(app->isAlertShowing());

    get(RKSHttpRequestClient::PushClient(), "echo");
    // PushClient does not share APPClient's alert state, so the same refusal raises a second alert
    // while the first is still up.
    EXPECT_EQ(alerts->shown.size(), 2) << "each client has its own alert";

    EXPECT_EQ(logouts, 0);
    // The arguments are the alert's index and the button's index. The logout count is read
    // straight afterwards, so the notification has to be posted during the tap.
    alerts->tap(0, 0);
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(app->isAlertShowing());
    get(app, "echo");
    EXPECT_EQ(alerts->shown.size(), 3) << "after the tap the next -200 raises a new alert";
    // Closes the alerts still open on PushClient and APPClient, whose state would otherwise reach
    // into later tests.
    alerts->tap(1, 0);
    alerts->tap(2, 0);
}

// A client beside APPClient has connections of its own but is one client to the salesperson: a
// -200 to either raises the one expiry alert, APPClient's, and its tap signs out once.
TEST_F(RKSHttpRequestClientTest, AClientBesideAPPClientRaisesAPPClientsOneAlert) {
    signInThroughServer();
    server.setFault("echo", FakeFault::sessionExpired("账号已在其他设备登录"));
    RKSHttpRequestClient* app = RKSHttpRequestClient::APPClient();
    // The caller owns this client, unlike the shared ones returned as plain pointers.
    const std::unique_ptr<RKSHttpRequestClient> beside = RKSHttpRequestClient::ClientBesideAPPClient();
    EXPECT_NE(beside->client(), app->client());

    const Outcome refused = get(beside.get(), "echo");
    EXPECT_EQ(refused.code, -200);
    EXPECT_EQ(refused.message, "账号已在其他设备登录");
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_TRUE(app->isAlertShowing());
    // The refusal is also remembered for the session token itself, so code that has only the token
    // can ask about it.
    EXPECT_TRUE(RKSHttpRequestClient::isSessionRefused(UserDefaultOperation::sessionToken()));

    get(app, "echo");
    get(beside.get(), "echo");
    // Neither order of asking raises another: the alert came through the client beside, and a
    // later refusal to APPClient finds it already up.
    EXPECT_EQ(alerts->shown.size(), 1) << "no second alert beside APPClient's";
    alerts->tap(0, 0);
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(app->isAlertShowing());
}

TEST(RKSHttpRequestErrorCodeTest, TextsByValueAndNothingForOthers) {
    struct Case {
        int value;
        const char* type;
        const char* code;
    };
    // The two lookups are independent: 2 has a type text but no code text. Values outside the
    // known range, such as 3 and -1, give empty strings.
    const Case cases[] = {
        {0, "错误", "返回json为空"},
        {1, "网络错误", "返回json错误"},
        {2, "服务器错误", ""},
        {3, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RKSHttpRequestErrorCode::TypeToString(c.value), QString::fromUtf8(c.type)) << c.value;
        EXPECT_EQ(RKSHttpRequestErrorCode::CustomerErrorCodeToString(c.value), QString::fromUtf8(c.code))
            << c.value;
    }
}

TEST(RKSHttpRequestClientFactoryTest, EachClientWithBaseUrlIsNewAndNeedsAnAddress) {
    const auto a = RKSHttpRequestClient::ClientWithBaseUrl("http://127.0.0.1:9/");
    const auto b = RKSHttpRequestClient::ClientWithBaseUrl("http://127.0.0.1:9/");
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->client(), b->client());
    // An empty address is refused with an exception at construction and not left to fail at the
    // first request.
    EXPECT_THROW(RKSHttpRequestClient::ClientWithBaseUrl(""), NotNilException);
    // Repeated calls give the same object, which is why alert state set through one pointer is
    // seen through another.
    EXPECT_EQ(RKSHttpRequestClient::APPClient(), RKSHttpRequestClient::APPClient());
    EXPECT_NE(RKSHttpRequestClient::APPClient()->client(), RKSHttpRequestClient::PushClient()->client());
}

} // namespace

// A refusal of an old session's request, answered after the next salesperson signed in, reaches
// its caller but never raises the expiry alert or signs the new session out; nor does the refusal
// of a request that went out while nobody was signed in.
TEST_F(RKSHttpRequestClientTest, AnExpiryAnsweredToAnEarlierSessionLeavesTheCurrentOneAlone) {
    // The endpoint refuses by itself because its fault setting is used to hold the reply. That
    // lets the test change the session between sending and answering.
    server.addEndpoint("expired", [](const FakeRequest&, FakeData&) {
        return FakeReply::refuse(-200, QStringLiteral("登录已过期，请重新登录"));
    });
    server.setFault("expired", FakeFault::hold());
    signInThroughServer();
    const QString signedIn = UserDefaultOperation::sessionToken();
    ASSERT_FALSE(signedIn.isEmpty());
    struct Case {
        const char* name;
        QString tokenWhenSent;
        QString tokenWhenAnswered;
        qsizetype alerts;
    };
    // An alert needs the token at sending and at answering to be equal and not empty. Two empty
    // tokens are equal too, yet the fourth row expects none, so comparing them alone would not do.
    const Case cases[] = {
        {"the same session", signedIn, signedIn, 1},
        {"another salesperson signed in meanwhile", signedIn, QStringLiteral("token-b"), 0},
        {"signed out meanwhile", signedIn, QString(), 0},
        {"sent after a sign-out, answered before the next sign-in", QString(), QString(), 0},
        {"sent after a sign-out, answered after the next sign-in", QString(), signedIn, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each row so that the count covers this row only and the tap indexes start at
        // 0.
        alerts->shown.clear();
        UserDefaultOperation::saveUserToken(c.tokenWhenSent);
        auto outcome = std::make_shared<Outcome>();
        RKSHttpRequestClient* app = RKSHttpRequestClient::APPClient();
        app->getPath("expired", {}, succeed(outcome), fail(outcome));
        // The request must have reached the server before the token changes; otherwise it could go
        // out with the later token and the row would test another case.
        ASSERT_TRUE(waitFor([&] { return server.heldCount("expired") == 1; })) << c.name;
        UserDefaultOperation::saveUserToken(c.tokenWhenAnswered);
        server.releaseHeld("expired");
        ASSERT_TRUE(waitFor([&] { return outcome->done; })) << c.name;
        EXPECT_EQ(outcome->code, -200) << c.name;
        EXPECT_EQ(alerts->shown.size(), c.alerts) << c.name;
        for (qsizetype i = 0; i < alerts->shown.size(); ++i) {
            // Only the first row has an alert to tap. Its tap accounts for the single logout
            // expected after the loop.
            alerts->tap(i, 0);
        }
    }
    EXPECT_EQ(logouts, 1) << "only the refusal of the current session signs out";
}

// The salesperson has chosen to leave: until the sign-out's answer the session is still signed
// in, but a refusal of it answered meanwhile raises no expiry alert over the sign-in screen. The
// next session's own refusal raises its alert again.
TEST_F(RKSHttpRequestClientTest, ARefusalAnsweredWhileTheSignOutIsOnItsWayRaisesNoAlert) {
    signInThroughServer();
    server.setFault("Logout", FakeFault::hold());
    bool signedOut = false;
    // Either answer to the sign-out ends the wait below, since the test is about the time before
    // it and not about its success.
    RKSHttpRequestLogin::logoutForUser(
        UserInfo::User(), [&](const MResponseObj&) { signedOut = true; }, [&](const QString&) { signedOut = true; });
    ASSERT_TRUE(waitFor([&] { return server.heldCount("Logout") == 1; }));
    // While the sign-out is held the user still counts as signed in, so the missing alert cannot
    // be put down to an ended session.
    ASSERT_TRUE(UserInfo::isLogin());
    server.setFault("echo", FakeFault::sessionExpired());
    EXPECT_EQ(get(RKSHttpRequestClient::APPClient(), "echo").code, -200);
    EXPECT_TRUE(alerts->shown.isEmpty());

    server.releaseHeld("Logout");
    ASSERT_TRUE(waitFor([&] { return signedOut; }));
    EXPECT_FALSE(UserInfo::isLogin());
    signInThroughServer();
    get(RKSHttpRequestClient::APPClient(), "echo");
    // The silence belonged to the session that was leaving. After a new sign-in the same endpoint
    // fault raises an alert again.
    ASSERT_EQ(alerts->shown.size(), 1);
    alerts->tap(0, 0);
    EXPECT_EQ(logouts, 1);
}

// At a sign-out the window takes every overlay away, the expiry alert too, without its tap: the
// session it was raised for has ended, and the next one's expiry raises an alert of its own.
TEST_F(RKSHttpRequestClientTest, AnExpiryAlertTakenAwayUntappedKeepsNoLaterSessionFromItsOwn) {
    signInThroughServer();
    server.setFault("echo", FakeFault::sessionExpired());
    RKSHttpRequestClient* app = RKSHttpRequestClient::APPClient();
    // Fixed tokens make the two sessions certain to differ, whatever token the fake server hands
    // out at sign-in.
    UserDefaultOperation::saveUserToken(QStringLiteral("token-a"));
    get(app, "echo");
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_TRUE(app->isAlertShowing());

    // Signed out without a tap, then another salesperson signs in.
    UserDefaultOperation::saveUserToken(QString());
    // Emptying the token is enough to end the alert's claim, with no tap. The recorder still lists
    // the old alert, so the next one is counted as the second.
    EXPECT_FALSE(app->isAlertShowing());
    UserDefaultOperation::saveUserToken(QStringLiteral("token-b"));
    get(app, "echo");
    ASSERT_EQ(alerts->shown.size(), 2) << "the new session's expiry has its alert";
    EXPECT_TRUE(app->isAlertShowing());
    get(app, "echo");
    EXPECT_EQ(alerts->shown.size(), 2) << "one alert per session";

    // Index 1 is the alert of token-b. The first alert was never tapped, so exactly one logout is
    // counted.
    alerts->tap(1, 0);
    EXPECT_FALSE(app->isAlertShowing());
    EXPECT_EQ(logouts, 1);
    // Leaves no token behind for the tests that run afterwards.
    UserDefaultOperation::saveUserToken(QString());
}
