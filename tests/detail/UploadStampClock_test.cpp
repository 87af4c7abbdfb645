#include "data/sync/AsynQueueManagerStrategyA.h"
#include "detail/UploadOnceFixture.h"

// A server whose Date is not the clock it stamps records with (a proxy writes the Date from its
// own clock), or whose clock steps while an upload waits: records whose answers were lost are
// each found where the server's stamps put them, and none is lost.

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kMinuteMs = kMinute * 1000;

class UploadStampClock : public UploadOnceFixture {
protected:
    void TearDown() override {
        setServerClocks(0, 0);
        UploadOnceFixture::TearDown();
    }

    // The server stamps with a clock `stampsMs` off the device's and writes a Date `dateMs` off it.
    void setServerClocks(qint64 stampsMs, qint64 dateMs) {
        server.withData([&](FakeData& data) {
            data.clockOffsetMs = stampsMs;
            data.dateOffsetMs = dateMs - stampsMs;
        });
    }

    // A record of `kind` (a note of `text`) from the page, confirmed by the server.
    void makeConfirmed(Kind kind, const QString& text) {
        if (!isNote(kind)) {
            contact(kind, true);
            return;
        }
        const qsizetype before = notesHeld(text);
        const qsizetype waiting = queuedNotes().size();
        writeNote(text);
        ASSERT_TRUE(waitFor([&] { return notesHeld(text) == before + 1 && queuedNotes().size() == waiting; }));
    }

    // A record of `kind` (a note of `text`) from the page that meets `fault`: it waits, marked.
    void makeLost(Kind kind, const QString& text, const FakeFault& fault) {
        const qsizetype waiting = queuedOfKind(isNote(kind));
        server.setFault(pathOf(kind), fault);
        make(kind, text);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(isNote(kind), waiting + 1); }));
        server.clearFaults();
    }

    // A record of `kind` (a note of `text`) from the page that the server holds unanswered, to
    // act on it when released; waits until the page gave up on its answer. The time the device
    // gave it.
    qint64 heldOnItsWay(Kind kind, const QString& text) {
        const qint64 made = Clock::currentMSecs() / 1000;
        const qsizetype waiting = queuedOfKind(isNote(kind));
        server.setFault(pathOf(kind), FakeFault::actLate().only(1));
        make(kind, text);
        waitHeld(pathOf(kind), 1);
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        EXPECT_TRUE(waitFor([&] { return queuedMarked(isNote(kind), waiting + 1); }));
        return made;
    }

    // One pass of the worker, with the clock where it stands; nothing is sent in it.
    void passSendingNothing() {
        server.clearReceivedRequests();
        PassEnds ends;
        worker->setDelegate(&ends);
        worker->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker->stopUploadTimer();
        EXPECT_TRUE(server.receivedRequests("handleorder").isEmpty());
        EXPECT_TRUE(server.receivedRequests("updatetracerecord").isEmpty());
    }
};

// Stamps off the Date the device knows, one answer in ten lost after the server acted: the
// server's copies of the confirmed records tell the clock it stamps with, and the lost record is
// found where that clock put it, not sent again.
TEST_F(UploadStampClock, StampsOffTheDateStillFindTheCopyOfALostAnswer) {
    const struct {
        const char* name;
        qint64 stampsMs; // off the Date, which is the device's clock
        Kind kind;
        qint64 apart;
    } cases[] = {
        {"notes, stamps 1.5 s behind", -1500, Kind::Note, 3 * kMinute},
        {"notes, stamps 3 s behind", -3000, Kind::Note, 3 * kMinute},
        {"notes, stamps 5 min behind", -5 * kMinuteMs, Kind::Note, 3 * kMinute},
        {"notes, stamps 17 s ahead", 17000, Kind::Note, 3 * kMinute},
        {"notes, stamps 5 min ahead", 5 * kMinuteMs, Kind::Note, 3 * kMinute},
        {"calls 25 min apart, stamps 3 s behind", -3000, Kind::Call, 25 * kMinute},
        {"calls 25 min apart, stamps 5 min behind", -5 * kMinuteMs, Kind::Call, 25 * kMinute},
    };
    constexpr int kRecords = 10;
    constexpr int kLost = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClocks(c.stampsMs, 0);
        page = openPage();
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        QList<qint64> made;
        for (int i = 0; i < kRecords; ++i) {
            if (i > 0)
                Clock::advance(double(c.apart));
            made.append(Clock::currentMSecs() / 1000);
            if (i == kLost)
                makeLost(c.kind, text, FakeFault::actThenDrop().only(1));
            else
                makeConfirmed(c.kind, text);
        }
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(isNote(c.kind)), 0);
        EXPECT_TRUE(server.receivedRequests(pathOf(c.kind)).isEmpty()) << "nothing is sent again";
        for (const qint64 record : made)
            EXPECT_EQ(copiesOf(record, isNote(c.kind), text), 1) << "the record made at " << record << " is stored once";
        Clock::advance(60 * kMinute);
    }
}

// A Date 20 min off the clock the server stamps with, after one note confirmed with its id: a
// record acted on with its answer lost, and one of its kind 20 min from it that never reached the
// server, where the Date alone would put the first one's copy. Neither is settled on the other's
// copy: none is lost.
TEST_F(UploadStampClock, ADateFarOffTheStampsLosesNothing) {
    const struct {
        const char* name;
        qint64 dateMs; // off the stamps, which are the device's clock
        Kind kind;
    } cases[] = {
        {"notes, Date 20 min behind", -20 * kMinuteMs, Kind::Note},
        {"calls, Date 20 min behind", -20 * kMinuteMs, Kind::Call},
        {"notes, Date 20 min ahead", 20 * kMinuteMs, Kind::Note},
        {"SMS, Date 20 min ahead", 20 * kMinuteMs, Kind::Sms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClocks(0, c.dateMs);
        page = openPage();
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        makeConfirmed(Kind::Note, QStringLiteral("确认：%1").arg(QString::fromUtf8(c.name)));
        Clock::advance(60 * kMinute);
        // The one the Date would put where the other's copy lies is made 20 min from it.
        const bool droppedFirst = c.dateMs > 0;
        QList<qint64> made;
        for (int i = 0; i < 2; ++i) {
            if (i > 0)
                Clock::advance(20.0 * kMinute);
            made.append(Clock::currentMSecs() / 1000);
            const bool dropped = (i == 0) == droppedFirst;
            makeLost(c.kind, text, dropped ? FakeFault::dropConnection().only(1) : FakeFault::actThenDrop().only(1));
        }
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(isNote(c.kind)), 0);
        for (const qint64 record : made)
            EXPECT_GE(copiesOf(record, isNote(c.kind), text), 1) << "the record made at " << record << " is stored";
        Clock::advance(60 * kMinute);
    }
}

// The server's clock set back and then on while an upload waits unacted, each step seen in an
// answer, then acted on with the clock of the second step and set right again: the copy lies
// where only that second step puts it, and the record is found there, not sent again.
TEST_F(UploadStampClock, StepsSeenWhileTheServerMayActPlaceTheCopy) {
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {
        {"a call", Kind::Call},
        {"a note", Kind::Note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = pathOf(c.kind);
        page = openPage();
        const qint64 made = Clock::currentMSecs() / 1000;
        server.setFault(path, FakeFault::actLate().only(1));
        make(c.kind, text);
        waitHeld(path, 1);
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        ASSERT_TRUE(waitFor([&] { return queuedMarked(isNote(c.kind), 1); }));
        for (const qint64 stepMs : {-20 * kMinuteMs, 20 * kMinuteMs}) {
            Clock::advance(kMinute);
            setServerClocks(stepMs, stepMs);
            page = openPage(); // the device sees the step
        }
        Clock::advance(kMinute);
        server.releaseHeld(path);
        ASSERT_TRUE(waitFor([&] { return copiesOf(made, isNote(c.kind), text) == 1; }));
        Clock::advance(kMinute);
        setServerClocks(0, 0);
        page = openPage();
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(isNote(c.kind)), 0);
        EXPECT_TRUE(server.receivedRequests(path).isEmpty()) << "nothing is sent again";
        EXPECT_EQ(copiesOf(made, isNote(c.kind), text), 1);
        Clock::advance(60 * kMinute);
    }
}

// A step of the server's clock seen only in the answer to another upload while a call waited
// unacted, the call acted on with that clock, the clock set right again and the app restarted:
// the offset seen in that answer is kept across the restart and the call is found, not sent again.
TEST_F(UploadStampClock, AnOffsetSeenInAnAnswerOutlivesARestart) {
    const struct {
        const char* name;
        qint64 stepMs;
    } cases[] = {
        {"stepped 20 min on", 20 * kMinuteMs},
        {"stepped 20 min back", -20 * kMinuteMs},
    };
    const qint64 otherCustomer = server.withData([](FakeData& data) {
        return std::find_if(data.customers.begin(), data.customers.end(),
                            [](const FakeCustomer& customer) { return customer.id != kCustomer; })
            ->id;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const qint64 made = Clock::currentMSecs() / 1000;
        server.setFault("handleorder", FakeFault::actLate().only(1));
        call();
        waitHeld("handleorder", 1);
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));
        Clock::advance(kMinute);
        setServerClocks(c.stepMs, c.stepMs);
        ContactInfoData other = queuedCalls().first();
        other.ID.reset();
        other.cid = otherCustomer;
        CustomerBookEntity entry;
        entry.cid = otherCustomer;
        const int confirmed = callsConfirmed;
        AsynQueueManagerStrategyA::shareInstance()->uploadContactInfoRightNow(other, entry);
        ASSERT_TRUE(waitFor([&] { return callsConfirmed > confirmed; }));
        UploadLedgerEntry like;
        like.cid = otherCustomer;
        like.contactType = 1;
        ASSERT_TRUE(waitFor([&] { return !DBHelper::sharedInstance()->uploadLedger()->isOnItsWay(like); }));
        server.releaseHeld("handleorder");
        ASSERT_TRUE(waitFor([&] { return copiesOf(made, false) == 1; }));
        setServerClocks(0, 0);
        restart();
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(server.receivedRequests("handleorder").isEmpty()) << "nothing is sent again";
        EXPECT_EQ(copiesOf(made, false), 1);
        Clock::advance(60 * kMinute);
    }
}

// A look-up that found its call on the server's clock stepped 20 min on, a step seen only in the
// look-up's own answer, then a restart, the server's clock set right, and a call made after it
// that never reached the server, near where the Date known before the step would put the found
// call's copy. The found call's copy stays its own: the later call is sent again, not lost.
TEST_F(UploadStampClock, TheClockALookUpFoundACallWithOutlivesARestart) {
    const qint64 found = heldOnItsWay(Kind::Call, QString());
    Clock::advance(kMinute);
    setServerClocks(20 * kMinuteMs, 20 * kMinuteMs);
    Clock::advance(4 * kMinute);
    server.releaseHeld("handleorder");
    ASSERT_TRUE(waitFor([&] { return copiesOf(found, false) == 1; }));
    Clock::advance(6 * kMinute);
    ASSERT_NO_FATAL_FAILURE(passSendingNothing());
    ASSERT_TRUE(queuedCalls().isEmpty()) << "the call is found where the stepped clock put it";

    restart();
    setServerClocks(0, 0);
    Clock::advance(5 * kMinute);
    server.setFault("handleorder", FakeFault::dropConnection().only(1));
    const qint64 lost = Clock::currentMSecs() / 1000;
    call();
    ASSERT_TRUE(waitFor([&] { return queuedMarked(false, 1); }));
    uploadTheQueues();
    EXPECT_TRUE(queuedCalls().isEmpty());
    EXPECT_EQ(copiesOf(found, false), 1);
    EXPECT_EQ(copiesOf(lost, false), 1) << "the call that never reached the server is sent again";
}

// Stamps 5 min behind the Date, read by a look-up off a confirmed call's copy while every record
// waits: a note whose copy its neighbour, still on its way, could have left, and a call the
// server holds. The app restarts, and the server acts on the held call late, its copy beside the
// confirmed call's, so that the stamps can no longer be read there. What the look-up observed
// outlives the restart: the held call is found where the stamps put it, and nothing goes again.
TEST_F(UploadStampClock, StampsALookUpObservedWhileItsRecordsWaitOutliveARestart) {
    setServerClocks(-5 * kMinuteMs, 0);
    const qint64 start = Clock::currentMSecs() / 1000;
    const auto standAt = [](qint64 seconds) { Clock::advance(double(seconds - Clock::currentMSecs() / 1000)); };
    const QString text = QStringLiteral("回访：周末试驾");
    page = openPage();
    const qint64 confirmed = start;
    makeConfirmed(Kind::Call, QString());
    standAt(start + kMinute);
    const qint64 note = heldOnItsWay(Kind::Note, text);
    standAt(start + 460);
    server.releaseHeld("updatetracerecord");
    ASSERT_TRUE(waitFor([&] { return copiesOf(note, true, text) == 1; }));
    const qint64 neighbour = heldOnItsWay(Kind::Note, text);
    standAt(start + 500);
    const qint64 call = heldOnItsWay(Kind::Call, QString());
    standAt(start + 700);
    ASSERT_NO_FATAL_FAILURE(passSendingNothing());
    ASSERT_EQ(queuedNotes().size(), 2) << "the note waits for its neighbour";
    ASSERT_EQ(queuedCalls().size(), 1);

    restart();
    standAt(start + 760);
    server.releaseHeld("handleorder");
    ASSERT_TRUE(waitFor([&] { return copiesOf(call, false) == 1; }));
    standAt(start + 1000);
    server.releaseHeld("updatetracerecord");
    ASSERT_TRUE(waitFor([&] { return copiesOf(neighbour, true, text) == 1; }));
    server.clearReceivedRequests();
    uploadTheQueues();
    EXPECT_TRUE(queuedCalls().isEmpty());
    EXPECT_TRUE(queuedNotes().isEmpty());
    EXPECT_TRUE(server.receivedRequests("handleorder").isEmpty()) << "no call is sent again";
    EXPECT_TRUE(server.receivedRequests("updatetracerecord").isEmpty()) << "no note is sent again";
    for (const qint64 made : {confirmed, call})
        EXPECT_EQ(copiesOf(made, false), 1) << "the call made at " << made << " is stored once";
    for (const qint64 made : {note, neighbour})
        EXPECT_EQ(copiesOf(made, true, text), 1) << "the note made at " << made << " is stored once";
}

// Stamps 5 min behind the Date, read by a look-up off a note confirmed with its id while a call
// acted on with its answer lost waits for a neighbour the server holds. The app restarts, and the
// note is edited on its page: its copy no longer tells the stamps. The held call is acted on, and
// a call made since never reaches the server; weighed at every offset of the stamps, that call
// could have left the held call's copy and the held call the lost one's. What the look-up
// observed outlives the restart: each call is found where the stamps put it, and only the one
// that never reached the server goes again.
TEST_F(UploadStampClock, StampsReadOffANoteEditedSinceOutliveARestart) {
    setServerClocks(-5 * kMinuteMs, 0);
    const qint64 start = Clock::currentMSecs() / 1000;
    const auto standAt = [](qint64 seconds) { Clock::advance(double(seconds - Clock::currentMSecs() / 1000)); };
    const QString text = QStringLiteral("回访：周末试驾");
    const QString edited = QStringLiteral("回访：改约下周试驾");
    page = openPage();
    makeConfirmed(Kind::Note, text);
    standAt(start + kMinute);
    const qint64 actedOn = Clock::currentMSecs() / 1000;
    makeLost(Kind::Call, QString(), FakeFault::actThenDrop().only(1));
    standAt(actedOn + 4 * kMinute);
    const qint64 held = heldOnItsWay(Kind::Call, QString());
    standAt(actedOn + ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 20);
    ASSERT_NO_FATAL_FAILURE(passSendingNothing());
    ASSERT_EQ(queuedCalls().size(), 2) << "the call acted on waits for the one held";

    restart();
    std::shared_ptr<TraceDetailEntity> note;
    for (const DetailRecord& record : page->cells()) {
        if (const auto shown = record.as<TraceDetailEntity>(); shown && shown->content == text && shown->ID >= 1)
            note = shown;
    }
    ASSERT_NE(note, nullptr);
    page->editNoteWithID(note->ID, 2, 1, edited, *note);
    ASSERT_TRUE(waitFor([&] { return notesHeld(edited) == 1; }));
    server.releaseHeld("handleorder");
    ASSERT_TRUE(waitFor([&] { return copiesOf(held, false) == 1; }));
    Clock::advance(kMinute);
    const qint64 neverReached = Clock::currentMSecs() / 1000;
    makeLost(Kind::Call, QString(), FakeFault::dropConnection().only(1));
    server.clearReceivedRequests();
    uploadTheQueues();
    EXPECT_TRUE(queuedCalls().isEmpty());
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 1) << "only the call that never reached the server";
    for (const qint64 made : {actedOn, held, neverReached})
        EXPECT_EQ(copiesOf(made, false), 1) << "the call made at " << made << " is stored once";
}

} // namespace
