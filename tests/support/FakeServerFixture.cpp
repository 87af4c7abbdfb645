/*
 * Signs in by a request and ends the wait on success and failure alike, so a refused sign-in fails
 * on the session check, not on a timeout.
 */
#include "support/FakeServerFixture.h"

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "support/WaitFor.h"

void FakeServerFixture::signInThroughServer(const QString& phone) {
    bool done = false;
    RKSHttpRequestLogin::loginWithPhone(
        phone, FakeData::kDemoPassword, [&](const MUserInfo&) { done = true; }, [&](const QString&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(UserInfo::isLogin());
}
