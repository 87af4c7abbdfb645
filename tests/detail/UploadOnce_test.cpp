#include "data/sync/LedgeredUpload.h"
#include "detail/UploadOnceFixture.h"

#include <functional>
#include <memory>

// Calls and notes made on the customer page whose uploads go astray: lost before or after the
// server acted, acted on minutes late, under a server clock that is not the device's, across a
// restart. Each row counts the records the salesperson made, those the server holds and those
// still queued: none is lost, and where the server's copy can be told none is stored twice.

namespace {

constexpr qint64 kMinute = 60;

using UploadOnce = UploadOnceFixture;

// A call lost before the server acted, then a redial that the server confirmed: the lost call
// is sent again, whatever came between.
TEST_F(UploadOnce, ACallLostBeforeTheServerActedIsSentAgainBesideARedial) {
    const struct {
        const char* name;
        qint64 redialAfter;
        bool restart;
        int otherConfirmed;       // confirmed calls to another customer before the pass
        bool passDuringRedial;    // a pass runs while the redial's answer is on its way
        qint64 serverClockMs;     // the server's clock off the device's
    } cases[] = {
        {"redial 1 s later, restart", 1, true, 0, false, 0},
        {"redial 5 s later, restart", 5, true, 0, false, 0},
        {"redial 16 s later, restart", 16, true, 0, false, 0},
        {"65 other confirmed calls, no restart", 5, false, 65, false, 0},
        {"a pass while the redial's answer is on its way", 11 * kMinute, false, 0, true, 0},
        {"server clock 2 s behind", 5, true, 0, false, -2000},
        {"server clock 10 s behind", 5, true, 0, false, -10000},
    };
    const qint64 otherCustomer = server.withData([](FakeData& data) {
        return std::find_if(data.customers.begin(), data.customers.end(),
                            [](const FakeCustomer& customer) { return customer.id != kCustomer; })
            ->id;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = newCallsHeld();
        setServerClock(c.serverClockMs);
        server.setFault("handleorder", FakeFault::dropConnection().only(1));
        call();
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
        Clock::advance(double(c.redialAfter));
        if (c.passDuringRedial) {
            server.setFault("handleorder", FakeFault::hold().only(1));
            call();
            waitHeld("handleorder", 1);
            server.clearReceivedRequests();
            uploadTheQueues(false);
            EXPECT_EQ(queuedCalls().size(), 2) << "the lost call waits while a call of its kind is on its way";
            EXPECT_TRUE(server.receivedRequests("getclientinfocps").isEmpty());
            const int confirmed = callsConfirmed;
            server.releaseHeld("handleorder");
            ASSERT_TRUE(waitFor([&] { return callsConfirmed > confirmed; }));
        } else {
            call(true);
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
        EXPECT_EQ(newCallsHeld(), before + 2) << "both calls are on the server";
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
// the look-up finds the copy, and nothing is sent twice.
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
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        server.setFault("handleorder", FakeFault::actThenDrop().only(1));
        server.setFault("updatetracerecord", FakeFault::actThenDrop().only(1));
        // One after the other: a connection the server closes after acting takes with it any
        // other request sent on it.
        call();
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().sentUnanswered; }));
        Clock::advance(20);
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(newCallsHeld(), calls + 1);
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
        bool note;
    } cases[] = {
        {"a call acted on 20 s late", 1, 0, 20, false, false},
        {"a call acted on 2 min late", 1, 0, 2 * kMinute, false, false},
        {"two calls 8 s apart acted on 2 min late", 2, 8, 2 * kMinute, false, false},
        {"two calls, the app restarted during the pause", 2, 8, 2 * kMinute, true, false},
        {"a note acted on 2 min late, the app restarted during the pause", 0, 0, 2 * kMinute, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype calls = newCallsHeld();
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        server.setFault(path, FakeFault::actLate());
        qint64 elapsed = 0;
        if (c.note) {
            writeNote(text);
            waitHeld(path, 1);
        }
        for (int i = 0; i < c.calls; ++i) {
            if (i > 0) {
                Clock::advance(double(c.callsApart));
                elapsed += c.callsApart;
            }
            call();
            waitHeld(path, i + 1);
        }
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        elapsed += ZRHttpClient::kDefaultTimeoutSeconds;
        ASSERT_TRUE(waitFor([&] { return queuedMarked(c.note, c.note ? 1 : c.calls); }));
        if (c.restart)
            restart();
        Clock::advance(double(c.late - elapsed));
        server.clearFaults();
        server.releaseHeld(path);
        ASSERT_TRUE(waitFor([&] { return c.note ? notesHeld(text) == 1 : newCallsHeld() == calls + c.calls; }));
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(newCallsHeld(), calls + c.calls);
        if (c.note)
            EXPECT_EQ(notesHeld(text), 1);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        Clock::advance(30 * kMinute);
    }
}

// Every path that sends a call or a new note keeps the upload in the ledger and marks a record
// whose upload was cancelled or went unanswered, so that its next upload looks first.
TEST_F(UploadOnce, AnUploadCancelledOrUnansweredIsMarkedOnEveryPath) {
    enum class Path { PageCall, PageNote, WorkerCall, WorkerNote };
    const struct {
        const char* name;
        Path path;
        bool cancelled; // else timed out
    } cases[] = {
        {"page call cancelled", Path::PageCall, true},     {"page call timed out", Path::PageCall, false},
        {"page note cancelled", Path::PageNote, true},     {"page note timed out", Path::PageNote, false},
        {"worker call cancelled", Path::WorkerCall, true}, {"worker call timed out", Path::WorkerCall, false},
        {"worker note cancelled", Path::WorkerNote, true}, {"worker note timed out", Path::WorkerNote, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isNote = c.path == Path::PageNote || c.path == Path::WorkerNote;
        const QString path = isNote ? "updatetracerecord" : "handleorder";
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const qsizetype calls = newCallsHeld();
        server.setFault(path, FakeFault::hold().only(1)); // the server acts, its answer waits
        PassEnds ends;
        switch (c.path) {
        case Path::PageCall:
            call();
            break;
        case Path::PageNote:
            writeNote(text);
            break;
        case Path::WorkerCall: {
            ContactInfoData waiting = ContactInfoData::mergeWithUser(*UserInfo::User(), bookEntry(),
                                                                     page->customerDetailEntity());
            waiting.contacttype = 1;
            waiting.contacttime = waiting.time;
            ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting), 0);
            break;
        }
        case Path::WorkerNote:
            ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(noteMadeNow(text)), 0);
            break;
        }
        if (c.path == Path::WorkerCall || c.path == Path::WorkerNote) {
            worker->setDelegate(&ends);
            worker->startUploadTimer();
        }
        waitHeld(path, 1);
        if (c.cancelled)
            RKSHttpRequestClient::PushClient()->client()->cancelAllOperations();
        else
            Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        server.dropHeld();
        worker->stopUploadTimer();

        std::optional<qint64> row;
        ASSERT_TRUE(waitFor([&] {
            if (isNote) {
                const QList<TraceDetailEntity> notes = queuedNotes();
                if (notes.size() == 1 && notes.first().sentUnanswered)
                    row = notes.first().queueRowID;
            } else if (marked(queuedCalls())) {
                row = queuedCalls().first().ID;
            }
            return row.has_value();
        })) << "the queue row is marked";
        std::optional<QList<UploadLedgerEntry>> entries;
        DBHelper::sharedInstance()->uploadLedger()->entriesOfRow(
            isNote ? UploadLedgerEntry::Kind::Note : UploadLedgerEntry::Kind::Contact, *row, nullptr,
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
        EXPECT_EQ(isNote ? notesHeld(text) : newCallsHeld() - calls, 1);
        Clock::advance(30 * kMinute);
    }
}

// A waiting edit of a note the server holds changes that note however often it arrives: it is
// sent again as an edit, never settled by a look-up, even when the ledger knows its text.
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
    const std::shared_ptr<UploadLedger> ledger = DBHelper::sharedInstance()->uploadLedger();
    std::optional<UploadLedger::Started> started;
    const qint64 ticket = ledger->begin(LedgeredUpload::recordOf(edit), nullptr,
                                        [&](UploadLedger::Started written) { started = written; });
    ASSERT_TRUE(waitFor([&] { return started.has_value(); }));
    ledger->end(ticket, *started, UploadLedger::Answer::Unknown);
    ASSERT_TRUE(waitFor([&] { return !ledger->isOnItsWay(LedgeredUpload::recordOf(edit)); }));

    uploadTheQueues();
    EXPECT_TRUE(queuedNotes().isEmpty());
    EXPECT_TRUE(server.receivedRequests("getclientinfocps").isEmpty()) << "no look-up";
    const QList<FakeRequest> sent = server.receivedRequests("updatetracerecord");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().param("traceid"), QString::number(kOwnTraceId));
    EXPECT_EQ(notesHeld(text), 1);
}

// Two records of one kind whose uploads went unanswered, the older lost before the server acted,
// the younger acted on: the older never leaves its queue on the younger's copy. Where the
// younger's copy could be the older's, both go again; far enough apart, the server's clock tells
// the copy to the younger, and each is stored once.
TEST_F(UploadOnce, OfTwoUnansweredRecordsWithOnlyTheYoungerStoredNoneIsLost) {
    const struct {
        const char* name;
        qint64 apart;
        bool restart;
        bool note;
        qint64 serverClockMs;
        bool storedOnce;
    } cases[] = {
        {"calls 5 s apart", 5, false, false, 0, false},
        {"calls 60 s apart, restart", 60, true, false, 0, false},
        {"calls 5 min apart, server 5 min ahead", 5 * kMinute, false, false, 5 * kMinute * 1000, false},
        {"calls 15 min apart", 15 * kMinute, false, false, 0, true},
        {"calls 15 min apart, server 5 min behind, restart", 15 * kMinute, true, false, -5 * kMinute * 1000, true},
        {"notes 5 s apart", 5, false, true, 0, false},
        {"notes 15 min apart, restart", 15 * kMinute, true, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(c.serverClockMs);
        page = openPage(); // the page's answer tells the device the server's clock
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        const auto held = [&] { return c.note ? notesHeld(text) : newCallsHeld(); };
        const qsizetype before = held();
        const auto make = [&] { c.note ? writeNote(text) : call(); };
        server.clearReceivedRequests();
        server.setFault(path, FakeFault::dropConnection().only(1));
        make();
        ASSERT_TRUE(waitFor([&] { return server.receivedRequests(path).size() == 1 && queuedOfKind(c.note) == 1; }));
        Clock::advance(double(c.apart));
        server.setFault(path, FakeFault::actThenDrop().only(1));
        make();
        ASSERT_TRUE(waitFor([&] { return held() == before + 1 && server.receivedRequests(path).size() == 2; }));
        ASSERT_TRUE(waitFor([&] { return queuedMarked(c.note, 2); }));
        if (c.restart)
            restart();
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(c.note), 0);
        EXPECT_GE(held(), before + 2) << "both are on the server";
        if (c.storedOnce) {
            EXPECT_EQ(held(), before + 2) << "neither is stored twice";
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
        bool note;
        qint64 serverClockMs;
        bool restart;
    } cases[] = {
        {"calls, clocks equal", false, 0, false},
        {"calls, server 5 min ahead", false, 5 * kMinute * 1000, false},
        {"calls, server 5 min behind, restart", false, -5 * kMinute * 1000, true},
        {"notes, server 5 min ahead", true, 5 * kMinute * 1000, false},
        {"notes, server 5 min behind, restart", true, -5 * kMinute * 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(c.serverClockMs);
        page = openPage(); // the page's answer tells the device the server's clock
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        QList<qint64> made;
        for (int i = 0; i < 2; ++i) {
            if (i > 0)
                Clock::advance(double(15 * kMinute));
            made.append(Clock::currentMSecs() / 1000);
            server.setFault(path, FakeFault::actThenDrop().only(1));
            c.note ? writeNote(text) : call();
            ASSERT_TRUE(waitFor([&] { return copiesOf(made.last(), c.note, text) == 1 && queuedOfKind(c.note) == i + 1; }));
        }
        ASSERT_TRUE(waitFor([&] { return queuedMarked(c.note, 2); }));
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
        EXPECT_EQ(queuedOfKind(c.note), 0);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        for (const qint64 record : made)
            EXPECT_EQ(copiesOf(record, c.note, text), 1) << "the record made at " << record << " is stored once";
        Clock::advance(30 * kMinute);
    }
}

// A record confirmed, then one of its kind whose answer was lost minutes later: each is stored
// once, the later one found on the server and never sent again.
TEST_F(UploadOnce, AConfirmedRecordNeverTakesTheCopyOfAnUnansweredOneMinutesLater) {
    const struct {
        const char* name;
        qint64 apart;
        int confirmedBefore;
        bool note;
    } cases[] = {
        {"calls 11 min apart", 11 * kMinute, 1, false},
        {"calls 15 min apart", 15 * kMinute, 1, false},
        {"calls 20 min apart", 20 * kMinute, 1, false},
        {"three confirmed calls a minute apart before it", kMinute, 3, false},
        {"notes 11 min apart", 11 * kMinute, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        const auto held = [&] { return c.note ? notesHeld(text) : newCallsHeld(); };
        const qsizetype before = held();
        for (int i = 0; i < c.confirmedBefore; ++i) {
            if (c.note) {
                writeNote(text);
                ASSERT_TRUE(waitFor([&] { return held() == before + i + 1 && queuedNotes().isEmpty(); }));
            } else {
                call(true);
            }
            Clock::advance(double(c.apart));
        }
        server.setFault(path, FakeFault::actThenDrop().only(1));
        c.note ? writeNote(text) : call();
        ASSERT_TRUE(waitFor([&] { return queuedMarked(c.note, 1); }));
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(held(), before + c.confirmedBefore + 1);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        Clock::advance(30 * kMinute);
    }
}

// An upload a look-up showed to have left nothing counts no more: the record goes again, and a
// later record of its kind whose answer was lost is found on the server, not sent twice.
TEST_F(UploadOnce, AnUploadShownToHaveLeftNothingTakesNoLaterCopy) {
    server.setFault("handleorder", FakeFault::dropConnection().only(1));
    call();
    ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
    uploadTheQueues();
    ASSERT_TRUE(queuedCalls().isEmpty());
    ASSERT_EQ(newCallsHeld(), 1);
    Clock::advance(2 * kMinute);
    server.setFault("handleorder", FakeFault::actThenDrop().only(1));
    call();
    ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
    server.clearReceivedRequests();
    uploadTheQueues();
    EXPECT_TRUE(queuedCalls().isEmpty());
    EXPECT_EQ(newCallsHeld(), 2);
    EXPECT_TRUE(server.receivedRequests("handleorder").isEmpty()) << "the later call is found, not sent again";
}

// A note edited while its upload went unanswered ends as one note in its new words: an edit of
// the copy when the server had acted, a new note when it had not.
TEST_F(UploadOnce, ANoteEditedWhileItsUploadWentUnansweredEndsAsOneNote) {
    const struct {
        const char* name;
        FakeFault loss;
        bool restart;
    } cases[] = {
        {"acted on, answer lost", FakeFault::actThenDrop().only(1), false},
        {"acted on, answer lost, restart", FakeFault::actThenDrop().only(1), true},
        {"lost before the server acted", FakeFault::dropConnection().only(1), false},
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
        if (c.restart)
            restart();
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(notesHeld(first), 0) << "the first words are gone";
        EXPECT_EQ(notesHeld(edited), 1);
        Clock::advance(30 * kMinute);
    }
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

} // namespace
