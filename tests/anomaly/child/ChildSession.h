#pragma once

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>

// What the processes the kill tests start share: turning their own event loop until a condition
// holds, and signing in as the account the test names in ZELVARO_CRASH_ACCOUNT ("phone password")
// through the API server the settings name.
namespace ChildSession {

template <typename Condition> void runUntil(Condition condition) {
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Signs in, unless `keepSession` and the home still keeps a session, and opens the
// salesperson's files; false when either fails.
inline bool signIn(bool keepSession = false) {
    if (!keepSession || !UserInfo::isLogin()) {
        const QStringList account = qEnvironmentVariable("ZELVARO_CRASH_ACCOUNT").split(u' ');
        bool answered = false;
        RKSHttpRequestLogin::loginWithPhone(
            account.value(0), account.value(1), [&](const MUserInfo&) { answered = true; },
            [&](const QString&) { answered = true; });
        runUntil([&] { return answered; });
    }
    return UserInfo::isLogin() && UserInfo::createUserDirectory() &&
           DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) &&
           DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory());
}

} // namespace ChildSession
