/*
 * Drives the signed-in app against a fake server and checks both ends of an upload: the row on the
 * customer's page with its mark and queue count, and what the server received or stored. The tests
 * share the fixture's page, customer, dialled list and server, so a customer has to be open before
 * anything is tapped. Three of them cut one request off by name, wait until the worker is idle
 * with the record still queued, and then restore the network; the last lets the server accept
 * records whose answers come too late. Uploads finish asynchronously, so a wait on the settled
 * state stands before the final counts.
 */
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "app/AppDelegate.h"
#include "customers/CustomerBook.h"
#include "customers/PendingMessage.h"
#include "customers/PendingMessageData.h"
#include "data/net/ZRHttpClient.h"
#include "detail/ContactDetailEntity.h"
#include "detail/CustomerDetail.h"
#include "detail/TodoDetailToolBarFix.h"
#include "detail/TraceDetailEntity.h"
#include "fakeserver/FakeData.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/services/Dialler.h"
#include "platform/ui/Button.h"
#include "support/LateSpan.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// The salesperson's road through the real window: a customer opened from the book, or a lead
// from the pending list, is called, or given a follow-up, where the network is gone; the record waits,
// marked, in its queue, and when the network is back the worker's pass sends it once and the mark goes.
class OfflineRoad : public RoadFixture {
protected:
    // GoogleTest constructs the fixture anew for each test, so each one hands the server its own
    // generated data and a record sent in one test can't raise the server's counts in another.
    OfflineRoad() : RoadFixture(FakeData::generated(40)) {}
};

} // namespace

TEST_F(OfflineRoad, ACallInADeadZoneWaitsMarkedAndReachesTheServerOnceWhenTheNetworkComesBack) {
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
    // The cut comes after sign-in and after the page has opened, because both of those run with
    // the network still up.
    networkGoes(QStringLiteral("handleorder"));

    Finger::tap(page->toolbar()->phoneBtn());
    // Comparing the whole list, not just its last entry, also shows that one tap dials once, and
    // that dialling doesn't depend on the record being uploaded.
    EXPECT_EQ(dialled, QStringList{Dialler::telUrl(customer.phone)});
    ASSERT_TRUE(waitFor([this] { return lastMadeContact() != nullptr; }))
        << "the contact row shows as soon as its queue keeps it";
    // Kept from before the upload, so that the check further down can tell whether sending the
    // record changed its time.
    const qint64 callTime = lastMadeContact()->time;
    // The mark alone could be seen while a pass is still running; asking for an idle worker in the
    // same condition makes the queue count below a settled one.
    ASSERT_TRUE(waitFor([this] { return lastMadeContact()->noUploaded && workerIdle(); }));
    EXPECT_EQ(queuedContacts(), 1);
    saveScreen(QStringLiteral("road_call_waiting"));

    networkComesBack();
    // The three parts have to hold at the same moment: the mark gone, the queue empty and no pass
    // running. Only then is it fair to count requests, since a second sending would have had its
    // chance.
    ASSERT_TRUE(
        waitFor([this] { return !lastMadeContact()->noUploaded && queuedContacts() == 0 && workerIdle(); }));
    const QList<FakeRequest> sent = server.receivedRequests(QStringLiteral("handleorder"));
    // An assertion that stops the test, because first() must not be called on an empty list.
    ASSERT_EQ(sent.size(), 1) << "the record reached the server once";
    EXPECT_EQ(sent.first().param("cid"), QString::number(customer.cid));
    EXPECT_EQ(sent.first().param("contacttype"), "1");
    EXPECT_EQ(lastMadeContact()->time, callTime);

    goBackToBook();
    ASSERT_TRUE(waitFor([&] {
        // value(0) gives a null entry for an empty list, so a book that is still reloading makes
        // the wait try again instead of failing on a missing element.
        const auto first = book()->uidata()->recentDatas.value(0);
        return first && first->cid == customer.cid && first->contacttime >= callTime;
    }));
}

TEST_F(OfflineRoad, AFollowUpWrittenInADeadZoneWaitsMarkedAndReachesTheServerOnceWhenTheNetworkComesBack) {
    // The text doubles as the key by which the note is found, both on the page and among the
    // server's records, so it has to differ from the notes already there.
    const QString note = QStringLiteral("周末带家人到店试驾星驰岚途");
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
    networkGoes(QStringLiteral("updatetracerecord"));

    ASSERT_NO_FATAL_FAILURE(writeFollowUp(note, QStringLiteral("road_follow_up_editor")));

    // Has to stop the test on null, since the waits below read the note's fields through the same
    // lookup.
    ASSERT_NE(noteWith(note), nullptr) << "the note shows at once";
    ASSERT_TRUE(waitFor([&] { return noteWith(note)->noUploaded && workerIdle(); }));
    EXPECT_EQ(queuedNotes(), 1);
    // Zero while the note is waiting gives the starting point: the one found after the network
    // returns must have come from the queue.
    EXPECT_EQ(serverNotes(note), 0);
    window()->layoutIfNeeded();
    saveScreen(QStringLiteral("road_follow_up_waiting"));

    networkComesBack();
    ASSERT_TRUE(waitFor([&] { return !noteWith(note)->noUploaded && queuedNotes() == 0 && workerIdle(); }));
    // Requests and stored notes are counted separately, so a repeated request shows up here even
    // if the server kept a single note.
    EXPECT_EQ(server.receivedRequests(QStringLiteral("updatetracerecord")).size(), 1);
    EXPECT_EQ(serverNotes(note), 1) << "the note reached the server once";

    goBackToBook();
    ASSERT_TRUE(waitFor([&] {
        const auto first = book()->uidata()->recentDatas.value(0);
        // Compares only the beginning, so the book's line may carry more text after the note.
        return first && first->cid == customer.cid && first->lasttracerecord.startsWith(note);
    }));
}

TEST_F(OfflineRoad, ALeadCalledInADeadZoneReachesTheServerOnceTheNetworkComesBackAndLeavesThePendingList) {
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    auto* leads = qobject_cast<PendingMessage*>(app->pending());
    ASSERT_NE(leads, nullptr);
    // The data pointer is tested first because it may still be null; the list is read only once
    // the refresh has stopped.
    ASSERT_TRUE(waitFor([&] { return leads->pendingMessageData() && !leads->tableView()->isRefreshing(); }));
    ASSERT_FALSE(leads->pendingMessageData()->pendingMessageEntityList.isEmpty());
    // A copy, not a reference: the list is expected to lose this lead later, while its phone and
    // cid are still needed for the checks.
    const PendingMessageEntity lead = leads->pendingMessageData()->pendingMessageEntityList.first();
    customer.copyWithPendingEntity(lead);
    window()->layoutIfNeeded();
    ASSERT_NO_FATAL_FAILURE(openCustomer(customer));
    networkGoes(QStringLiteral("handleorder"));

    Finger::tap(page->toolbar()->phoneBtn());
    EXPECT_EQ(dialled, QStringList{Dialler::telUrl(lead.phone)});
    ASSERT_TRUE(waitFor([this] { return lastMadeContact() != nullptr; }));
    ASSERT_TRUE(waitFor([this] { return lastMadeContact()->noUploaded && workerIdle(); }));
    EXPECT_EQ(queuedContacts(), 1);

    networkComesBack();
    ASSERT_TRUE(
        waitFor([this] { return !lastMadeContact()->noUploaded && queuedContacts() == 0 && workerIdle(); }));
    const QList<FakeRequest> sent = server.receivedRequests(QStringLiteral("handleorder"));
    ASSERT_EQ(sent.size(), 1) << "the lead's record reached the server once";
    EXPECT_EQ(sent.first().param("cid"), QString::number(lead.cid));

    goBackToBook();
    // The list is fetched again on each try, so a refreshed one is seen. An empty list passes too,
    // which covers the case where this was the only lead.
    ASSERT_TRUE(waitFor([&] {
        const QList<PendingMessageEntity>& listed = leads->pendingMessageData()->pendingMessageEntityList;
        return std::none_of(listed.begin(), listed.end(),
                            [&](const PendingMessageEntity& shown) { return shown.cid == lead.cid; });
    })) << "the called lead is no longer pending";
}

// The server stalls: it takes the call, then the follow-up, at once, but answers only after
// the app stopped waiting. Each record waits, and the worker finds it on the customer's
// timeline instead of sending it again: the server holds each once.
TEST_F(OfflineRoad, RecordsWhoseAnswersCameAfterTheTimeOutAreOnTheServerOnce) {
    const QString note = QStringLiteral("试驾之后再谈价格");
    // A still clock: the server dates each record by it.
    Clock::setNow(Clock::now());
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
    // Switched on after sign-in and the opening of the page. From here Clock::advance brings on
    // the time-out and the queue's pass, with no real waiting.
    Clock::setTimersDriven(true);
    const auto calls = [&] {
        return server.withData([&](FakeData& data) {
            return std::count_if(data.contacts.begin(), data.contacts.end(), [&](const FakeContact& contact) {
                return contact.customerId == customer.cid && contact.type == 1;
            });
        });
    };
    // The generated data may already hold calls to this customer, so the check is on the
    // difference: with 2 before, 3 are expected afterwards.
    const qsizetype callsBefore = calls();

    server.setFault(QStringLiteral("handleorder"), FakeFault::hold());
    Finger::tap(page->toolbar()->phoneBtn());
    // The request must be at the server before the clock moves. Otherwise the time-out could
    // strike a call the server never took, which is a different case.
    ASSERT_TRUE(waitFor([&] { return server.heldCount(QStringLiteral("handleorder")) == 1; }));
    // The order matters: the client's time runs out while the answer is held, and only then is the
    // answer released. Released first, it would arrive in time and nothing would need recovering.
    Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
    server.releaseHeld();
    // The timer's pass once the server can no longer act on the call late.
    passTheLateSpan();
    Clock::advance(AsynQueueManagerStrategyA::kUploadIntervalSeconds);
    // apiQuiet joins the usual conditions so that no request is still under way when the requests
    // are counted.
    ASSERT_TRUE(waitFor([this] {
        return !lastMadeContact()->noUploaded && queuedContacts() == 0 && workerIdle() && apiQuiet();
    }));
    // The one request is the first sending, whose answer was held; a resend by the worker would
    // make it two.
    EXPECT_EQ(server.receivedRequests(QStringLiteral("handleorder")).size(), 1) << "never sent again";
    EXPECT_EQ(calls(), callsBefore + 1) << "the call is on the server once";

    server.setFault(QStringLiteral("updatetracerecord"), FakeFault::hold());
    ASSERT_NO_FATAL_FAILURE(writeFollowUp(note));
    ASSERT_TRUE(waitFor([&] { return server.heldCount(QStringLiteral("updatetracerecord")) == 1; }));
    Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
    server.releaseHeld();
    // Waiting for the queued state first keeps the later wait for a cleared mark and an empty
    // queue from being met before the time-out has been handled.
    ASSERT_TRUE(waitFor([&] { return noteWith(note)->noUploaded && queuedNotes() == 1; }));
    networkComesBack();
    ASSERT_TRUE(waitFor(
        [&] { return !noteWith(note)->noUploaded && queuedNotes() == 0 && workerIdle() && apiQuiet(); }));
    // None is expected here where the call's check expected one: that count takes in the first
    // sending, this one only what arrives after networkComesBack.
    EXPECT_TRUE(server.receivedRequests(QStringLiteral("updatetracerecord")).isEmpty()) << "never sent again";
    EXPECT_EQ(serverNotes(note), 1) << "the note is on the server once";
    EXPECT_GE(noteWith(note)->ID, 1) << "the note took the server's id";
}
