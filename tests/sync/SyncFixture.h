#pragma once

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

// A fake server and a signed-in salesperson whose two databases are open, as after sign-in.
class SyncFixture : public FakeServerFixture {
protected:
    explicit SyncFixture(FakeData data = FakeData::demo()) : FakeServerFixture(std::move(data)) {}

    void SetUp() override {
        FakeServerFixture::SetUp();
        signIn(FakeData::kDemoPhone);
    }

    void TearDown() override { closeDatabases(); }

    // Signs `phone` in (every account's password is the demo one) and opens its databases.
    void signIn(const QString& phone) {
        signInThroughServer(phone);
        ASSERT_TRUE(UserInfo::createUserDirectory());
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
        server.clearReceivedRequests();
    }

    // What sign-out leaves behind: no session and both databases closed.
    static void signOut() {
        UserInfo::setUser(std::nullopt);
        closeDatabases();
    }

    static void closeDatabases() {
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // The phone of another salesperson of the demo dealership.
    QString colleaguePhone() {
        return server.withData(
            [](FakeData& data) { return data.colleaguesOf(data.users.first().id).first().phone; });
    }
};
