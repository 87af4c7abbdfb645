#include "data/net/UserInfo.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "detail/ContactDetailEntity.h"
#include "detail/CustomerDetail.h"
#include "detail/TodoDetailToolBarFix.h"
#include "fakeserver/FakeData.h"
#include "platform/foundation/Clock.h"
#include "platform/services/Dialler.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Button.h"
#include "support/LateSpan.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"

namespace {

// A call made where the network is gone, and the app quit before it could be sent: the record
// waits on the device, marked, through the quit, and the next start's worker sends it once.
class RestartRoad : public RoadFixture {
protected:
    RestartRoad() : RoadFixture(FakeData::generated(40)) {}

    QList<FakeRequest> reports() { return server.receivedRequests(QStringLiteral("handleorder")); }
};

} // namespace

TEST_F(RestartRoad, ACallQueuedBeforeAQuitGoesOutOnceAtTheNextStartsTimedPass) {
    // A still clock: the server dates the contact by the seconds the record waited.
    Clock::setNow(Clock::now());
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
    networkGoes(QStringLiteral("handleorder"));
    Finger::tap(page->toolbar()->phoneBtn());
    EXPECT_EQ(dialled, QStringList{Dialler::telUrl(customer.phone)});
    ASSERT_TRUE(waitFor([this] { return lastMadeContact() != nullptr; }));
    const qint64 callTime = lastMadeContact()->time;
    ASSERT_TRUE(waitFor([this] { return lastMadeContact()->noUploaded && workerIdle() && apiQuiet(); }));
    EXPECT_EQ(queuedContacts(), 1);

    quit();
    // From the next start on, the worker's 120 s timer waits for the test's Clock.
    Clock::setTimersDriven(true);
    passTheLateSpan();
    server.clearReceivedRequests();
    launch();
    EXPECT_TRUE(UserInfo::isLogin()) << "the start finds the salesperson signed in";
    // The start's own pass tries at once and finds the connection still dropped; the first
    // answer of the server has reported the network back.
    ASSERT_TRUE(waitFor([this] {
        return !reports().isEmpty() && AsynQueueManagerStrategyA::shareInstance()->isTimerWoking() &&
               Reachability::shared().status().value_or(Reachability::NotReachable) !=
                   Reachability::NotReachable &&
               workerIdle() && apiQuiet();
    }));
    EXPECT_EQ(queuedContacts(), 1) << "nothing was lost";

    ASSERT_NO_FATAL_FAILURE(openBook());
    ASSERT_NO_FATAL_FAILURE(openCustomer(customer));
    EXPECT_EQ(contactRowsAt(callTime).made, 1);
    EXPECT_TRUE(contactRowsAt(callTime).marked) << "the page read the waiting record from its queue";
    saveScreen(QStringLiteral("road_restart_waiting"));

    // The network is back; the server takes its time to answer the timer's pass.
    ASSERT_TRUE(waitFor([] { return workerIdle() && apiQuiet(); }));
    server.setFault(QStringLiteral("handleorder"), FakeFault::hold());
    server.clearReceivedRequests();
    passTheLateSpan();
    Clock::advance(AsynQueueManagerStrategyA::kUploadIntervalSeconds);
    ASSERT_TRUE(waitFor([this] { return server.heldCount(QStringLiteral("handleorder")) == 1; }));
    EXPECT_TRUE(contactRowsAt(callTime).marked) << "nothing shows as uploaded before the server accepted it";
    EXPECT_EQ(queuedContacts(), 1);

    server.releaseHeld(QStringLiteral("handleorder"));
    ASSERT_TRUE(waitFor([&] {
        return !contactRowsAt(callTime).marked && queuedContacts() == 0 && workerIdle() && apiQuiet();
    }));
    // The tick after finds nothing to send and stops the timer.
    Clock::advance(AsynQueueManagerStrategyA::kUploadIntervalSeconds);
    ASSERT_TRUE(waitFor([] { return !AsynQueueManagerStrategyA::shareInstance()->isTimerWoking(); }));
    const QList<FakeRequest> sent = reports();
    ASSERT_EQ(sent.size(), 1) << "the record reached the server once";
    EXPECT_EQ(sent.first().param("cid"), QString::number(customer.cid));
    EXPECT_EQ(sent.first().param("contacttype"), "1");

    // Opened again, the page shows the call from the server's timeline, once, at its time.
    goBackToBook();
    ASSERT_NO_FATAL_FAILURE(openCustomer(customer));
    const ContactRows rows = contactRowsAt(callTime);
    EXPECT_EQ(rows.received, 1);
    EXPECT_EQ(rows.made, 0);
    EXPECT_FALSE(rows.marked);
}
