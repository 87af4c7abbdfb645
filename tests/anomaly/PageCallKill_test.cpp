#include "anomaly/HeldRequestCase.h"
#include "anomaly/KillTestFixture.h"
#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/ServerCopyFinder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "support/BuildTree.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>

// A call made on a customer's page while the server holds its request, the app then killed
// with SIGKILL: the next start of the same salesperson's files sends it or finds it, and the
// server ends with the one call whatever the held request became.

namespace {

class PageCallKill : public KillTestFixture, public testing::WithParamInterface<HeldCase> {
protected:
    void TearDown() override {
        Clock::setTimersDriven(false);
        Clock::setNow(std::nullopt);
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // The salesperson's calls to the customer on the server.
    qsizetype callsHeld() {
        return server.withData([this](FakeData& data) {
            return std::count_if(data.contacts.begin(), data.contacts.end(), [this](const FakeContact& contact) {
                return contact.customerId == customer.id && contact.type == 1 && contact.sourceSalesId == salesperson;
            });
        });
    }

    // Starts the child, which calls at the page, and kills it once the server holds the request.
    void callAndKill() {
        QProcess child;
        startChild(child, BuildTree::path(QStringLiteral("page_call_workload")),
                   {Paths::home(), QString::number(customer.id), customer.name, customer.phone});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return server.heldCount("handleorder") == 1; }))
            << "the page's call never reached the server";
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

};

TEST_P(PageCallKill, TheNextStartLeavesExactlyOneCallOnTheServer) {
    SCOPED_TRACE(GetParam().name);
    const qsizetype before = callsHeld();
    const Held held = GetParam().held;
    server.setFault("handleorder", (held == Held::ActedOnAtOnce ? FakeFault::hold() : FakeFault::actLate()).only(1));
    ASSERT_NO_FATAL_FAILURE(callAndKill());

    // From here the device's clock is the test's, starting at the moment of the kill.
    Clock::setNow(QDateTime::currentDateTime());
    Clock::setTimersDriven(true);
    if (held == Held::ActedOnLate) {
        Clock::advance(40);
        server.releaseHeld("handleorder");
        ASSERT_TRUE(waitFor([&] { return callsHeld() == before + 1; }));
    } else {
        server.dropHeld("handleorder");
    }
    EXPECT_EQ(callsHeld(), before + (held == Held::NeverActedOn ? 0 : 1));

    // The app starts again on the same salesperson's files.
    signInThroughServer();
    // The worker here is the only one that runs passes.
    AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
    const auto queued = [] { return DBHelper::sharedInstance()->contactQueueDB()->getAllContactData(); };
    ASSERT_EQ(queued().size(), 1) << "the call was queued before its request went out";
    EXPECT_EQ(queued().first().cid, customer.id);

    AsynQueueManagerStrategyA worker;
    // The first pass finds the upload the killed app never heard back from: the call waits for
    // its look-up, marked as possibly on the server, so its customer's page shows it once.
    {
        PassEnds ends;
        worker.setDelegate(&ends);
        worker.startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker.stopUploadTimer();
        ASSERT_EQ(queued().size(), 1);
        EXPECT_TRUE(queued().first().sentUnanswered);
    }

    Clock::advance(double(ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1));
    for (int pass = 0; pass < 3 && !queued().isEmpty(); ++pass) {
        PassEnds ends;
        worker.setDelegate(&ends);
        worker.startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker.stopUploadTimer();
    }
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(callsHeld(), before + 1) << "exactly one copy of the call";
}

INSTANTIATE_TEST_SUITE_P(HeldRequests, PageCallKill,
                         heldRequestCases(), heldCaseName);

} // namespace
