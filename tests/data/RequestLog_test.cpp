/*
 * Checks that secrets are masked before a request is logged, first on the masking functions alone
 * and then on the lines a real sign-in and upload write. For the latter, a Qt message handler
 * collects the lines of the HTTP logging category in capturedLines while the requests run, and the
 * earlier handler is put back before the lines are examined.
 */
#include "data/net/RequestLog.h"

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

namespace {

// Lives at file level because a Qt message handler is a plain function pointer and cannot capture
// a local.
QStringList capturedLines;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "zelvaro.http") capturedLines.append(message);
}

TEST(RequestLogTest, MasksSecretsInTheQuery) {
    struct Case {
        const char* url;
        const char* masked;
    };
    // Secret names are matched beyond one exact spelling, as newPassword and oldpwd show. What is
    // not secret must come back unchanged, including a flag without a value, percent escapes and a
    // bare question mark.
    const Case cases[] = {
        {"http://h/rks/1.0/login?_appid=app.iphone&mobile=138&password=abc",
         "http://h/rks/1.0/login?_appid=app.iphone&mobile=138&password=***"},
        {"http://h/a?userToken=t1&devicetoken=b138&x=1", "http://h/a?userToken=***&devicetoken=***&x=1"},
        {"http://h/a?newPassword=n&oldpwd=o&filestream=AAAA", "http://h/a?newPassword=***&oldpwd=***&filestream=***"},
        {"http://h/a?flag&name=%E5%90%95", "http://h/a?flag&name=%E5%90%95"},
        {"http://h/handleorder?", "http://h/handleorder?"},
        {"http://h/plain", "http://h/plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestLog::maskedUrl(c.url), c.masked) << c.url;
    }
}

TEST(RequestLogTest, MasksSecretParametersAtEveryDepth) {
    const QVariantMap masked = RequestLog::maskedParameters(
        {{"password", "p"}, {"name", "n"}, {"inner", QVariantMap{{"userToken", "t"}, {"k", 1}}}});
    EXPECT_EQ(masked, (QVariantMap{{"password", "***"}, {"name", "n"}, {"inner", QVariantMap{{"userToken", "***"}, {"k", 1}}}}));
}

using RequestLogServerTest = FakeServerFixture;

TEST_F(RequestLogServerTest, ASignInAndASignedInRequestLogNeitherPasswordNorToken) {
    capturedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    std::optional<MUserInfo> user;
    RKSHttpRequestLogin::loginWithPhone(
        FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo& u) { user = u; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return user.has_value(); }));
    bool done = false;
    RKSHttpRequestLogin::postUpLoadWithInfo(
        {{"sid", 1001}}, [&](const MResponseObj&) { done = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return done; }));
    qInstallMessageHandler(previous);

    // One line per request, so a request logged twice would fail here.
    ASSERT_EQ(capturedLines.size(), 2);
    EXPECT_TRUE(capturedLines[0].contains("/rks/1.0/login?")) << capturedLines[0].toStdString();
    EXPECT_TRUE(capturedLines[0].contains(FakeData::kDemoPhone));
    EXPECT_TRUE(capturedLines[1].contains("uploadlog?"));
    for (const QString& line : capturedLines) {
        EXPECT_FALSE(line.contains(FakeData::kDemoPassword)) << line.toStdString();
        // The digest is what the login accepts, so it counts as a secret like the password.
        EXPECT_FALSE(line.contains(RKSHttpRequestLogin::passwordDigest(FakeData::kDemoPassword)))
            << line.toStdString();
        EXPECT_FALSE(line.contains(user->userToken)) << line.toStdString();
    }
}

} // namespace
