#pragma once

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/ServerClock.h"
#include "data/net/ServerStampClock.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/LedgeredUpload.h"
#include "data/sync/ServerCopyFinder.h"
#include "data/sync/SyncNotifications.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/TemplateForSendingMessageView.h"
#include "fakeserver/FakeSyncEndpoints.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Dialler.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "support/KeptConnections.h"
#include "support/Ui.h"

#include <QJsonObject>
#include <QNetworkAccessManager>

#include <functional>
#include <memory>

#include <algorithm>

// What the salesperson makes on the customer page.
enum class Kind { Call, Sms, Note };

inline bool isNote(Kind kind) {
    return kind == Kind::Note;
}

inline QString pathOf(Kind kind) {
    return isNote(kind) ? QStringLiteral("updatetracerecord") : QStringLiteral("handleorder");
}

// The server stores a new note as it always does, and answers without the note's id.
inline FakeReply storedWithoutAnId(const FakeRequest& request, FakeData& data) {
    const qint64 interval = request.param("interval").toLongLong();
    data.traces.append({data.nextId(), request.integerParam("cid"), request.integerParam("sid"),
                        QStringLiteral("王晓明"), data.now() - interval * 1000, request.param("marklevel").toInt(),
                        request.param("tracestate").toInt(), request.param("content"),
                        (request.signedAt().value_or(0) - interval) * 1000});
    return FakeReply::list({QJsonObject{{"Id", 0}}});
}

struct PassEnds : QObject, AsynQueueManagerStrategyADelegate {
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { ++finished; }
    int finished = 0;
};

// The customer's page open on the fixture's salesperson and customer, the shared worker's
// timer stopped and a worker of the test's own, the clock set and driven by the test: the calls,
// SMS and notes made on the page, what the server holds of them, what waits in the queues, and
// the worker's passes.
class UploadOnceFixture : public CustomerDetailFixture {
protected:
    void SetUp() override {
        CustomerDetailFixture::SetUp();
        forgetKeptConnections();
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


    void setServerClock(qint64 offsetMs) {
        server.withData([offsetMs](FakeData& data) { data.clockOffsetMs = offsetMs; });
    }
    // The salesperson sets the device's clock `ms` on (back when negative) by hand; the server's
    // clock stays where it was.
    void setDeviceClockByHand(qint64 ms) {
        Clock::setByHand(ms);
        server.withData([ms](FakeData& data) { data.clockOffsetMs -= ms; });
    }

    // The salesperson's contacts of `type` (1 a call, 2 an SMS) to the customer on the server.
    qsizetype contactsHeld(int type) {
        return server.withData([type](FakeData& data) {
            return std::count_if(data.contacts.begin(), data.contacts.end(), [type](const FakeContact& contact) {
                return contact.customerId == kCustomer && contact.type == type && contact.sourceSalesId == kMe;
            });
        });
    }
    qsizetype callsHeld() { return contactsHeld(1); }
    qsizetype newCallsHeld() { return callsHeld() - baseline; }
    // The server's records of `kind`: the salesperson's calls or SMS to the customer, or the
    // customer's notes of `text`.
    qsizetype held(Kind kind, const QString& text = QString()) {
        return isNote(kind) ? notesHeld(text) : contactsHeld(kind == Kind::Sms ? 2 : 1);
    }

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

    // A call or an SMS from the page; waits for the server's confirmation, and for the ledger to
    // keep it, when `confirmed`.
    void contact(Kind kind, bool confirmed = false) {
        const int before = callsConfirmed;
        if (kind == Kind::Sms) {
            // The SMS is recorded as the template picker opens; the salesperson closes it unused.
            page->pressSMS();
            auto* picker = page->navigationController()->view()->findChild<TemplateForSendingMessageView*>();
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(Ui::press(picker, QStringLiteral("下次再用")));
        } else {
            page->pressPhone();
        }
        if (!confirmed)
            return;
        ASSERT_TRUE(waitFor([&] { return callsConfirmed > before; }));
        UploadLedgerEntry like;
        like.cid = kCustomer;
        like.contactType = kind == Kind::Sms ? 2 : 1;
        ASSERT_TRUE(waitFor([&] { return !DBHelper::sharedInstance()->uploadLedger()->isOnItsWay(like); }));
    }
    void call(bool confirmed = false) { contact(Kind::Call, confirmed); }

    void writeNote(const QString& text) { page->addNoteWithID(std::nullopt, 2, 1, text); }
    // A note of `text` the server confirms with its id: its copy places the clock the server
    // stamps with at the customer's next look-up. Until a copy has, the stamping clock may have
    // stepped alone between any two uploads, and a record a neighbour's upload could have left
    // its copy for goes again.
    // The records that follow come a minute after its answer, so that its observation of the
    // stamps is the last before them.
    void placeTheStamps(const QString& text) {
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return queuedNotes().isEmpty(); }));
        Clock::advance(60.0);
    }
    // A record of `kind` from the page, a note of `text`.
    void make(Kind kind, const QString& text) { isNote(kind) ? writeNote(text) : contact(kind); }

    // How many records wait for the cloud button, as it counts them.
    qint64 waitingCount() {
        std::optional<qint64> counted;
        worker->getAsynQueueCount(&observer, [&](qint64 count) { counted = count; });
        EXPECT_TRUE(waitFor([&] { return counted.has_value(); }));
        return counted.value_or(-1);
    }

    // Whether the page's row of the record of `kind` made at `made` (a note of `text`) shows the
    // mark of a record that waits; nothing while the row is off screen.
    std::optional<bool> rowShowsWaiting(Kind kind, qint64 made, const QString& text) const {
        const QList<DetailRecord>& cells = page->cells();
        for (int row = 0; row < cells.size(); ++row) {
            const auto note = cells.at(row).as<TraceDetailEntity>();
            const auto contact = cells.at(row).as<ContactDetailEntity>();
            const bool isIt = isNote(kind) ? note && note->time == made && note->content == text
                                           : contact && contact->ID == -1 && contact->time == made &&
                                                 contact->type == (kind == Kind::Sms ? 2 : 1);
            if (!isIt)
                continue;
            const auto* cell =
                qobject_cast<CustomerDetailCell*>(page->traceTable()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
            if (!cell)
                return std::nullopt;
            const Button* mark = isNote(kind) ? cell->traceview()->errorNotice() : cell->contactview()->errorNotice();
            return !mark->isHidden();
        }
        return std::nullopt;
    }

    // The app quits and starts again: the user's database is closed and opened, a new worker
    // takes over, and all the app knows of the server's clock is what its files kept.
    void restart() {
        worker.reset();
        DBHelper::sharedInstance()->Close();
        ServerClock::reset();
        ServerStampClock::reset();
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
            ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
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
