#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/ServerClock.h"
#include "data/sync/LedgeredUpload.h"
#include "detail/UploadOnceFixture.h"
#include "support/QueueHold.h"

#include <functional>
#include <memory>

// Calls, SMS and notes made on the customer page whose uploads go astray: lost before or after the
// server acted, acted on minutes late, under a server clock that is not the device's, across a
// restart. Each row counts the records the salesperson made, those the server holds and those
// still queued: none is lost, and where the server's copy can be told none is stored twice.

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kDay = 24 * 60 * kMinute;

using UploadOnce = UploadOnceFixture;

// A call or an SMS lost before the server acted, then another of its kind that the server
// confirmed: the lost one is sent again, whatever came between.
TEST_F(UploadOnce, ACallOrSmsLostBeforeTheServerActedIsSentAgainBesideARedial) {
    const struct {
        const char* name;
        qint64 redialAfter;
        bool restart;
        int otherConfirmed;       // confirmed calls to another customer before the pass
        bool passDuringRedial;    // a pass runs while the redial's answer is on its way
        qint64 serverClockMs;     // the server's clock off the device's
        Kind kind;
    } cases[] = {
        {"redial 1 s later, restart", 1, true, 0, false, 0, Kind::Call},
        {"redial 5 s later, restart", 5, true, 0, false, 0, Kind::Call},
        {"redial 16 s later, restart", 16, true, 0, false, 0, Kind::Call},
        {"65 other confirmed calls, no restart", 5, false, 65, false, 0, Kind::Call},
        {"a pass while the redial's answer is on its way", 11 * kMinute, false, 0, true, 0, Kind::Call},
        {"server clock 2 s behind", 5, true, 0, false, -2000, Kind::Call},
        {"server clock 10 s behind", 5, true, 0, false, -10000, Kind::Call},
        {"an SMS, another 5 s later, restart", 5, true, 0, false, 0, Kind::Sms},
        {"an SMS, another 16 s later", 16, false, 0, false, 0, Kind::Sms},
        {"an SMS, a pass while the next one's answer is on its way", 11 * kMinute, false, 0, true, 0, Kind::Sms},
    };
    const qint64 otherCustomer = server.withData([](FakeData& data) {
        return std::find_if(data.customers.begin(), data.customers.end(),
                            [](const FakeCustomer& customer) { return customer.id != kCustomer; })
            ->id;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = held(c.kind);
        setServerClock(c.serverClockMs);
        server.setFault("handleorder", FakeFault::dropConnection().only(1));
        contact(c.kind);
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
        Clock::advance(double(c.redialAfter));
        if (c.passDuringRedial) {
            server.setFault("handleorder", FakeFault::hold().only(1));
            contact(c.kind);
            waitHeld("handleorder", 1);
            server.clearReceivedRequests();
            uploadTheQueues(false);
            EXPECT_EQ(queuedCalls().size(), 2) << "the lost call waits while a call of its kind is on its way";
            EXPECT_TRUE(server.receivedRequests("getclientinfocps").isEmpty());
            const int confirmed = callsConfirmed;
            server.releaseHeld("handleorder");
            ASSERT_TRUE(waitFor([&] { return callsConfirmed > confirmed; }));
        } else {
            contact(c.kind, true);
        }
        for (int i = 0; i < c.otherConfirmed; ++i) {
            ContactInfoData other = queuedCalls().first();
            other.ID.reset();
            other.cid = otherCustomer;
            CustomerBookEntity entry;
            entry.cid = otherCustomer;
            const int confirmed = callsConfirmed;
            AsynQueueManagerStrategyA::shareInstance()->uploadContactInfoRightNow(other, entry);
            ASSERT_TRUE(waitFor([&] { return callsConfirmed > confirmed; }));
        }
        if (c.restart)
            restart();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_EQ(held(c.kind), before + 2) << "both are on the server";
        Clock::advance(30 * kMinute);
    }
}

// A note lost before the server stored it, then a note of the same text saved on the page: the
// lost one is sent again.
TEST_F(UploadOnce, ANoteLostBeforeTheServerStoredItIsSentAgainBesideOneOfTheSameText) {
    enum class Loss { Dropped, TimedOutUnstored };
    const struct {
        const char* name;
        Loss loss;
        qint64 againAfter;
        bool restart;
    } cases[] = {
        {"dropped, again 5 s later", Loss::Dropped, 5, false},
        {"dropped, again 16 s later, restart", Loss::Dropped, 16, true},
        {"timed out unstored, again 5 s later, restart", Loss::TimedOutUnstored, 5, true},
        {"timed out unstored, again 16 s later", Loss::TimedOutUnstored, 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        if (c.loss == Loss::Dropped) {
            server.setFault("updatetracerecord", FakeFault::dropConnection().only(1));
            writeNote(text);
        } else {
            server.setFault("updatetracerecord", FakeFault::actLate().only(1));
            writeNote(text);
            waitHeld("updatetracerecord", 1);
            Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
            server.dropHeld("updatetracerecord");
        }
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().sentUnanswered; }));
        Clock::advance(double(c.againAfter));
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return notesHeld(text) == 1 && queuedNotes().size() == 1; }));
        if (c.restart)
            restart();
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(notesHeld(text), 2) << "both notes are on the server";
        Clock::advance(30 * kMinute);
    }
}

// The server acted and its answer was lost, under a server clock off the device's either way:
// the look-up finds the copy, and nothing is sent twice. A call and an SMS of the same moment
// each find their own copy: neither is taken for the other.
TEST_F(UploadOnce, ARecordWhoseAnswerWasLostAfterTheServerActedIsStoredOnce) {
    const struct {
        const char* name;
        qint64 serverClockMs;
    } clocks[] = {
        {"clocks equal", 0},       {"server 1.5 s behind", -1500}, {"server 3 s behind", -3000},
        {"server 17 s ahead", 17000}, {"server 5 min ahead", 5 * kMinute * 1000},
    };
    for (const auto& c : clocks) {
        SCOPED_TRACE(c.name);
        setServerClock(c.serverClockMs);
        const qsizetype calls = newCallsHeld();
        const qsizetype sms = held(Kind::Sms);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        server.setFault("handleorder", FakeFault::actThenDrop().only(1));
        server.setFault("updatetracerecord", FakeFault::actThenDrop().only(1));
        // One after the other: a connection the server closes after acting takes with it any
        // other request sent on it.
        call();
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
        server.setFault("handleorder", FakeFault::actThenDrop().only(1));
        contact(Kind::Sms);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(false, 2); }));
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().sentUnanswered; }));
        Clock::advance(20);
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(newCallsHeld(), calls + 1);
        EXPECT_EQ(held(Kind::Sms), sms + 1);
        EXPECT_EQ(notesHeld(text), 1);
        EXPECT_TRUE(server.receivedRequests("handleorder").isEmpty()) << "nothing is sent again";
        EXPECT_TRUE(server.receivedRequests("updatetracerecord").isEmpty());
        Clock::advance(30 * kMinute);
    }
}

// The server holds requests and acts on them long after the app gave up on them, as a server
// that pauses does: every record is stored once, also when the app quits during the pause.
TEST_F(UploadOnce, RecordsTheServerActsOnMinutesLateAreStoredOnce) {
    const struct {
        const char* name;
        int calls;
        qint64 callsApart;
        qint64 late; // from the first call to the server's acting
        bool restart;
        Kind kind;
    } cases[] = {
        {"a call acted on 20 s late", 1, 0, 20, false, Kind::Call},
        {"a call acted on 2 min late", 1, 0, 2 * kMinute, false, Kind::Call},
        {"two calls 8 s apart acted on 2 min late", 2, 8, 2 * kMinute, false, Kind::Call},
        {"two calls, the app restarted during the pause", 2, 8, 2 * kMinute, true, Kind::Call},
        {"two SMS 8 s apart, the app restarted during the pause", 2, 8, 2 * kMinute, true, Kind::Sms},
        {"a note acted on 2 min late, the app restarted during the pause", 0, 0, 2 * kMinute, true, Kind::Note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const qsizetype before = held(c.kind, text);
        const qsizetype calls = newCallsHeld();
        const qsizetype made = isNote(c.kind) ? 1 : c.calls;
        const QString path = pathOf(c.kind);
        server.setFault(path, FakeFault::actLate());
        qint64 elapsed = 0;
        if (isNote(c.kind)) {
            writeNote(text);
            waitHeld(path, 1);
        }
        for (int i = 0; i < c.calls; ++i) {
            if (i > 0) {
                Clock::advance(double(c.callsApart));
                elapsed += c.callsApart;
            }
            contact(c.kind);
            waitHeld(path, i + 1);
        }
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        elapsed += ZRHttpClient::kDefaultTimeoutSeconds;
        ASSERT_TRUE(waitFor([&] { return queuedMarked(isNote(c.kind), made); }));
        if (c.restart)
            restart();
        Clock::advance(double(c.late - elapsed));
        server.clearFaults();
        server.releaseHeld(path);
        ASSERT_TRUE(waitFor([&] { return held(c.kind, text) == before + made; }));
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(held(c.kind, text), before + made);
        EXPECT_EQ(newCallsHeld(), calls + (c.kind == Kind::Call ? made : 0));
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        Clock::advance(30 * kMinute);
    }
}

// Every path that sends a call, an SMS or a new note keeps the upload in the ledger and marks a
// record whose upload was cancelled, went unanswered or was answered without the note's id, so
// that its next upload looks first.
TEST_F(UploadOnce, AnUploadCancelledOrUnansweredIsMarkedOnEveryPath) {
    enum class Loss { Cancelled, TimedOut, AnsweredWithoutId };
    const struct {
        const char* name;
        bool fromPage; // else from a pass of the worker
        Kind kind;
        Loss loss;
    } cases[] = {
        {"page call cancelled", true, Kind::Call, Loss::Cancelled},
        {"page call timed out", true, Kind::Call, Loss::TimedOut},
        {"page SMS timed out", true, Kind::Sms, Loss::TimedOut},
        {"page note cancelled", true, Kind::Note, Loss::Cancelled},
        {"page note timed out", true, Kind::Note, Loss::TimedOut},
        {"page note answered without its id", true, Kind::Note, Loss::AnsweredWithoutId},
        {"worker call cancelled", false, Kind::Call, Loss::Cancelled},
        {"worker call timed out", false, Kind::Call, Loss::TimedOut},
        {"worker SMS cancelled", false, Kind::Sms, Loss::Cancelled},
        {"worker note cancelled", false, Kind::Note, Loss::Cancelled},
        {"worker note timed out", false, Kind::Note, Loss::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(c.kind);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const qsizetype before = held(c.kind, text);
        if (c.loss == Loss::AnsweredWithoutId)
            server.addEndpoint(path, storedWithoutAnId, FakeServer::Access::Session);
        server.setFault(path, FakeFault::hold().only(1)); // the server acts, its answer waits
        PassEnds ends;
        if (c.fromPage) {
            make(c.kind, text);
        } else if (isNote(c.kind)) {
            ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(noteMadeNow(text)), 0);
        } else {
            ContactInfoData waiting = ContactInfoData::mergeWithUser(*UserInfo::User(), bookEntry(),
                                                                     page->customerDetailEntity());
            waiting.contacttype = c.kind == Kind::Sms ? 2 : 1;
            waiting.contacttime = waiting.time;
            ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting), 0);
        }
        if (!c.fromPage) {
            worker->setDelegate(&ends);
            worker->startUploadTimer();
        }
        waitHeld(path, 1);
        switch (c.loss) {
        case Loss::Cancelled:
            RKSHttpRequestClient::PushClient()->client()->cancelAllOperations();
            break;
        case Loss::TimedOut:
            Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
            break;
        case Loss::AnsweredWithoutId:
            server.releaseHeld(path);
            break;
        }
        server.dropHeld();
        worker->stopUploadTimer();

        std::optional<qint64> row;
        ASSERT_TRUE(waitFor([&] {
            if (isNote(c.kind)) {
                const QList<TraceDetailEntity> notes = queuedNotes();
                if (notes.size() == 1 && notes.first().sentUnanswered)
                    row = notes.first().queueRowID;
            } else if (marked(queuedCalls())) {
                row = queuedCalls().first().ID;
            }
            return row.has_value();
        })) << "the queue row is marked";
        if (c.loss == Loss::AnsweredWithoutId)
            FakeSyncEndpoints::install(server);
        std::optional<QList<UploadLedgerEntry>> entries;
        DBHelper::sharedInstance()->uploadLedger()->entriesOfRow(
            isNote(c.kind) ? UploadLedgerEntry::Kind::Note : UploadLedgerEntry::Kind::Contact, *row, nullptr,
            [&](QList<UploadLedgerEntry> read) { entries = read; });
        ASSERT_TRUE(waitFor([&] { return entries.has_value(); }));
        ASSERT_EQ(entries->size(), 1) << "the upload is in the ledger, with its queue row";
        EXPECT_TRUE(entries->first().hasUnanswered());

        // The server acted before its answer was lost: the next pass finds the copy.
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_TRUE(server.receivedRequests(path).isEmpty());
        EXPECT_EQ(held(c.kind, text), before + 1);
        Clock::advance(30 * kMinute);
    }
}

// A record made on the page does not wait while its upload is on its way: the cloud button does
// not count it and its row shows no mark. Once the upload fails it waits: the button counts it and
// its row shows the mark.
TEST_F(UploadOnce, ARecordFromThePageWaitsOnlyOnceItsUploadFailed) {
    const struct {
        const char* name;
        Kind kind;
        bool answeredWithoutId; // else the connection drops
    } cases[] = {
        {"a call, dropped", Kind::Call, false},
        {"an SMS, dropped", Kind::Sms, false},
        {"a note, dropped", Kind::Note, false},
        {"a note, answered without its id", Kind::Note, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(c.kind);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const qint64 before = waitingCount();
        if (c.answeredWithoutId)
            server.addEndpoint(path, storedWithoutAnId, FakeServer::Access::Session);
        server.setFault(path, FakeFault::hold().only(1));
        const qint64 made = Clock::currentMSecs() / 1000;
        make(c.kind, text);
        waitHeld(path, 1);
        EXPECT_EQ(waitingCount(), before) << "on its way, it does not wait";
        Clock::advance(1); // the page scrolls to the new row
        window.layoutIfNeeded();
        EXPECT_EQ(rowShowsWaiting(c.kind, made, text), false);

        if (c.answeredWithoutId)
            server.releaseHeld(path);
        else
            server.dropHeld(path);
        EXPECT_TRUE(waitFor([&] { return rowShowsWaiting(c.kind, made, text) == true; })) << "its row shows it waits";
        EXPECT_TRUE(waitFor([&] { return waitingCount() == before + 1; })) << "the cloud button counts it";
        if (c.answeredWithoutId)
            FakeSyncEndpoints::install(server);
        Clock::advance(kMinute);
    }
}

// A waiting edit of a note the server holds changes that note however often it arrives: it is
// sent again as an edit when the server's note shows other words, never settled by a look-up
// of its text, even when the ledger knows that text.
TEST_F(UploadOnce, AnUnansweredEditOfAStoredNoteIsSentAgainAsAnEdit) {
    const QString text = QStringLiteral("周末带家人试驾，倾向混动版本。");
    TraceDetailEntity edit = noteMadeNow(text);
    edit.ID = kOwnTraceId;
    edit.sentUnanswered = true;
    const std::shared_ptr<TraceDB> notes = DBHelper::sharedInstance()->traceDB();
    const qint64 row = notes->insertData(edit);
    ASSERT_GT(row, 0);
    edit.queueRowID = row;
    // Its text once went out unanswered as a new note.
    TraceDetailEntity sentAsNew = edit;
    sentAsNew.ID = -1;
    const std::shared_ptr<UploadLedger> ledger = DBHelper::sharedInstance()->uploadLedger();
    std::optional<UploadLedger::Started> started;
    const qint64 ticket = ledger->begin(LedgeredUpload::recordOf(sentAsNew), nullptr,
                                        [&](UploadLedger::Started written) { started = written; });
    ASSERT_TRUE(waitFor([&] { return started.has_value(); }));
    ledger->end(ticket, *started, UploadLedger::Answer::Unknown);
    ASSERT_TRUE(waitFor([&] { return !ledger->isOnItsWay(LedgeredUpload::recordOf(sentAsNew)); }));

    uploadTheQueues();
    EXPECT_TRUE(queuedNotes().isEmpty());
    EXPECT_EQ(server.receivedRequests("getclientinfocps").size(), 1) << "the server's note is read";
    const QList<FakeRequest> sent = server.receivedRequests("updatetracerecord");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().param("traceid"), QString::number(kOwnTraceId));
    EXPECT_EQ(notesHeld(text), 1);
}

// A waiting note whose earlier words the server confirmed with their id, its row still queued in
// its new words (the app ended before the confirmation took the row): the new words go once, as
// an edit of that note, neither settled by the confirmation of the earlier words nor sent as a
// note of their own.
TEST_F(UploadOnce, AWaitingNoteWhoseEarlierWordsWereConfirmedGoesAsAnEditOfThem) {
    const QString earlier = QStringLiteral("周末带家人试驾，倾向混动版本。"); // the server's note kOwnTraceId
    const QString edited = QStringLiteral("周末带家人试驾，改看燃油版本。");
    TraceDetailEntity note = noteMadeNow(edited);
    const qint64 row = DBHelper::sharedInstance()->traceDB()->insertData(note);
    ASSERT_GT(row, 0);
    note.queueRowID = row;
    note.content = earlier;
    const std::shared_ptr<UploadLedger> ledger = DBHelper::sharedInstance()->uploadLedger();
    std::optional<UploadLedger::Started> started;
    const qint64 ticket = ledger->begin(LedgeredUpload::recordOf(note), nullptr,
                                        [&](UploadLedger::Started written) { started = written; });
    ASSERT_TRUE(waitFor([&] { return started.has_value(); }));
    ledger->end(ticket, *started, UploadLedger::Answer::Confirmed, kOwnTraceId);
    ASSERT_TRUE(waitFor([&] { return !ledger->isOnItsWay(LedgeredUpload::recordOf(note)); }));

    uploadTheQueues();
    EXPECT_TRUE(queuedNotes().isEmpty());
    const QList<FakeRequest> sent = server.receivedRequests("updatetracerecord");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().param("traceid"), QString::number(kOwnTraceId));
    EXPECT_EQ(sent.first().param("content"), edited);
    EXPECT_EQ(notesHeld(earlier), 0);
    EXPECT_EQ(notesHeld(edited), 1);
}

// Two records whose uploads went unanswered, the older lost before the server acted, the younger
// acted on: the older never leaves its queue on the younger's copy. Where the younger's copy could
// be the older's, both go again; far enough apart, the server's clock tells the copy to the
// younger, and each is stored once, once a note confirmed with its id placed the stamps (before,
// the stamping clock may have stepped alone between them, and both go again). A call's copy is
// never an SMS's, nor an SMS's a call's.
TEST_F(UploadOnce, OfTwoUnansweredRecordsWithOnlyTheYoungerStoredNoneIsLost) {
    const struct {
        const char* name;
        qint64 apart;
        bool restart;
        Kind older;
        Kind younger; // a note comes only after a note
        qint64 serverClockMs;
        bool storedOnce;
        bool stampsPlacedFirst = false; // a note confirmed with its id before the case
    } cases[] = {
        {"calls 15 min apart, nothing placed the stamps", 15 * kMinute, false, Kind::Call, Kind::Call, 0, false},
        {"calls 5 s apart", 5, false, Kind::Call, Kind::Call, 0, false, true},
        {"calls 60 s apart, restart", 60, true, Kind::Call, Kind::Call, 0, false},
        {"calls 5 min apart, server 5 min ahead", 5 * kMinute, false, Kind::Call, Kind::Call, 5 * kMinute * 1000,
         false},
        {"calls 15 min apart", 15 * kMinute, false, Kind::Call, Kind::Call, 0, true},
        // The stamps placed before the server's clock was set back would widen every span by the
        // step; a note confirmed after it places them anew.
        {"calls 15 min apart, server 5 min behind, restart", 15 * kMinute, true, Kind::Call, Kind::Call,
         -5 * kMinute * 1000, true, true},
        {"SMS 5 s apart", 5, false, Kind::Sms, Kind::Sms, 0, false},
        {"SMS 15 min apart, restart", 15 * kMinute, true, Kind::Sms, Kind::Sms, 0, true},
        {"a call, an SMS 5 s later", 5, false, Kind::Call, Kind::Sms, 0, true},
        {"an SMS, a call 5 s later, restart", 5, true, Kind::Sms, Kind::Call, 0, true},
        {"notes 5 s apart", 5, false, Kind::Note, Kind::Note, 0, false},
        {"notes 15 min apart, restart", 15 * kMinute, true, Kind::Note, Kind::Note, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(c.serverClockMs);
        page = openPage(); // the page's answer tells the device the server's clock
        if (c.stampsPlacedFirst) {
            ASSERT_NO_FATAL_FAILURE(placeTheStamps(QStringLiteral("已确认：%1").arg(QString::fromUtf8(c.name))));
        }
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = pathOf(c.older);
        const bool note = isNote(c.older);
        const auto heldOfBoth = [&] {
            return c.older == c.younger ? held(c.older, text) : held(c.older, text) + held(c.younger, text);
        };
        const qsizetype before = heldOfBoth();
        const qsizetype olderBefore = held(c.older, text);
        server.clearReceivedRequests();
        server.setFault(path, FakeFault::dropConnection().only(1));
        make(c.older, text);
        ASSERT_TRUE(waitFor([&] { return server.receivedRequests(path).size() == 1 && queuedOfKind(note) == 1; }));
        Clock::advance(double(c.apart));
        server.setFault(path, FakeFault::actThenDrop().only(1));
        make(c.younger, text);
        ASSERT_TRUE(waitFor([&] { return heldOfBoth() == before + 1 && server.receivedRequests(path).size() == 2; }));
        ASSERT_TRUE(waitFor([&] { return queuedMarked(note, 2); }));
        if (c.restart)
            restart();
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(note), 0);
        EXPECT_GE(heldOfBoth(), before + 2) << "both are on the server";
        EXPECT_GE(held(c.older, text), olderBefore + 1) << "the older is on the server";
        if (c.storedOnce) {
            EXPECT_EQ(heldOfBoth(), before + 2) << "neither is stored twice";
        }
        Clock::advance(30 * kMinute);
    }
}

// Records of one kind a quarter of an hour apart, each acted on by the server and its answer
// lost: the server's clock, known from its answers, puts each copy where only its own record's
// could lie, so each record is stored exactly once and none is sent again.
TEST_F(UploadOnce, RecordsOfOneKindAQuarterHourApartWhoseAnswersWereLostAreEachStoredOnce) {
    const struct {
        const char* name;
        Kind kind;
        qint64 serverClockMs;
        bool restart;
    } cases[] = {
        {"calls, clocks equal", Kind::Call, 0, false},
        {"calls, server 5 min ahead", Kind::Call, 5 * kMinute * 1000, false},
        {"calls, server 5 min behind, restart", Kind::Call, -5 * kMinute * 1000, true},
        {"SMS, server 5 min ahead, restart", Kind::Sms, 5 * kMinute * 1000, true},
        {"notes, server 5 min ahead", Kind::Note, 5 * kMinute * 1000, false},
        {"notes, server 5 min behind, restart", Kind::Note, -5 * kMinute * 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(c.serverClockMs);
        page = openPage(); // the page's answer tells the device the server's clock
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = pathOf(c.kind);
        const bool note = isNote(c.kind);
        QList<qint64> made;
        for (int i = 0; i < 2; ++i) {
            if (i > 0)
                Clock::advance(double(15 * kMinute));
            made.append(Clock::currentMSecs() / 1000);
            server.setFault(path, FakeFault::actThenDrop().only(1));
            make(c.kind, text);
            ASSERT_TRUE(waitFor([&] { return copiesOf(made.last(), note, text) == 1 && queuedOfKind(note) == i + 1; }));
        }
        ASSERT_TRUE(waitFor([&] { return queuedMarked(note, 2); }));
        int ledgered = 0;
        for (const UploadLedgerEntry& entry : DBHelper::sharedInstance()->uploadLedger()->all()) {
            if (!made.contains(entry.time) || entry.cid != kCustomer)
                continue;
            ++ledgered;
            for (const UploadLedgerSend& send : entry.sends) {
                ASSERT_TRUE(send.offsetLowMs && send.offsetHighMs) << "each upload knew the server's clock";
                EXPECT_LE(*send.offsetLowMs, c.serverClockMs);
                EXPECT_GE(*send.offsetHighMs, c.serverClockMs);
                EXPECT_LE(*send.offsetHighMs - *send.offsetLowMs, 2000);
            }
        }
        EXPECT_EQ(ledgered, 2);
        if (c.restart)
            restart();
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(note), 0);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        for (const qint64 record : made)
            EXPECT_EQ(copiesOf(record, note, text), 1) << "the record made at " << record << " is stored once";
        Clock::advance(30 * kMinute);
    }
}

// A record confirmed, then one of its kind whose answer was lost minutes later: each is stored
// once, the later one found on the server and never sent again, also when the next pass comes
// only after more than a week: what the look-up needs is kept while the record waits.
TEST_F(UploadOnce, AConfirmedRecordNeverTakesTheCopyOfAnUnansweredOneMinutesLater) {
    const struct {
        const char* name;
        qint64 apart;
        int confirmedBefore;
        Kind kind;
        qint64 passAfter; // from the lost answer to the next pass, besides the late span
    } cases[] = {
        {"calls 11 min apart", 11 * kMinute, 1, Kind::Call, 0},
        {"calls 15 min apart", 15 * kMinute, 1, Kind::Call, 0},
        {"calls 20 min apart", 20 * kMinute, 1, Kind::Call, 0},
        {"three confirmed calls a minute apart before it", kMinute, 3, Kind::Call, 0},
        {"calls 11 min apart, the next pass 8 days later", 11 * kMinute, 1, Kind::Call, 8 * kDay},
        {"SMS 11 min apart", 11 * kMinute, 1, Kind::Sms, 0},
        {"SMS 11 min apart, the next pass 8 days later", 11 * kMinute, 1, Kind::Sms, 8 * kDay},
        {"notes 11 min apart", 11 * kMinute, 1, Kind::Note, 0},
        {"notes 11 min apart, the next pass 8 days later", 11 * kMinute, 1, Kind::Note, 8 * kDay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = pathOf(c.kind);
        const qsizetype before = held(c.kind, text);
        for (int i = 0; i < c.confirmedBefore; ++i) {
            if (isNote(c.kind)) {
                writeNote(text);
                ASSERT_TRUE(waitFor([&] { return held(c.kind, text) == before + i + 1 && queuedNotes().isEmpty(); }));
            } else {
                contact(c.kind, true);
            }
            Clock::advance(double(c.apart));
        }
        server.setFault(path, FakeFault::actThenDrop().only(1));
        make(c.kind, text);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(isNote(c.kind), 1); }));
        Clock::advance(double(c.passAfter));
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(held(c.kind, text), before + c.confirmedBefore + 1);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        Clock::advance(30 * kMinute);
    }
}

// An upload a look-up showed to have left nothing counts no more: the record goes again, and a
// later record of its kind whose answer was lost is found on the server, not sent twice. Where the
// device knows nothing of the server's clock a copy may lie anywhere: nothing is shown, and the
// later record goes again too, stored twice rather than lost.
TEST_F(UploadOnce, AnUploadShownToHaveLeftNothingTakesNoLaterCopy) {
    const struct {
        const char* name;
        bool serverSendsDate;
    } cases[] = {
        {"the server's clock known", true},
        {"no Date on the server's answers", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.withData([&c](FakeData& data) { data.sendsDate = c.serverSendsDate; });
        if (!c.serverSendsDate)
            ServerClock::reset();
        const qsizetype before = newCallsHeld();
        server.setFault("handleorder", FakeFault::dropConnection().only(1));
        call();
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
        uploadTheQueues();
        ASSERT_TRUE(queuedCalls().isEmpty());
        ASSERT_EQ(newCallsHeld(), before + 1);
        Clock::advance(2 * kMinute);
        server.setFault("handleorder", FakeFault::actThenDrop().only(1));
        call();
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_EQ(newCallsHeld(), before + (c.serverSendsDate ? 2 : 3));
        EXPECT_EQ(server.receivedRequests("handleorder").isEmpty(), c.serverSendsDate)
            << "the later call is found, not sent again, only where the server's clock is known";
        Clock::advance(60 * kMinute);
    }
    server.withData([](FakeData& data) { data.sendsDate = true; });
}

// The server's clock set on or back while an upload waited unacted, then acted on minutes late;
// a neighbour of its kind made meanwhile never reached the server. The copy lies where only the
// neighbour's could by the clock known when each went out: the neighbour is never settled on it.
TEST_F(UploadOnce, AStepOfTheServersClockBeforeALateActionLosesNothing) {
    const struct {
        const char* name;
        qint64 stepMs;
        qint64 actedAfter;     // the first call acted on this long after it was made
        qint64 neighbourAfter; // the dropped call made this long after the first (before it, when negative)
        bool note;
    } cases[] = {
        {"+10 min, acted on 5 min late, neighbour 11 min later", 10 * kMinute * 1000, 5 * kMinute, 11 * kMinute,
         false},
        {"+5 min, acted on 8 min late, neighbour 11 min later", 5 * kMinute * 1000, 8 * kMinute, 11 * kMinute, false},
        {"-10 min, acted on 5 min late, neighbour 11 min before", -10 * kMinute * 1000, 5 * kMinute, -11 * kMinute,
         false},
        {"-5 min, acted on 8 min late, neighbour 6 min before", -5 * kMinute * 1000, 8 * kMinute, -6 * kMinute, false},
        {"notes, +10 min, acted on 5 min late, neighbour 11 min later", 10 * kMinute * 1000, 5 * kMinute,
         11 * kMinute, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(0);
        page = openPage(); // the device knows the server's clock
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        const auto make = [&] { c.note ? writeNote(text) : call(); };
        const auto makeNeighbour = [&] {
            server.clearReceivedRequests();
            server.setFault(path, FakeFault::dropConnection().only(1));
            const qint64 made = Clock::currentMSecs() / 1000;
            make();
            EXPECT_TRUE(waitFor([&] { return server.receivedRequests(path).size() == 1; }));
            return made;
        };
        server.clearReceivedRequests();
        qint64 neighbour = 0;
        if (c.neighbourAfter < 0) {
            neighbour = makeNeighbour();
            Clock::advance(double(-c.neighbourAfter));
        }
        const qint64 first = Clock::currentMSecs() / 1000;
        server.setFault(path, FakeFault::actLate().only(1));
        make();
        waitHeld(path, 1);
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        setServerClock(c.stepMs);
        Clock::advance(double(c.actedAfter - ZRHttpClient::kDefaultTimeoutSeconds));
        server.releaseHeld(path);
        ASSERT_TRUE(waitFor([&] { return copiesOf(first, c.note, text) == 1; }));
        if (c.neighbourAfter > 0) {
            Clock::advance(double(c.neighbourAfter - c.actedAfter));
            neighbour = makeNeighbour();
        }
        ASSERT_TRUE(waitFor([&] { return queuedMarked(c.note, 2); }));
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(c.note), 0);
        EXPECT_GE(copiesOf(first, c.note, text), 1);
        EXPECT_EQ(copiesOf(neighbour, c.note, text), 1) << "the neighbour is on the server";
        setServerClock(0);
        Clock::advance(60 * kMinute);
    }
}

// A server whose clock is far off the device's, told honestly by its Date: a record whose answer
// was lost after the server acted is found where that clock put it, and stored once.
TEST_F(UploadOnce, AFarOffServerClockKnownFromItsDateStoresEachRecordOnce) {
    const struct {
        const char* name;
        qint64 serverClockMs;
        bool note;
    } cases[] = {
        {"calls, 30 min ahead", 30 * kMinute * 1000, false},  {"calls, 30 min behind", -30 * kMinute * 1000, false},
        {"calls, 2 h ahead", 2 * 3600 * 1000, false},         {"notes, 21 min ahead", 21 * kMinute * 1000, true},
        {"notes, 2 h behind", -2 * 3600 * 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(c.serverClockMs);
        page = openPage(); // the page's answer tells the device the server's clock
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        const qint64 made = Clock::currentMSecs() / 1000;
        server.setFault(path, FakeFault::actThenDrop().only(1));
        c.note ? writeNote(text) : call();
        ASSERT_TRUE(waitFor([&] { return queuedMarked(c.note, 1) && copiesOf(made, c.note, text) == 1; }));
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(c.note), 0);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        EXPECT_EQ(copiesOf(made, c.note, text), 1);
        setServerClock(0);
        Clock::advance(60 * kMinute);
    }
}

// Records of one kind made minutes apart, each acted on with its answer lost, form a chain in
// which every upload's span overlaps the next: weighed whole, each is found and stored once.
TEST_F(UploadOnce, AChainOfRecordsWhoseAnswersWereLostStoresEachOnce) {
    const struct {
        const char* name;
        int records;
        qint64 apart;
        bool note;
    } cases[] = {
        {"6 calls 9 min apart", 6, 9 * kMinute, false},
        {"10 calls 5 min apart", 10, 5 * kMinute, false},
        {"50 calls 1 min apart", 50, kMinute, false},
        {"6 notes 9 min apart", 6, 9 * kMinute, true},
        {"50 notes 1 min apart", 50, kMinute, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        QList<qint64> made;
        for (int i = 0; i < c.records; ++i) {
            if (i > 0)
                Clock::advance(double(c.apart));
            made.append(Clock::currentMSecs() / 1000);
            server.setFault(path, FakeFault::actThenDrop().only(1));
            c.note ? writeNote(text) : call();
            ASSERT_TRUE(waitFor([&] { return copiesOf(made.last(), c.note, text) == 1 && queuedOfKind(c.note) == i + 1; }));
        }
        ASSERT_TRUE(waitFor([&] { return queuedMarked(c.note, c.records); }));
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(c.note), 0);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        for (const qint64 record : made)
            EXPECT_EQ(copiesOf(record, c.note, text), 1) << "the record made at " << record << " is stored once";
        Clock::advance(60 * kMinute);
    }
}

// A note edited while its upload went unanswered ends as one note in its new words: an edit of
// the copy when the server had acted, a new note when it had not. An edit of the copy that is
// itself lost goes again as an edit: the copy of its earlier words is never taken for its own.
TEST_F(UploadOnce, ANoteEditedWhileItsUploadWentUnansweredEndsAsOneNote) {
    const struct {
        const char* name;
        FakeFault loss;
        bool restart;
        bool editLost; // the edits of the copy a pass sends are lost before the server acts
    } cases[] = {
        {"acted on, answer lost", FakeFault::actThenDrop().only(1), false, false},
        {"acted on, answer lost, restart", FakeFault::actThenDrop().only(1), true, false},
        {"acted on, answer lost, its edit lost too", FakeFault::actThenDrop().only(1), false, true},
        {"acted on, answer lost, its edit lost too, restart", FakeFault::actThenDrop().only(1), true, true},
        {"lost before the server acted", FakeFault::dropConnection().only(1), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = QStringLiteral("初稿：%1").arg(QString::fromUtf8(c.name));
        const QString edited = QStringLiteral("改稿：%1").arg(QString::fromUtf8(c.name));
        server.setFault("updatetracerecord", c.loss);
        writeNote(first);
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().sentUnanswered; }));
        const TraceDetailEntity waiting = queuedNotes().first();
        page->editNoteWithID(-1, 2, 1, edited, waiting);
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().content == edited; }));
        if (c.editLost) {
            server.setFault("updatetracerecord", FakeFault::dropConnection());
            uploadTheQueues();
            ASSERT_EQ(queuedNotes().size(), 1) << "the edit waits";
            server.clearFaults();
        }
        if (c.restart)
            restart();
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(notesHeld(first), 0) << "the first words are gone";
        EXPECT_EQ(notesHeld(edited), 1);
        Clock::advance(30 * kMinute);
    }
}

// The page's row of the note of `text` made at `made`, once the server's id is known.
std::shared_ptr<TraceDetailEntity> storedRow(CustomerDetail* page, qint64 made, const QString& text) {
    for (const DetailRecord& record : page->cells()) {
        if (const auto note = record.as<TraceDetailEntity>();
            note && note->time == made && note->content == text && note->ID >= 1)
            return note;
    }
    return nullptr;
}

// A note the server confirmed is edited on its page into the words of a note still waiting, or
// away from words a waiting note shares: the waiting note ends on the server once, the edited
// note once in its new words, whether the waiting note was never acted on or acted on with its
// answer lost, and whether the edit's own answer came.
TEST_F(UploadOnce, ANoteEditedIntoOrAwayFromAWaitingNotesWordsLeavesEachOnce) {
    enum class Waiting { NeverActedOn, AnswerLost };
    const struct {
        const char* name;
        Waiting waiting;
        bool editAnswerLost;
        bool sharesOldWords; // the waiting note has the edited note's words before the edit
        bool restart;
    } cases[] = {
        {"never acted on, edit answered", Waiting::NeverActedOn, false, false, false},
        {"never acted on, edit answered, restart", Waiting::NeverActedOn, false, false, true},
        {"never acted on, edit's answer lost", Waiting::NeverActedOn, true, false, false},
        {"answer lost, edit answered", Waiting::AnswerLost, false, false, false},
        {"answer lost, edit's answer lost, restart", Waiting::AnswerLost, true, false, true},
        {"old words shared, answer lost, edit answered", Waiting::AnswerLost, false, true, false},
        {"old words shared, answer lost, edit's answer lost", Waiting::AnswerLost, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString waitingWords = QStringLiteral("模板：%1").arg(QString::fromUtf8(c.name));
        const QString fresh = QStringLiteral("改稿：%1").arg(QString::fromUtf8(c.name));
        const QString before = c.sharesOldWords ? waitingWords : QStringLiteral("初稿：%1").arg(QString::fromUtf8(c.name));
        const QString after = c.sharesOldWords ? fresh : waitingWords;
        server.setFault("updatetracerecord", c.waiting == Waiting::NeverActedOn ? FakeFault::dropConnection().only(1)
                                                                               : FakeFault::actThenDrop().only(1));
        const qint64 waitingMade = Clock::currentMSecs() / 1000;
        writeNote(waitingWords);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); }));
        Clock::advance(3 * kMinute);
        const qint64 editedMade = Clock::currentMSecs() / 1000;
        writeNote(before);
        std::shared_ptr<TraceDetailEntity> row;
        ASSERT_TRUE(waitFor([&] { return (row = storedRow(page, editedMade, before)) && queuedNotes().size() == 1; }));
        if (c.editAnswerLost)
            server.setFault("updatetracerecord", FakeFault::actThenDrop().only(1));
        page->editNoteWithID(row->ID, 2, 1, after, *row);
        ASSERT_TRUE(waitFor([&] { return copiesOf(editedMade, true, after) == 1; })) << "the server made the edit";
        const UploadLedgerEntry edit = LedgeredUpload::recordOf(noteMadeNow(after));
        ASSERT_TRUE(waitFor([&] { return !DBHelper::sharedInstance()->uploadLedger()->isOnItsWay(edit); }));
        if (c.restart)
            restart();
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(copiesOf(waitingMade, true, waitingWords), 1) << "the waiting note is on the server once";
        EXPECT_EQ(notesHeld(waitingWords), c.sharesOldWords ? 1 : 2);
        EXPECT_EQ(copiesOf(editedMade, true, after), 1) << "the edited note shows its new words";
        EXPECT_EQ(notesHeld(before), c.sharesOldWords ? 1 : 0) << "the old words are the waiting note's alone";
        server.clearFaults();
        Clock::advance(30 * kMinute);
    }
}

// A page's edit of a stored note is in the upload ledger before its request goes out: while the
// user's database is busy, a request sent after the edit is answered and the server has not
// seen the edit; once the database is free, the edit goes, and the ledger holds it answered.
TEST_F(UploadOnce, APageEditIsInTheLedgerBeforeItsRequestGoesOut) {
    const QString text = QStringLiteral("初稿：试驾安排");
    const QString edited = QStringLiteral("改稿：试驾安排");
    const qint64 made = Clock::currentMSecs() / 1000;
    writeNote(text);
    std::shared_ptr<TraceDetailEntity> row;
    ASSERT_TRUE(waitFor([&] { return (row = storedRow(page, made, text)) && queuedNotes().isEmpty(); }));
    const qint64 id = row->ID;
    server.clearReceivedRequests();
    QueueHold busy(DBHelper::sharedInstance()->database());
    ASSERT_TRUE(busy.waitUntilHeld());
    page->editNoteWithID(id, 2, 1, edited, *row);
    bool read = false;
    RKSHttpRequestCustomer::getDetailWithSidAndCode(
        kMe, kCustomer, [&](const CustomerDetailEntity&) { read = true; },
        [&](const QString&, qint64, RKSHttpRequestErrorType) { read = true; });
    ASSERT_TRUE(waitFor([&] { return read; }));
    EXPECT_TRUE(server.receivedRequests("updatetracerecord").isEmpty()) << "the edit waits for its ledger entry";
    busy.release();
    ASSERT_TRUE(waitFor([&] { return notesHeld(edited) == 1; }));
    const UploadLedgerEntry like = LedgeredUpload::recordOf(noteMadeNow(edited));
    ASSERT_TRUE(waitFor([&] { return !DBHelper::sharedInstance()->uploadLedger()->isOnItsWay(like); }));
    const QList<UploadLedgerEntry> entries = DBHelper::sharedInstance()->uploadLedger()->all();
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const UploadLedgerEntry& kept) { return kept.editOf == id; });
    ASSERT_NE(entry, entries.cend()) << "the edit is in the ledger";
    EXPECT_EQ(entry->content, edited);
    ASSERT_EQ(entry->sends.size(), 1);
    EXPECT_EQ(entry->sends.first().outcome, UploadLedgerSend::Outcome::Confirmed);
}

// A salesperson's note whose answer comes after they signed out and a colleague signed in
// settles their own queue: the colleague's waiting notes, whatever their rows, stay.
TEST_F(UploadOnce, ALateAnswerSettlesOnlyTheQueueOfItsSalesperson) {
    server.setFault("updatetracerecord", FakeFault::hold().only(1));
    writeNote(QStringLiteral("离开前的跟进"));
    waitHeld("updatetracerecord", 1);
    DBHelper::sharedInstance()->Close();
    const QString colleague = QDir(Paths::home()).filePath(QStringLiteral("13700000000"));
    QDir().mkpath(colleague);
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(colleague));
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(noteMadeNow(QStringLiteral("同事的跟进%1").arg(i))),
                  0);
    server.releaseHeld("updatetracerecord");
    ASSERT_TRUE(waitFor([&] { return notesHeld(QStringLiteral("离开前的跟进")) == 1; }));
    settle();
    EXPECT_EQ(queuedNotes().size(), 3) << "none of the colleague's notes is taken for it";
    DBHelper::sharedInstance()->Close();
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(QDir(Paths::home()).filePath(FakeData::kDemoPhone)));
}

// A call waiting for its look-up whose customer is then forwarded to a colleague settles: the
// server gives no timeline, so the call goes, and its refusal takes it out of the queue.
TEST_F(UploadOnce, ACallToACustomerForwardedMeanwhileDoesNotWaitForever) {
    server.setFault("handleorder", FakeFault::actThenDrop().only(1));
    call();
    ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
    server.withData([](FakeData& data) { data.customerById(kCustomer)->salesId = kColleague; });
    uploadTheQueues();
    EXPECT_TRUE(queuedCalls().isEmpty());
    std::optional<qint64> waiting;
    worker->getAsynQueueCount(&observer, [&](qint64 count) { waiting = count; });
    ASSERT_TRUE(waitFor([&] { return waiting.has_value(); }));
    EXPECT_EQ(*waiting, 0);
}

// While a call waits for its look-up, the customer's page shows it once, with its mark: the
// server's copy that may be its own is not shown beside it.
TEST_F(UploadOnce, ACallWaitingForItsLookUpShowsOnceOnItsPage) {
    server.setFault("handleorder", FakeFault::actThenDrop().only(1));
    call();
    ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
    ASSERT_EQ(newCallsHeld(), 1);
    Clock::advance(20);
    page = openPage();
    const qint64 made = queuedCalls().first().time;
    int fromServer = 0;
    int queued = 0;
    for (const DetailRecord& record : page->customerDetailEntity().mergedDetails) {
        if (const auto contact = record.as<ContactDetailEntity>())
            fromServer += contact->type == 1 && std::abs(contact->time - made) <= 60 ? 1 : 0;
        if (const auto waiting = record.as<ContactInfoData>())
            queued += waiting->sentUnanswered && waiting->time == made ? 1 : 0;
    }
    EXPECT_EQ(queued, 1) << "shown as waiting, with its mark";
    EXPECT_EQ(fromServer, 0) << "its copy is not shown beside it";
}

// However far the server's clock is known to be off the device's, a record waiting for its
// look-up shows once on its page: the copy its lost answer left lies that far from its time, and
// is not shown beside it.
TEST_F(UploadOnce, ARecordWaitingForItsLookUpShowsOnceHoweverFarTheServersClockIs) {
    const QString text = QStringLiteral("等回复");
    const struct {
        const char* name;
        Kind kind;
        qint64 offsetMs;
    } cases[] = {
        {"a call, the server's clock on time", Kind::Call, 0},
        {"a call, the server's clock 20 min ahead", Kind::Call, 20 * 60 * 1000},
        {"a call, the server's clock 25 min behind", Kind::Call, -25 * 60 * 1000},
        {"a note, the server's clock 20 min ahead", Kind::Note, 20 * 60 * 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(c.offsetMs);
        page = openPage(); // the page's read tells the server's clock
        server.setFault(pathOf(c.kind), FakeFault::actThenDrop().only(1));
        make(c.kind, text);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(isNote(c.kind), 1); }));
        Clock::advance(20);
        page = openPage();
        const qint64 made = isNote(c.kind) ? queuedNotes().first().time : queuedCalls().first().time;
        const qint64 copyAt = made + c.offsetMs / 1000;
        int fromServer = 0;
        int queued = 0;
        for (const DetailRecord& record : page->customerDetailEntity().mergedDetails) {
            const auto contact = record.as<ContactDetailEntity>();
            const auto note = record.as<TraceDetailEntity>();
            const auto waiting = record.as<ContactInfoData>();
            if (isNote(c.kind) && note && note->content == text && note->ID >= 1)
                fromServer += std::abs(note->time - copyAt) <= 60 ? 1 : 0;
            if (isNote(c.kind) && note && note->content == text && note->ID < 1)
                queued += note->sentUnanswered && note->time == made ? 1 : 0;
            if (!isNote(c.kind) && contact)
                fromServer += contact->type == 1 && std::abs(contact->time - copyAt) <= 60 ? 1 : 0;
            if (!isNote(c.kind) && waiting)
                queued += waiting->sentUnanswered && waiting->time == made ? 1 : 0;
        }
        EXPECT_EQ(queued, 1) << "shown as waiting, with its mark";
        EXPECT_EQ(fromServer, 0) << "its copy is not shown beside it";
        uploadTheQueues();
        ASSERT_TRUE(queuedCalls().isEmpty() && queuedNotes().isEmpty());
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(3600);
    }
    setServerClock(0);
}

// Two notes of the same words waiting side by side, one or neither acted on: the page shows both,
// made a minute apart or in the same second, and no copy of their words beside them.
TEST_F(UploadOnce, TwoWaitingNotesOfTheSameWordsShowAsTwo) {
    const struct {
        const char* name;
        qint64 apart; // seconds between them
        bool firstActedOn;
    } cases[] = {
        {"a minute apart", 60, false},
        {"in the same second", 0, false},
        {"a minute apart, the first acted on", 60, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("再约试驾 %1").arg(++round);
        page = openPage();
        server.setFault("updatetracerecord",
                        c.firstActedOn ? FakeFault::actThenDrop().only(1) : FakeFault::dropConnection().only(1));
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); }));
        Clock::advance(double(c.apart));
        server.setFault("updatetracerecord", FakeFault::dropConnection().only(1));
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 2); }));
        page = openPage();
        int shown = 0;
        for (const DetailRecord& record : page->customerDetailEntity().mergedDetails) {
            if (const auto note = record.as<TraceDetailEntity>(); note && note->content == text)
                ++shown;
        }
        EXPECT_EQ(shown, 2);
        uploadTheQueues();
        // Two uploads of the words, one copy: which left it cannot be told, so both go again.
        EXPECT_GE(notesHeld(text), 2) << "none is lost";
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(3600);
    }
}

} // namespace
