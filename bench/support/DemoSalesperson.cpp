#include "support/DemoSalesperson.h"

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "fakeserver/FakeData.h"
#include "support/RunUntil.h"

#include <cstdio>

bool signInDemoSalesperson() {
    bool answered = false;
    RKSHttpRequestLogin::loginWithPhone(
        FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo&) { answered = true; },
        [&](const QString&) { answered = true; });
    runUntil(answered);
    const bool ready = UserInfo::isLogin() && UserInfo::createUserDirectory() &&
                       DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) &&
                       DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory());
    if (!ready) {
        std::fprintf(stderr, "sign-in failed\n");
    }
    return ready;
}
