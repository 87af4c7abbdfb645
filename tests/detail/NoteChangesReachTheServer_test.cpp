#include "detail/TraceMessageView.h"
#include "detail/UploadOnceFixture.h"

#include <QPointer>

// Whatever the salesperson changes on a note reaches the server once: a waiting note's new level
// and state go as an edit of the copy its lost upload left, and an edit of a stored note whose
// answer is lost is neither reported as failed nor taken back on the page: it waits, marked, until
// a look-up shows whether the server holds it.

namespace {

constexpr int kNewLevel = 1; // "H级"
constexpr int kNewState = 4; // "到店"

// The server makes an edit of a stored note as it always does, and answers without the note's id.
FakeReply editedWithoutAnId(const FakeRequest& request, FakeData& data) {
    for (FakeTrace& trace : data.traces) {
        if (trace.id == request.integerParam("traceid")) {
            trace.content = request.param("content");
            trace.markLevel = request.param("marklevel").toInt();
            trace.traceState = request.param("tracestate").toInt();
        }
    }
    return FakeReply::list({QJsonObject{{"Id", 0}}});
}

class NoteChangesReachTheServer : public UploadOnceFixture {
protected:
    // The server's notes of `text` about the customer.
    QList<FakeTrace> serverNotes(const QString& text) {
        return server.withData([&](FakeData& data) {
            QList<FakeTrace> notes;
            for (const FakeTrace& trace : data.traces) {
                if (trace.customerId == kCustomer && trace.content == text)
                    notes.append(trace);
            }
            return notes;
        });
    }

    // The server's note kOwnTraceId as the fixture made it.
    void restoreOwnNote() {
        server.withData([](FakeData& data) {
            for (FakeTrace& trace : data.traces) {
                if (trace.id == kOwnTraceId)
                    trace = {kOwnTraceId, kCustomer, kMe, QStringLiteral("王晓明"), ms("2024-05-02 16:00"), 3, 1,
                             QStringLiteral("周末带家人试驾，倾向混动版本。")};
            }
        });
    }

    // The page's row of the note made at `time`.
    std::shared_ptr<TraceDetailEntity> noteAt(qint64 time) const {
        for (const DetailRecord& record : page->cells()) {
            if (const auto note = record.as<TraceDetailEntity>(); note && note->time == time)
                return note;
        }
        return nullptr;
    }

    // Whether the page draws the waiting mark on the row of the note made at `time`, scrolled
    // into view.
    std::optional<bool> drawsWaitingMark(qint64 time) {
        const QList<DetailRecord>& cells = page->cells();
        for (int row = 0; row < cells.size(); ++row) {
            const auto note = cells.at(row).as<TraceDetailEntity>();
            if (!note || note->time != time)
                continue;
            const IndexPath path = IndexPath::forRow(row, 0);
            page->traceTable()->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Middle, false);
            window.layoutIfNeeded();
            const auto* cell = qobject_cast<CustomerDetailCell*>(page->traceTable()->cellForRowAtIndexPath(path));
            if (!cell)
                return std::nullopt;
            return !cell->traceview()->errorNotice()->isHidden();
        }
        return std::nullopt;
    }
};

TEST_F(NoteChangesReachTheServer, AWaitingNotesNewLevelAndStateReachTheServerWithTheNoteStoredOnce) {
    enum class Moment {
        Waits,       // the note waits in its queue after its upload went unanswered
        PageUpload,  // the page's own upload of the note is on its way
        PassUpload,  // a pass's upload of the note is on its way
    };
    const struct {
        const char* name;
        Moment moment;
        bool acted; // the server stored the upload whose answer was lost
        bool restart;
        bool answeredWithoutId = false; // the upload's answer came, without the note's id
        bool answeredAfterThePageLeft = false; // the page's upload is confirmed once the page is gone
    } cases[] = {
        {"while it waits, acted on", Moment::Waits, true, false},
        {"while it waits, acted on, restart", Moment::Waits, true, true},
        {"while it waits, not acted on", Moment::Waits, false, false},
        {"while the page's upload is on its way, acted on", Moment::PageUpload, true, false},
        {"while the page's upload is on its way, not acted on", Moment::PageUpload, false, false},
        {"while the page's upload is on its way, confirmed once the page is left", Moment::PageUpload, true, false,
         false, true},
        {"while a pass's upload is on its way, acted on", Moment::PassUpload, true, false},
        {"while a pass's upload is on its way, not acted on", Moment::PassUpload, false, false},
        {"while a pass's upload is on its way, answered without its id", Moment::PassUpload, true, false, true},
        {"while a pass's upload is on its way, answered without its id, restart", Moment::PassUpload, true, true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString text = QStringLiteral("到店看车：%1").arg(QString::fromUtf8(c.name));
        const FakeFault onItsWay = c.acted ? FakeFault::hold().only(1) : FakeFault::actLate().only(1);
        if (c.moment == Moment::Waits)
            server.setFault("updatetracerecord", c.acted ? FakeFault::actThenDrop().only(1)
                                                         : FakeFault::dropConnection().only(1));
        else if (c.moment == Moment::PageUpload)
            server.setFault("updatetracerecord", onItsWay);
        else
            server.setFault("updatetracerecord", FakeFault::dropConnection().only(1));
        writeNote(text);
        if (c.moment == Moment::PageUpload)
            waitHeld("updatetracerecord", 1);
        else
            ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); }));

        PassEnds ends;
        if (c.moment == Moment::PassUpload) {
            Clock::advance(double(ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1));
            if (c.answeredWithoutId)
                server.addEndpoint("updatetracerecord", storedWithoutAnId, FakeServer::Access::Session);
            server.setFault("updatetracerecord", onItsWay);
            worker->setDelegate(&ends);
            worker->startUploadTimer();
            waitHeld("updatetracerecord", 1);
        }
        const TraceDetailEntity waiting = queuedNotes().first();
        page->editNoteWithID(-1, kNewLevel, kNewState, text, waiting);
        ASSERT_TRUE(waitFor([&] {
            return queuedNotes().size() == 1 && queuedNotes().first().tracestate == QStringLiteral("到店");
        }));
        if (c.answeredAfterThePageLeft) {
            const QPointer<CustomerDetail> left(page);
            stack->popToRootViewControllerAnimated(false);
            ASSERT_TRUE(waitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return left.isNull();
            }));
            server.releaseHeld("updatetracerecord");
            ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().ID >= 1; }))
                << "its new level and state wait as an edit of the stored note";
        } else if (c.answeredWithoutId) {
            server.releaseHeld("updatetracerecord");
        } else if (c.moment != Moment::Waits) {
            server.dropHeld("updatetracerecord");
            ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); }));
        }
        if (c.moment == Moment::PassUpload) {
            ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
            worker->stopUploadTimer();
        }
        if (c.answeredWithoutId) {
            ASSERT_EQ(queuedNotes().size(), 1) << "its new level and state wait";
            FakeSyncEndpoints::install(server);
        }
        if (c.restart)
            restart();

        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        const QList<FakeTrace> held = serverNotes(text);
        ASSERT_EQ(held.size(), 1) << "the note is stored once";
        EXPECT_EQ(held.first().markLevel, kNewLevel);
        EXPECT_EQ(held.first().traceState, kNewState);
        server.clearFaults();
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(30 * 60);
    }
}

TEST_F(NoteChangesReachTheServer, AnEditOfAStoredNoteWhoseAnswerIsLostStaysOnThePageAndReachesTheServerOnce) {
    const struct {
        const char* name;
        bool acted; // the server made the edit before its answer was lost
        bool restart;
        bool editedAgain = false; // the salesperson edits the note again while its edit waits
    } cases[] = {
        {"acted on", true, false},
        {"acted on, restart", true, true},
        {"acted on, edited again while it waits", true, false, true},
        {"not acted on", false, false},
        {"not acted on, restart", false, true},
    };
    const qint64 made = ms("2024-05-02 16:00") / 1000; // the note kOwnTraceId
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString edited = QStringLiteral("改稿：%1").arg(QString::fromUtf8(c.name));
        const std::shared_ptr<TraceDetailEntity> row = noteAt(made);
        ASSERT_TRUE(row);
        server.setFault("updatetracerecord", c.acted ? FakeFault::actThenDrop().only(1)
                                                     : FakeFault::dropConnection().only(1));
        page->editNoteWithID(kOwnTraceId, kNewLevel, kNewState, edited, *row);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); })) << "the edit waits in the queue";
        EXPECT_EQ(queuedNotes().first().ID, kOwnTraceId);
        EXPECT_EQ(queuedNotes().first().content, edited);
        EXPECT_TRUE(queuedNotes().first().sentUnanswered);
        ASSERT_TRUE(noteAt(made));
        EXPECT_EQ(noteAt(made)->content, edited) << "the page keeps the new words";
        EXPECT_EQ(noteAt(made)->tracestate, QStringLiteral("到店"));
        EXPECT_TRUE(waitFor([&] { return drawsWaitingMark(made) == true; })) << "and marks the row";
        EXPECT_FALSE(prompt()) << "nothing is reported as failed";
        QString last = edited;
        if (c.editedAgain) {
            last = QStringLiteral("再改：%1").arg(QString::fromUtf8(c.name));
            page->editNoteWithID(kOwnTraceId, kNewLevel, kNewState, last, *noteAt(made));
            ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().content == last; }))
                << "the waiting edit takes the new words";
            EXPECT_EQ(server.receivedRequests("updatetracerecord").size(), 1) << "and is not sent beside it";
        }

        // Opening the page again starts the server's count of requests anew.
        const qsizetype sentBefore = c.restart ? server.receivedRequests("updatetracerecord").size() : 0;
        if (c.restart) {
            restart();
            stack->popToRootViewControllerAnimated(false);
            page = openPage();
            ASSERT_TRUE(noteAt(made));
            EXPECT_EQ(noteAt(made)->content, last) << "opened again, the page shows the waiting edit";
            EXPECT_EQ(std::count_if(page->cells().cbegin(), page->cells().cend(),
                                    [](const DetailRecord& record) {
                                        const auto note = record.as<TraceDetailEntity>();
                                        return note && note->ID == kOwnTraceId;
                                    }),
                      1)
                << "once";
        }
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        const QList<FakeTrace> held = serverNotes(last);
        ASSERT_EQ(held.size(), 1);
        EXPECT_EQ(held.first().id, kOwnTraceId);
        EXPECT_EQ(held.first().markLevel, kNewLevel);
        EXPECT_EQ(held.first().traceState, kNewState);
        EXPECT_EQ(sentBefore + server.receivedRequests("updatetracerecord").size(), c.acted && !c.editedAgain ? 1 : 2)
            << "it goes again only when the server does not hold it";
        EXPECT_TRUE(waitFor([&] { return drawsWaitingMark(made) == false; })) << "its mark goes";
        EXPECT_EQ(noteAt(made)->content, last);
        server.clearFaults();
        restoreOwnNote();
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(30 * 60);
    }
}

// A waiting note whose upload was acted on with its answer lost, then changed in its level alone
// or in its state alone: its copy shows the old one, so the change goes as an edit of that copy,
// and the note is stored once, as changed.
TEST_F(NoteChangesReachTheServer, AWaitingNotesLevelAloneOrStateAloneReachesTheServer) {
    const struct {
        const char* name;
        int level;
        int state;
    } cases[] = {
        {"its state alone", 2, kNewState},
        {"its level alone", kNewLevel, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString text = QStringLiteral("到店看车：%1").arg(QString::fromUtf8(c.name));
        server.setFault("updatetracerecord", FakeFault::actThenDrop().only(1));
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); }));
        const TraceDetailEntity waiting = queuedNotes().first();
        page->editNoteWithID(-1, c.level, c.state, text, waiting);
        ASSERT_TRUE(waitFor([&] {
            const QList<TraceDetailEntity> queued = queuedNotes();
            return queued.size() == 1 &&
                   (queued.first().marklevel != waiting.marklevel || queued.first().tracestate != waiting.tracestate);
        }));
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        const QList<FakeTrace> held = serverNotes(text);
        ASSERT_EQ(held.size(), 1) << "the note is stored once";
        EXPECT_EQ(held.first().markLevel, c.level);
        EXPECT_EQ(held.first().traceState, c.state);
        server.clearFaults();
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(30 * 60);
    }
}

// A pass's upload of a waiting note is on its way while the salesperson gives the note new words.
// Confirmed with the note's id, the row waits as an edit of that note; confirmed without it, the
// look-up finds the copy of the old words. Either way the new words go as an edit of that copy:
// the server holds the note once, in its new words, and no note of the old ones.
TEST_F(NoteChangesReachTheServer, NewWordsGivenWhileAPassesUploadIsOnItsWayGoAsAnEditOfItsCopy) {
    const struct {
        const char* name;
        bool withId;
    } cases[] = {
        {"confirmed with its id", true},
        {"confirmed without its id", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString text = QStringLiteral("旧话：%1").arg(QString::fromUtf8(c.name));
        const QString newText = QStringLiteral("新话：%1").arg(QString::fromUtf8(c.name));
        server.setFault("updatetracerecord", FakeFault::dropConnection().only(1));
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); }));
        Clock::advance(double(ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1));
        if (!c.withId)
            server.addEndpoint("updatetracerecord", storedWithoutAnId, FakeServer::Access::Session);
        server.setFault("updatetracerecord", FakeFault::hold().only(1));
        PassEnds ends;
        worker->setDelegate(&ends);
        worker->startUploadTimer();
        waitHeld("updatetracerecord", 1);
        page->editNoteWithID(-1, 2, 1, newText, queuedNotes().first());
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().content == newText; }));
        server.releaseHeld("updatetracerecord");
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker->stopUploadTimer();
        ASSERT_EQ(queuedNotes().size(), 1) << "the new words wait";
        if (c.withId) {
            EXPECT_GE(queuedNotes().first().ID, 1) << "as an edit of the stored note";
        } else {
            FakeSyncEndpoints::install(server);
        }
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_TRUE(serverNotes(text).isEmpty()) << "no note keeps the old words";
        EXPECT_EQ(serverNotes(newText).size(), 1);
        server.clearFaults();
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(30 * 60);
    }
}

// An edit of a stored note whose upload was dropped goes with a pass, and the server makes it but
// answers without the note's id: the note keeps its id, on the page too, so that the next change
// the salesperson makes edits the same note rather than making another.
TEST_F(NoteChangesReachTheServer, AnEditConfirmedWithoutAnIdKeepsTheNotesId) {
    const qint64 made = ms("2024-05-02 16:00") / 1000; // the note kOwnTraceId
    page = openPage();
    ASSERT_TRUE(noteAt(made));
    const QString edited = QStringLiteral("改稿：确认时无编号");
    server.setFault("updatetracerecord", FakeFault::dropConnection().only(1));
    page->editNoteWithID(kOwnTraceId, kNewLevel, kNewState, edited, *noteAt(made));
    ASSERT_TRUE(waitFor([&] { return queuedMarked(true, 1); }));
    server.addEndpoint("updatetracerecord", editedWithoutAnId, FakeServer::Access::Session);
    uploadTheQueues();
    FakeSyncEndpoints::install(server);
    EXPECT_TRUE(queuedNotes().isEmpty());
    ASSERT_EQ(serverNotes(edited).size(), 1);
    ASSERT_TRUE(noteAt(made));
    EXPECT_EQ(noteAt(made)->ID, kOwnTraceId) << "the page's note keeps its id";

    const QString last = QStringLiteral("再改：确认时无编号");
    page->editNoteWithID(noteAt(made)->ID, kNewLevel, kNewState, last, *noteAt(made));
    ASSERT_TRUE(waitFor([&] { return serverNotes(last).size() == 1; }));
    EXPECT_EQ(serverNotes(last).first().id, kOwnTraceId) << "the next change edits the same note";
    EXPECT_TRUE(serverNotes(edited).isEmpty());
    restoreOwnNote();
}

} // namespace
