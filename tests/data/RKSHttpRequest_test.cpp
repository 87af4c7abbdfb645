/*
 * Calls the operations of RKSHttpRequest against the fixture's fake server and checks both ends:
 * the query or JSON body the server received, and the value or message handed to the callbacks.
 * Answers arrive later, so a lambda writes them into a local that waitFor watches; a refusal made
 * before sending is checked straight after the call. The session in UserInfo and the device token
 * in AppInfo are shared state that operations read, so a test sets them up before calling an
 * operation that needs them. Request counts rely on signIn clearing what the server has recorded.
 */
#include "data/net/RKSHttpRequest.h"

#include "data/net/AppInfo.h"
#include "data/net/UserInfo.h"
#include "fakeserver/FakeAccountEndpoints.h"
#include "platform/foundation/BundleInfo.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"
#include "util/StringAdditions.h"

#include <QImage>

namespace {

const QString kDemoDigest = "fce774b07c89ee49703a1026777d473f"; // md5(md5("demo1234")), lower-case hex

// The helpers return values, so they use EXPECT and not ASSERT, which gtest allows only in void
// functions. A timeout is therefore recorded as a failure and the helper still returns something.
class RKSHttpRequestTest : public FakeServerFixture {
protected:
    // Signs the demo salesperson in and answers the user.
    MUserInfo signIn() {
        std::optional<MUserInfo> user;
        // With no failure callback, a refused sign-in shows up as a timeout of the wait below.
        RKSHttpRequest::loginWithPhone(
            FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo& u) { user = u; }, nullptr);
        EXPECT_TRUE(waitFor([&] { return user.has_value(); }));
        // Drops the login request itself, so that a test counting requests afterwards sees only
        // its own.
        server.clearReceivedRequests();
        // After a timeout there is no user to dereference, so a default one is answered instead.
        return user.value_or(MUserInfo());
    }

    // Waits for `path` to be received; then for its answer to be handled.
    std::optional<FakeRequest> received(const QString& path) {
        // Push registration and the token update are called without a success callback, so the
        // request's arrival is what a test can wait for. After a timeout the answer is empty,
        // which is why callers assert it before reading.
        EXPECT_TRUE(waitFor([&] { return server.lastRequest(path).has_value(); }));
        return server.lastRequest(path);
    }
};

// Collects the outcome of one operation from its two callbacks. Waiting on done() rather than on
// value alone lets a refusal end the wait at once, with its message at hand, instead of running
// into the timeout.
template <class T> struct Result {
    std::optional<T> value;
    std::optional<QString> failure;
    // Tests whether the optionals are filled, not what they hold: an empty message still counts as
    // done.
    bool done() const { return value || failure; }
};

TEST_F(RKSHttpRequestTest, SignInSendsTheDoubleDigestAndStoresTheSession) {
    Result<MUserInfo> result;
    RKSHttpRequest::loginWithPhone(
        FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo& user) { result.value = user; },
        [&](const QString& message) { result.failure = message; });
    ASSERT_TRUE(waitFor([&] { return result.done(); }));
    // The message is evaluated only when value is missing, and then failure must be set because
    // done() was true, so the dereference holds.
    ASSERT_TRUE(result.value) << result.failure->toStdString();

    const auto request = server.lastRequest("login");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->param("mobile"), FakeData::kDemoPhone);
    EXPECT_EQ(request->param("password"), kDemoDigest);
    EXPECT_EQ(request->param("apptype"), "rks");
    EXPECT_EQ(request->param("appversion"), BundleInfo::version());
    // No device token has been stored in this test; the parameter is then sent with this text
    // rather than left out.
    EXPECT_EQ(request->param("devicetoken"), "b(null)");
    // Searches the whole raw query, so the plain password would be found under any parameter name.
    EXPECT_FALSE(request->query.contains(FakeData::kDemoPassword));

    EXPECT_EQ(result.value->userId, 1001);
    EXPECT_EQ(result.value->userName, "王晓明");
    EXPECT_EQ(result.value->companySimple, "星河");
    EXPECT_EQ(result.value->salesTemplateList.size(), 2);
    // Reads the session back from the store, since the user handed to the callback does not prove
    // that anything was kept.
    const auto stored = UserInfo::User();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userToken, result.value->userToken);
    // Without this, two empty tokens would satisfy the comparison above.
    EXPECT_FALSE(stored->userToken.isEmpty());
}

TEST_F(RKSHttpRequestTest, ARefusedSignInShowsTheServersMessage) {
    Result<MUserInfo> result;
    RKSHttpRequest::loginWithPhone(
        FakeData::kDemoPhone, "wrong", [&](const MUserInfo& u) { result.value = u; },
        [&](const QString& message) { result.failure = message; });
    ASSERT_TRUE(waitFor([&] { return result.done(); }));
    // An empty optional compares unequal to any text, so this also fails if the sign-in succeeded.
    EXPECT_EQ(result.failure, "手机号或密码错误");
    EXPECT_FALSE(UserInfo::User());
}

// These replies reach the client as successful answers, yet none holds a usable user. The client
// must turn each into its general error message and leave no session behind, not even the one that
// existed before the attempt.
TEST_F(RKSHttpRequestTest, ASignInReplyWithoutAUserIsAFailureAndSignsNobodyIn) {
    const QJsonArray replies[] = {
        {},                                                             // an empty result list
        {QJsonObject{{"Other", 1}}},                                    // no "UserInfo"
        {QJsonObject{{"UserInfo", QJsonObject{{"Id", 5}}}}},            // no token
        {QJsonObject{{"UserInfo", QJsonObject{{"UserToken", "t"}}}}},   // no id
        {QJsonObject{{"UserInfo", QJsonObject{{"Id", QJsonArray()}}}}}, // does not map
    };
    for (const QJsonArray& list : replies) {
        // The previous round replaced the "login" endpoint with a bad reply. The stock endpoints
        // have to be put back first, or the signIn below would receive that reply too.
        FakeAccountEndpoints::install(server);
        // Creates the session whose removal is checked at the end of the round.
        signIn();
        // The list is captured by value because the handler stays installed on the server after
        // this round's reference has gone.
        server.addEndpoint("login", [list](const FakeRequest&, FakeData&) { return FakeReply::list(list); });
        Result<MUserInfo> result;
        RKSHttpRequest::loginWithPhone(
            "1", "2", [&](const MUserInfo& u) { result.value = u; },
            [&](const QString& message) { result.failure = message; });
        ASSERT_TRUE(waitFor([&] { return result.done(); }));
        EXPECT_EQ(result.failure, "系统错误，请稍后再试");
        EXPECT_FALSE(UserInfo::User()) << "the previous session is cleared";
    }
}

// The session state is read inside the callbacks, because reading it after the wait could not tell
// whether it was cleared before or after they ran. Both callbacks record it, so the rule is
// checked whichever way the sign-out ends.
TEST_F(RKSHttpRequestTest, SignOutClearsTheSessionBeforeItsCallbackEvenWithoutANetwork) {
    for (bool networkDown : {false, true}) {
        // Each round needs a fresh session, since the sign-out of the round before has ended the
        // last one.
        const MUserInfo user = signIn();
        if (networkDown)
            server.setFault("Logout", FakeFault::dropConnection());
        // Starts as true so that the expectation below can pass only if a callback has observed
        // the cleared session.
        bool signedInAtCallback = true;
        bool called = false;
        RKSHttpRequest::logoutForUser(
            user,
            [&](const MResponseObj&) {
                called = true;
                signedInAtCallback = UserInfo::isLogin();
            },
            [&](const QString&) {
                called = true;
                signedInAtCallback = UserInfo::isLogin();
            });
        ASSERT_TRUE(waitFor([&] { return called; }));
        EXPECT_FALSE(signedInAtCallback) << networkDown;
        // The request is recorded even when its connection is dropped. It belongs to this round
        // because signIn cleared the earlier ones.
        const auto request = server.lastRequest("Logout");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->param("sid"), "1001");
        EXPECT_EQ(request->param("source"), "ios");
        // Faults stay set on the server, so they are removed before another round signs in.
        server.clearFaults();
    }
}

// Holds back the answer to a sign-out while another user's session is stored, then releases it.
// Handling the answer must not clear a session that is no longer the one being ended.
TEST_F(RKSHttpRequestTest, ALateSignOutAnswerLeavesANewerSessionAlone) {
    const MUserInfo ending = signIn();
    server.setFault("Logout", FakeFault::hold());
    bool answered = false;
    RKSHttpRequest::logoutForUser(
        ending, [&](const MResponseObj&) { answered = true; }, nullptr);
    // The new session may be stored only after the sign-out has reached the server; otherwise the
    // order under test would not be certain.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("Logout") == 1; }));
    // A copy with another id and token, which makes it a different session from the one in
    // `ending`.
    MUserInfo next = ending;
    next.userId = 2002;
    next.userToken = "tok-next";
    UserInfo::setUser(next);
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return answered; }));
    ASSERT_TRUE(UserInfo::User());
    EXPECT_EQ(UserInfo::User()->userToken, "tok-next");
}

// The failure is expected by the time the call returns, so there is no wait. This needs no
// session: the missing argument alone decides.
TEST_F(RKSHttpRequestTest, SignOutWithoutAUserFailsAndSendsNothing) {
    std::optional<QString> failure;
    RKSHttpRequest::logoutForUser(std::nullopt, nullptr, [&](const QString& message) { failure = message; });
    EXPECT_EQ(failure, "用户不存在");
    EXPECT_TRUE(server.receivedRequests().isEmpty());
}

TEST_F(RKSHttpRequestTest, ProfileEditSendsSexCodeAndThePhotoAsBase64Jpeg) {
    const MUserInfo user = signIn();
    struct Case {
        QString sex;
        bool withImage;
        int sexCode;
    };
    // The text "男" is sent as 1 and "女" as 2. A text that is neither also becomes 2, so an unknown
    // sex is not sent as a third code.
    for (const Case& c : {Case{"男", true, 1}, Case{"女", false, 2}, Case{"未知", false, 2}}) {
        MUserInfo edited = MUserInfo::userWithUser(user);
        edited.userName = "王小明";
        QImage photo(8, 8, QImage::Format_RGB32);
        // A QImage made from a size has uninitialised pixels; filling it gives the encoder defined
        // content.
        photo.fill(Qt::red);
        std::optional<qint64> code;
        QString photoAddress;
        RKSHttpRequest::editUserInfo(
            edited, user, c.sex, c.withImage ? std::optional<QImage>(photo) : std::nullopt,
            [&](qint64 returnCode, const QString&, const QString& address) {
                code = returnCode;
                photoAddress = address;
            },
            nullptr);
        ASSERT_TRUE(waitFor([&] { return code.has_value(); })) << c.sex.toStdString();
        const auto request = server.lastRequest("editdealersalesinfo");
        EXPECT_EQ(request->method, "POST");
        // The id travels as a JSON number here, whereas the sign-out sends it as text in its
        // query. toInteger would answer 0 for a string.
        EXPECT_EQ(request->json["sid"].toInteger(), 1001);
        EXPECT_EQ(request->json["name"].toString(), "王小明");
        EXPECT_EQ(request->json["sex"].toInt(), c.sexCode);
        const QByteArray jpeg = QByteArray::fromBase64(request->json["filestream"].toString().toLatin1());
        // JPEG data starts with the bytes FF D8. Without a photo the decoded data is empty, so the
        // check is false as withImage expects.
        EXPECT_EQ(jpeg.startsWith("\xFF\xD8"), c.withImage);
        EXPECT_EQ(request->json["filestream"].toString().isEmpty(), !c.withImage);
        // Takes the address from the server's own data, so the reply is compared with what the
        // server holds for the user and not with a fixed text.
        const QString stored = server.withData([](FakeData& data) { return data.userById(1001)->photoUrl; });
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(photoAddress, stored) << "the reply's first entry is the address";
    }
}

TEST_F(RKSHttpRequestTest, DealerSearchMapsTheDealersOfTheFirstEntry) {
    std::optional<QList<MSearchDealerInfo>> dealers;
    RKSHttpRequest::searchKeywords(
        QString("星河"), [&](const QList<MSearchDealerInfo>& d) { dealers = d; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return dealers.has_value(); }));
    // Stops here on any other count, since the lines below index the first dealer.
    ASSERT_EQ(dealers->size(), 1);
    EXPECT_EQ((*dealers)[0].dealerId, 88);
    EXPECT_EQ((*dealers)[0].dealerName, "星河汽车销售服务有限公司");
    // param answers the decoded text, so the keyword can be compared without its percent escapes.
    EXPECT_EQ(server.lastRequest("SearchDealers")->param("keywords"), "星河");
}

TEST_F(RKSHttpRequestTest, SetupReportSendsItsFieldsAndAnswersTheFirstEntry) {
    // The outer optional tells whether the callback has run, the inner one whether the reply had a
    // first entry. A single optional could not tell an empty answer from one still on its way.
    std::optional<std::optional<QJsonObject>> setup;
    RKSHttpRequest::getSetupInfoUserId(
        "1001", "1", "12", "100", "debian", [&](const std::optional<QJsonObject>& s) { setup = s; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return setup.has_value(); }));
    ASSERT_TRUE(*setup);
    EXPECT_EQ((**setup)["applastversion"].toString(), "1.0.0");
    const auto request = server.lastRequest("start");
    // The parameters are sorted by name, not sent in argument order: the call passes 1001, 1, 12,
    // 100 and debian, which arrive as sid, os, osversion, appversion and mobilebrand. "_appid"
    // comes first because the underscore sorts before lower-case letters.
    EXPECT_EQ(request->query,
              "_appid=app.iphone&appversion=100&mobilebrand=debian&os=1&osversion=12&sid=1001");

    server.withData([](FakeData& data) { data.setupInfo = {}; });
    // An empty list is still a success: the success callback runs, with no object in it.
    server.addEndpoint("start", [](const FakeRequest&, FakeData&) { return FakeReply::list({}); });
    // The first answer is still in here and would end the next wait at once.
    setup.reset();
    RKSHttpRequest::getSetupInfoUserId(
        "1", "1", "1", "1", "1", [&](const std::optional<QJsonObject>& s) { setup = s; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return setup.has_value(); }));
    EXPECT_FALSE(*setup);
}

// Goes through registration with a wrong code, then with the right one, then with a phone already
// registered. The wrong code and the repeated phone must reach the caller as different messages.
TEST_F(RKSHttpRequestTest, RegistrationPostsItsFieldsSignedOverDebugAndNamesAWrongCode) {
    // The values are positional. The checks below show the first five arriving as phone,
    // companyid, name, code and password.
    RegisteInfo info{"13900139000", 88, "李雷", "000000", "pass1234", "北辰汽车销售服务"};
    std::optional<QString> failure;
    RKSHttpRequest::postRegistWithInfo(info, nullptr, [&](const QString& m) { failure = m; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    EXPECT_EQ(failure, "验证码错误");
    const auto request = server.lastRequest("Register");
    EXPECT_EQ(request->method, "POST");
    // The query holds nothing but this parameter; the registration fields travel in the JSON body.
    EXPECT_EQ(request->query, "debug=1");
    EXPECT_EQ(request->json["phone"].toString(), "13900139000");
    EXPECT_TRUE(request->json["companyid"].isDouble());
    EXPECT_EQ(request->json["companyid"].toInt(), 88);
    EXPECT_EQ(request->json["name"].toString(), "李雷");
    EXPECT_EQ(request->json["code"].toString(), "000000");
    // The password leaves as its digest, made by the same function that the password reset is
    // checked against.
    EXPECT_EQ(request->json["password"].toString(), RKSHttpRequest::passwordDigest("pass1234"));

    std::optional<QString> sent;
    // A code is requested for the phone before the registration is repeated with the code the fake
    // server accepts.
    RKSHttpRequest::getConfirmCodeForPhone(
        QString("13900139000"), [&](const QString& m) { sent = m; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return sent.has_value(); }));
    info.confirmCode = FakeData::kVerificationCode;
    bool registered = false;
    RKSHttpRequest::postRegistWithInfo(
        info, [&](const MResponseObj&) { registered = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return registered; }));
    // Clears the wrong-code message, which would otherwise satisfy the wait before the third
    // answer is in.
    failure.reset();
    RKSHttpRequest::postRegistWithInfo(info, nullptr, [&](const QString& m) { failure = m; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    EXPECT_EQ(failure, "该手机号已注册") << "other refusals show the server's message";
}

TEST_F(RKSHttpRequestTest, LogUploadPostsTheCallersDictionary) {
    bool done = false;
    RKSHttpRequest::postUpLoadWithInfo(
        {{"_appId", "dealer"}, {"sid", 1001}, {"data", QVariantList{"a", "b"}}},
        [&](const MResponseObj&) { done = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return done; }));
    const auto request = server.lastRequest("uploadlog");
    // The client adds its own "_appid" next to the caller's "_appId": JSON keys are
    // case-sensitive, so both stay. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(
        request->json,
        (QJsonObject{
            {"_appId", "dealer"}, {"_appid", "app.iphone"}, {"sid", 1001}, {"data", QJsonArray{"a", "b"}}}));
}

// Walks through the steps for a forgotten password and ends with a sign-in using the new one,
// which succeeds only if the reset and the login derive the same digest from it.
TEST_F(RKSHttpRequestTest, ForgottenPasswordStepsResetTheDigest) {
    std::optional<QString> message;
    RKSHttpRequest::getVerificationCodeWithPhoneNumber(
        FakeData::kDemoPhone, [&](const QString& m) { message = m; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return message.has_value(); }));
    EXPECT_EQ(message, "验证码已发送");

    std::optional<QString> failure;
    RKSHttpRequest::verifyForgetPasswordCodeWithPhoneNumber(FakeData::kDemoPhone, QString("999999"), nullptr,
                                                            [&](const QString& m) { failure = m; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    EXPECT_EQ(failure, "验证码错误");
    EXPECT_EQ(server.lastRequest("VerifyForgetPasswordCode")->param("code"), "999999");

    // Still holds the text of the first step, so it must be emptied before it can signal this one.
    message.reset();
    RKSHttpRequest::forgetPasswordWithPhoneNumber(
        FakeData::kDemoPhone, QString("new-pass"), [&](const QString& m) { message = m; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return message.has_value(); }));
    EXPECT_EQ(server.lastRequest("ForgetPassword")->param("password"),
              RKSHttpRequest::passwordDigest("new-pass"));

    std::optional<MUserInfo> user;
    RKSHttpRequest::loginWithPhone(
        FakeData::kDemoPhone, "new-pass", [&](const MUserInfo& u) { user = u; }, nullptr);
    EXPECT_TRUE(waitFor([&] { return user.has_value(); }));
}

// A missing text (nullopt) makes an operation return without sending and without calling back,
// while an empty text is a real value and goes out. The counter is shared by success and failure
// callbacks, so zero means complete silence.
TEST_F(RKSHttpRequestTest, OperationsWithoutTheirTextsSendNothing) {
    int callbacks = 0;
    auto message = [&](const QString&) { ++callbacks; };
    RKSHttpRequest::searchKeywords(
        std::nullopt, [&](const QList<MSearchDealerInfo>&) { ++callbacks; }, message);
    RKSHttpRequest::VerifyRegisterStatusWithPhoneNum(std::nullopt, message, message);
    RKSHttpRequest::getConfirmCodeForPhone(std::nullopt, message, message);
    RKSHttpRequest::getVerificationCodeWithPhoneNumber(std::nullopt, message, message);
    // Of two texts, one missing is enough: here the second is absent, in the next call the first.
    RKSHttpRequest::verifyForgetPasswordCodeWithPhoneNumber(QString("1"), std::nullopt, message, message);
    RKSHttpRequest::forgetPasswordWithPhoneNumber(std::nullopt, QString("x"), message, message);

    // An empty text passes the guard and is sent; once its answer is in, nothing else was sent.
    std::optional<QString> answered;
    RKSHttpRequest::VerifyRegisterStatusWithPhoneNum(
        QString(""), [&](const QString& m) { answered = m; }, [&](const QString& m) { answered = m; });
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    EXPECT_EQ(callbacks, 0);
    ASSERT_EQ(server.receivedRequests().size(), 1);
    EXPECT_EQ(server.receivedRequests()[0].param("phone"), "");
}

TEST_F(RKSHttpRequestTest, PushRegistrationBuildsItsOwnQueryWithOneQuestionMark) {
    const MUserInfo user = signIn();
    AppInfo::updateDeviceToken(QString("device-token-1"));
    RKSHttpRequest::registPushForUser(user, nullptr);
    const auto reg = received("/push/user/reg");
    ASSERT_TRUE(reg);
    // Builds the expected escaping independently of the client's helper. The listed reserved
    // characters stay as they are and a tab does not, so "a\tb/c" would become "a%09b/c".
    const QString deviceName = QString::fromLatin1(
        QUrl::toPercentEncoding(RKSHttpRequest::p_createDeviceName(), "!#$&'()*+,/:;=?@[]~"));
    // This query keeps its own order instead of being sorted by name, with "_appid" and the user's
    // token following the push parameters. The comparison is exact, so moving a parameter breaks
    // it.
    EXPECT_EQ(reg->query,
              "appId=678955&deviceType=1&deviceToken=device-token-1&deviceName=" + deviceName +
                  "&userId=1001&formal=0&uniqueDevice=1&_appid=app.iphone&userToken=" + user.userToken);
    EXPECT_TRUE(deviceName.contains("%09")) << "tabs are escaped";
    // Decoding the parameter must give back the name with its tabs.
    EXPECT_EQ(reg->param("deviceName"), RKSHttpRequest::p_createDeviceName());

    RKSHttpRequest::unRegistPushForUser(user, nullptr);
    const auto unreg = received("/push/user/unreg");
    ASSERT_TRUE(unreg);
    // Unregistering sends the same kind of query without uniqueDevice.
    EXPECT_FALSE(unreg->hasParam("uniqueDevice"));
    EXPECT_EQ(unreg->param("formal"), "0");
}

// The preconditions differ in how they fail: a missing user is reported through the callback,
// while a missing device token or a user id of 0 ends the call silently.
TEST_F(RKSHttpRequestTest, PushRegistrationNeedsATokenAUserWithAnIdAndAGivenUser) {
    MUserInfo user = signIn();
    std::optional<QString> failure;
    RKSHttpRequest::registPushForUser(user, [&](const QString& m) { failure = m; }); // no device token yet
    EXPECT_FALSE(failure);

    AppInfo::updateDeviceToken(QString("device-token-1"));
    RKSHttpRequest::registPushForUser(std::nullopt, [&](const QString& m) { failure = m; });
    EXPECT_EQ(failure, "L：参数错误");

    failure.reset();
    user.userId = 0;
    // The stored session gets the same id of 0, so it offers no usable id either.
    UserInfo::setUser(user);
    RKSHttpRequest::registPushForUser(user, [&](const QString& m) { failure = m; });
    RKSHttpRequest::updateDeviceTokenForUser(user);
    EXPECT_FALSE(failure);

    // With nothing of the above sent, the next request is the only one the server sees.
    bool answered = false;
    RKSHttpRequest::VerifyRegisterStatusWithPhoneNum(
        QString("1"), [&](const QString&) { answered = true; }, [&](const QString&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    // signIn cleared its own request, so a count of one means that none of the calls above sent
    // anything.
    EXPECT_EQ(server.receivedRequests().size(), 1);
}

TEST_F(RKSHttpRequestTest, DeviceTokenUpdateSendsTheStoredToken) {
    const MUserInfo user = signIn();
    AppInfo::updateDeviceToken(QString("device-token-2"));
    RKSHttpRequest::updateDeviceTokenForUser(user);
    const auto request = received("UpdateDeviceToken");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->query,
              "_appid=app.iphone&devicetoken=device-token-2&os=1&sid=1001&userToken=" + user.userToken);
    // The request's arrival does not show that the server has already stored the token, so its
    // data is watched until the value appears.
    EXPECT_TRUE(waitFor([&] {
        return server.withData(
            [](FakeData& data) { return data.userById(1001)->deviceToken == "device-token-2"; });
    }));
}

// These two operations take no user: the id and the token in the query come from the stored
// session, which signIn must have set. Unlike registPushForUser they report success, so the answer
// itself can be awaited.
TEST_F(RKSHttpRequestTest, PushClientRegistrationSendsTheQueryOnTheApiServer) {
    const MUserInfo user = signIn();
    AppInfo::updateDeviceToken(QString("device-token-3"));
    const QString deviceName = StringAdditions::percentEscaped(RKSHttpRequest::p_createDeviceName());
    const QString common = "&_appid=app.iphone&userToken=" + user.userToken;

    std::optional<qint64> registered;
    RKSHttpRequest::registPushSuccess([&](const MResponseObj& r) { registered = r.returnCode; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return registered.has_value(); }));
    const auto reg = server.lastRequest("reg");
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->method, "GET");
    EXPECT_EQ(reg->query, "appId=678955&deviceType=1&deviceToken=device-token-3&deviceName=" + deviceName +
                              "&userId=1001&formal=0&uniqueDevice=1" + common);

    std::optional<qint64> unregistered;
    RKSHttpRequest::unRegistPushSuccess([&](const MResponseObj& r) { unregistered = r.returnCode; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return unregistered.has_value(); }));
    EXPECT_EQ(server.lastRequest("unreg")->query,
              "appId=678955&deviceType=1&deviceToken=device-token-3&deviceName=" + deviceName +
                  "&userId=1001&formal=0" + common);

    std::optional<QString> failure;
    // An HTTP error status reaches the caller as the general network message.
    server.setFault("unreg", FakeFault::status(500));
    RKSHttpRequest::unRegistPushSuccess(nullptr, [&](const QString& m) { failure = m; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    EXPECT_EQ(failure, "网络不给力，请稍后再试");
}

// The user is checked before the device token: with both missing, the message is the one about the
// user. Both refusals arrive during the call and nothing is sent.
TEST_F(RKSHttpRequestTest, PushClientRegistrationNeedsAUserAndADeviceToken) {
    struct Case {
        bool signedIn;
        const char* token;
        const char* failure;
    };
    const Case cases[] = {
        {false, "device-token-3", "用户不存在"},
        {false, "", "用户不存在"},
        {true, "", "DeviceToken不存在"},
    };
    for (const auto& c : cases) {
        if (c.signedIn) {
            signIn();
        } else {
            // Removes the session explicitly, so that a case does not depend on which one ran
            // before it.
            UserInfo::setUser(std::nullopt);
        }
        AppInfo::updateDeviceToken(QString(c.token));
        // Both operations share a signature, so their addresses fit one list and get the same
        // checks.
        for (auto operation : {&RKSHttpRequest::registPushSuccess, &RKSHttpRequest::unRegistPushSuccess}) {
            std::optional<QString> failure;
            operation(nullptr, [&](const QString& m) { failure = m; });
            EXPECT_EQ(failure, QString::fromUtf8(c.failure)) << c.signedIn << " " << c.token;
        }
    }
    EXPECT_TRUE(server.receivedRequests().isEmpty());
}

// Four parts mean exactly three tabs, so neither the model nor the system text contains one that
// would shift the fields. The first two parts depend on the machine and are left unchecked.
TEST(RKSHttpRequestDeviceNameTest, JoinsModelSystemAppAndVersionWithTabs) {
    const QStringList parts = RKSHttpRequest::p_createDeviceName().split('\t');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[2], "dealer");
    EXPECT_EQ(parts[3], BundleInfo::version());
}

} // namespace
