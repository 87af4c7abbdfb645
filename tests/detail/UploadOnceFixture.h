#pragma once

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/ServerCopyFinder.h"
#include "data/sync/SyncNotifications.h"
#include "detail/CustomerDetailFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Dialler.h"

#include <QNetworkAccessManager>

#include <algorithm>
#include <memory>

// Counts the passes of a worker that ended.
struct PassEnds : QObject, AsynQueueManagerStrategyADelegate {
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { ++finished; }
    int finished = 0;
};

// The customer's page open on the fixture's salesperson and customer, the shared worker's
// timer stopped and a worker of the test's own, the clock set and driven by the test: the calls
// and notes made on the page, what the server holds of them, what waits in the queues, and
// the worker's passes.
class UploadOnceFixture : public CustomerDetailFixture {
protected:
    void SetUp() override {
        CustomerDetailFixture::SetUp();
        // A connection kept from an earlier test's server of the same port would fail the first
        // upload before it reaches this test's server.
        for (RKSHttpRequestClient* client : {RKSHttpRequestClient::APPClient(), RKSHttpRequestClient::PushClient()})
            client->client()->baseClient()->clearConnectionCache();
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        Dialler::setOpener([](const QString&) { return true; });
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        NotificationCenter::defaultCenter().addObserver(&observer, kUploadRightNowSuccessNotification,
                                                        [this](const Notification&) { ++callsConfirmed; });
        page = openPage();
        baseline = callsHeld();
        worker = std::make_unique<AsynQueueManagerStrategyA>();
    }

    void TearDown() override {
        worker.reset();
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        Dialler::setOpener(nullptr);
        settle();
        CustomerDetailFixture::TearDown();
        Clock::setNow(std::nullopt);
    }

    CustomerDetail* openPage() {
        CustomerDetail* opened = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
        server.clearReceivedRequests();
        return opened;
    }

    void setServerClock(qint64 offsetMs) {
        server.withData([offsetMs](FakeData& data) { data.clockOffsetMs = offsetMs; });
    }

    // The salesperson's calls to the customer on the server.
    qsizetype callsHeld() {
        return server.withData([](FakeData& data) {
            return std::count_if(data.contacts.begin(), data.contacts.end(), [](const FakeContact& contact) {
                return contact.customerId == kCustomer && contact.type == 1 && contact.sourceSalesId == kMe;
            });
        });
    }
    qsizetype newCallsHeld() { return callsHeld() - baseline; }

    // The server's copies of the device's record made at `madeSeconds` (its calls to the
    // customer, or its notes of `text`).
    qsizetype copiesOf(qint64 madeSeconds, bool note, const QString& text = QString()) {
        return server.withData([&](FakeData& data) {
            if (note)
                return std::count_if(data.traces.begin(), data.traces.end(), [&](const FakeTrace& trace) {
                    return trace.content == text && trace.deviceRecordTimeMs == madeSeconds * 1000;
                });
            return std::count_if(data.contacts.begin(), data.contacts.end(), [&](const FakeContact& contact) {
                return contact.customerId == kCustomer && contact.deviceRecordTimeMs == madeSeconds * 1000;
            });
        });
    }

    qsizetype notesHeld(const QString& text) {
        return server.withData([&](FakeData& data) {
            return std::count_if(data.traces.begin(), data.traces.end(), [&](const FakeTrace& trace) {
                return trace.customerId == kCustomer && trace.content == text;
            });
        });
    }

    static QList<ContactInfoData> queuedCalls() {
        return DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(kCustomer);
    }
    static QList<TraceDetailEntity> queuedNotes() {
        return DBHelper::sharedInstance()->traceDB()->getAllDataWithCid(kCustomer);
    }
    static bool marked(const QList<ContactInfoData>& calls) {
        return !calls.isEmpty() && std::all_of(calls.begin(), calls.end(),
                                               [](const ContactInfoData& call) { return call.sentUnanswered; });
    }
    // How many notes, or calls, wait in the customer's queue.
    static qsizetype queuedOfKind(bool note) { return note ? queuedNotes().size() : queuedCalls().size(); }
    // Whether exactly `count` notes, or calls, wait, each marked as sent without an answer.
    static bool queuedMarked(bool note, qsizetype count) {
        const auto all = [count](const auto& records) {
            return records.size() == count && std::all_of(records.begin(), records.end(),
                                                           [](const auto& record) { return record.sentUnanswered; });
        };
        return note ? all(queuedNotes()) : all(queuedCalls());
    }

    // A note about the customer written now, as the follow-up queue keeps it.
    static TraceDetailEntity noteMadeNow(const QString& text) {
        TraceDetailEntity note;
        note.salesID = kMe;
        note.customerID = kCustomer;
        note.name = QStringLiteral("王晓明");
        note.customerName = QStringLiteral("林海");
        note.phone = QStringLiteral("13912345678");
        note.time = Clock::currentMSecs() / 1000;
        note.content = text;
        return note;
    }

    // A call from the page; waits for the server's confirmation, and for the ledger to keep it,
    // when `confirmed`.
    void call(bool confirmed = false) {
        const int before = callsConfirmed;
        page->pressPhone();
        if (!confirmed)
            return;
        ASSERT_TRUE(waitFor([&] { return callsConfirmed > before; }));
        UploadLedgerEntry like;
        like.cid = kCustomer;
        like.contactType = 1;
        ASSERT_TRUE(waitFor([&] { return !DBHelper::sharedInstance()->uploadLedger()->isOnItsWay(like); }));
    }

    void writeNote(const QString& text) { page->addNoteWithID(std::nullopt, 2, 1, text); }

    // The app quits and starts again: the user's database is closed and opened, and a new
    // worker takes over.
    void restart() {
        worker.reset();
        DBHelper::sharedInstance()->Close();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(QDir(Paths::home()).filePath(FakeData::kDemoPhone)));
        worker = std::make_unique<AsynQueueManagerStrategyA>();
    }

    // Passes of the worker until both queues of the customer are empty, at most three; first,
    // unless told otherwise, the clock passes the span in which the server may still act on
    // an upload that went unanswered.
    void uploadTheQueues(bool afterTheLateSpan = true) {
        if (afterTheLateSpan)
            Clock::advance(double(ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1));
        for (int pass = 0; pass < 3 && !(queuedCalls().isEmpty() && queuedNotes().isEmpty()); ++pass) {
            PassEnds ends;
            worker->setDelegate(&ends);
            worker->startUploadTimer();
            ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }, 10000));
            worker->stopUploadTimer();
        }
    }

    // The requests to `path` held by the server have all arrived.
    void waitHeld(const QString& path, int count) {
        ASSERT_TRUE(waitFor([&] { return server.heldCount(path) == count; }));
    }

    QObject observer;
    int callsConfirmed = 0;
    CustomerDetail* page = nullptr;
    qsizetype baseline = 0;
    std::unique_ptr<AsynQueueManagerStrategyA> worker;
};
