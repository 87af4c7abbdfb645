#include "support/DemoSalesperson.h"

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "fakeserver/FakeData.h"
#include "support/RunUntil.h"

bool signInDemoSalesperson() {
    bool answered = false;
    RKSHttpRequestLogin::loginWithPhone(
        FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo&) { answered = true; },
        [&](const QString&) { answered = true; });
    runUntil(answered);
    return UserInfo::isLogin() && UserInfo::createUserDirectory() &&
           DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) &&
           DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory());
}
