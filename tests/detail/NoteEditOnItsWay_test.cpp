/*
 * Edits the fixture's stored note through the page and decides the fate of the updatetracerecord
 * request: held, released, dropped or refused. At each stage three places are compared: the queued
 * row, the page's row and the fake server's record. Holding the request gives a fixed moment in
 * which to run a pass or edit again. What still waits afterwards goes out through uploadTheQueues,
 * which must leave the queue empty and the last words on the server. Rounds of a table share one
 * server and clock, so each ends with nextCase.
 */
#include "detail/UploadOnceFixture.h"

// A page's edit of a note the server holds is in the follow-up queue, as an edit of that note,
// from before its request goes out: while it is on its way passes leave it alone, and it leaves
// the queue on the server's confirmation (as it was read: edited again meanwhile, the newer words
// wait and follow) or on the server's refusal of it.

namespace {

constexpr int kNewLevel = 1; // "H级"
constexpr int kNewState = 4; // "到店"
// Must equal the words the fixture gives the note: the refusal test compares against them without
// restoring the note first.
const QString kOldWords = QStringLiteral("周末带家人试驾，倾向混动版本。");

class NoteEditOnItsWay : public UploadOnceFixture {
protected:
    // The note must be among the server's traces, because the search result is dereferenced
    // directly.
    QString serverWords() {
        return server.withData([](FakeData& data) {
            return std::find_if(data.traces.cbegin(), data.traces.cend(),
                                [](const FakeTrace& trace) { return trace.id == kOwnTraceId; })
                ->content;
        });
    }

    // Replaces the whole record, so that an edit's level and state are undone along with its
    // words.
    void restoreOwnNote() {
        server.withData([](FakeData& data) {
            for (FakeTrace& trace : data.traces) {
                if (trace.id == kOwnTraceId)
                    trace = {kOwnTraceId, kCustomer, kMe, QStringLiteral("王晓明"), ms("2024-05-02 16:00"), 3, 1,
                             kOldWords};
            }
        });
    }

    // The page's row of the note kOwnTraceId.
    std::shared_ptr<TraceDetailEntity> ownNote() const {
        // Searches the page's cells anew on each call, so a check sees the row as it is now; null
        // when the page has no such note.
        for (const DetailRecord& record : page->cells()) {
            if (const auto note = record.as<TraceDetailEntity>(); note && note->ID == kOwnTraceId)
                return note;
        }
        return nullptr;
    }

    // A failed ASSERT only leaves this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void edit(const QString& words) {
        const std::shared_ptr<TraceDetailEntity> note = ownNote();
        ASSERT_TRUE(note);
        page->editNoteWithID(kOwnTraceId, kNewLevel, kNewState, words, *note);
    }

    // The one queued note, an edit of kOwnTraceId with `words`.
    static bool editQueued(const QString& words) {
        // Requiring a single row also shows that a second edit replaced the queued words instead
        // of adding a row.
        const QList<TraceDetailEntity> queued = queuedNotes();
        return queued.size() == 1 && queued.first().ID == kOwnTraceId && queued.first().content == words;
    }

    // Returns once a pass has reported its end, so that checks after it see what the pass sent or
    // left alone.
    void runPass() {
        PassEnds ends;
        worker->setDelegate(&ends);
        worker->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker->stopUploadTimer();
    }

    // Received requests are cleared because the tests expect counts of exactly 1, and the note is
    // restored before the next round opens a page that reads it.
    void nextCase() {
        server.clearFaults();
        server.clearReceivedRequests();
        restoreOwnNote();
        stack->popToRootViewControllerAnimated(false);
        settle();
        Clock::advance(30 * 60);
    }
};

TEST_F(NoteEditOnItsWay, TheEditIsQueuedWhileOnItsWayAndItsAnswerDecidesWhetherItLeaves) {
    enum class Answer { Confirmed, Lost, SessionRefused };
    const struct {
        const char* name;
        Answer answer;
        bool staysQueued;
        // The expected sentUnanswered. Only a lost answer leaves it open whether the server made
        // the edit; a refused session is an answer, so that row waits unmarked.
        bool marked;
    } cases[] = {
        {"confirmed", Answer::Confirmed, false, false},
        {"answer lost after the server made it", Answer::Lost, true, true},
        {"session refused", Answer::SessionRefused, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString words = QStringLiteral("途中：%1").arg(QString::fromUtf8(c.name));
        if (c.answer == Answer::SessionRefused)
            server.withData([this](FakeData& data) { data.userById(kMe)->token.clear(); });
        // Only the first request is held, so one sent by a pass would go through and raise the
        // count checked below to 2.
        server.setFault("updatetracerecord", FakeFault::hold().only(1));
        ASSERT_NO_FATAL_FAILURE(edit(words));
        waitHeld("updatetracerecord", 1);
        ASSERT_TRUE(editQueued(words)) << "queued before its request went out";
        EXPECT_FALSE(queuedNotes().first().sentUnanswered);
        EXPECT_FALSE(ownNote()->noUploaded) << "on its way, it is not shown as waiting";
        EXPECT_EQ(waitingCount(), 0) << "nor counted as waiting";
        ASSERT_NO_FATAL_FAILURE(runPass());
        EXPECT_EQ(server.receivedRequests("updatetracerecord").size(), 1) << "a pass leaves it alone";

        if (c.answer == Answer::Lost)
            server.dropHeld("updatetracerecord");
        else
            server.releaseHeld("updatetracerecord");
        if (c.staysQueued) {
            // The row was queued all along, so noUploaded turning true is the sign that the answer
            // has been dealt with; checking the queue alone would pass too early.
            ASSERT_TRUE(waitFor([&] { return ownNote() && ownNote()->noUploaded; })) << "the page shows it waiting";
            ASSERT_TRUE(editQueued(words));
            EXPECT_EQ(queuedNotes().first().sentUnanswered, c.marked);
        } else {
            ASSERT_TRUE(waitFor([&] { return queuedNotes().isEmpty(); })) << "its row leaves on confirmation";
            EXPECT_EQ(serverWords(), words);
            EXPECT_FALSE(ownNote()->noUploaded);
        }
        EXPECT_EQ(ownNote()->content, words) << "the page keeps the new words";
        EXPECT_FALSE(prompt());

        stack->popToRootViewControllerAnimated(false);
        settle();
        // The token was cleared on the server, so the waiting edit needs a new sign-in before it
        // can be sent; the database is closed before that and the restart follows it.
        if (c.answer == Answer::SessionRefused) {
            DBHelper::sharedInstance()->Close();
            signInThroughServer();
            ASSERT_NO_FATAL_FAILURE(restart());
        }
        // Runs for each answer: after a confirmation nothing is left to send, and after a lost
        // answer the server already has these words, so the outcome is the same.
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(serverWords(), words);
        nextCase();
    }
}

// A refusal of the edit itself is final, unlike a refused session: the row goes, the old words
// return and the server's message is shown. The test opens no page of its own and relies on the
// one already set.
TEST_F(NoteEditOnItsWay, AnEditTheServerRefusesLeavesTheQueueAndThePageShowsTheOldWords) {
    server.setFault("updatetracerecord", FakeFault::refusal(5, QStringLiteral("跟进记录修改失败")));
    ASSERT_NO_FATAL_FAILURE(edit(QStringLiteral("不会保存")));
    ASSERT_TRUE(waitFor([&] { return ownNote()->content == kOldWords; }));
    EXPECT_TRUE(queuedNotes().isEmpty());
    EXPECT_FALSE(ownNote()->noUploaded);
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), "跟进记录修改失败");
    EXPECT_EQ(serverWords(), kOldWords);
}

TEST_F(NoteEditOnItsWay, AnEditMadeAgainWhileTheFirstIsOnItsWayEndsWithTheNewestWordsOnTheServer) {
    const struct {
        const char* name;
        bool firstAnswered; // else its answer is lost after the server made it
    } cases[] = {
        {"first confirmed", true},
        {"first's answer lost", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString first = QStringLiteral("初改：%1").arg(QString::fromUtf8(c.name));
        const QString newest = QStringLiteral("再改：%1").arg(QString::fromUtf8(c.name));
        server.setFault("updatetracerecord", FakeFault::hold().only(1));
        ASSERT_NO_FATAL_FAILURE(edit(first));
        waitHeld("updatetracerecord", 1);
        // The first request is still held, so this edit can only change the queued row; the
        // request on its way keeps the first words.
        ASSERT_NO_FATAL_FAILURE(edit(newest));
        ASSERT_TRUE(waitFor([&] { return editQueued(newest); })) << "the queued edit takes the newest words";
        if (c.firstAnswered)
            server.releaseHeld("updatetracerecord");
        else
            server.dropHeld("updatetracerecord");
        // The answer belongs to the first words while the row now holds the newest, so even a
        // confirmation must not remove it.
        ASSERT_TRUE(waitFor([&] { return ownNote()->noUploaded; })) << "the newest words wait for a pass";
        EXPECT_TRUE(editQueued(newest));
        // True in both rounds, since dropping the held request loses only its answer. At this
        // point the server has the 初改 words, the queue the 再改 words, and one request has been
        // received.
        EXPECT_EQ(serverWords(), first);
        EXPECT_EQ(server.receivedRequests("updatetracerecord").size(), 1) << "nothing was sent beside it";

        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(serverWords(), newest);
        // Awaited because the page's row may be updated only after the queue has emptied.
        EXPECT_TRUE(waitFor([&] { return !ownNote()->noUploaded; }));
        EXPECT_EQ(ownNote()->content, newest);
        nextCase();
    }
}

} // namespace
