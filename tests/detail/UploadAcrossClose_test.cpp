#include "data/sync/UploadsInFlight.h"
#include "detail/UploadOnceFixture.h"
#include "support/QueueHold.h"

// The salesperson's file closes while its queue is busy with an earlier write (a sign-out, the
// app restarting) and opens again: every write the page and the ledger handed to it before the
// close lands first. Each record is there after the reopening, queued or on the server once,
// and a record the server confirmed is never sent again.

namespace {

constexpr qint64 kMinute = 60;

class UploadAcrossClose : public UploadOnceFixture {
protected:
    static std::shared_ptr<DatabaseQueue> records() { return DBHelper::sharedInstance()->database(); }

    // Whether the page shows its newest call, or its note of `text`, as waiting for upload.
    bool shownWaiting(bool note, const QString& text) const {
        std::optional<bool> waiting;
        for (const DetailRecord& record : page->cells()) {
            if (const auto made = record.as<ContactDetailEntity>(); !note && made && made->ID == -1)
                waiting = made->noUploaded;
            if (const auto written = record.as<TraceDetailEntity>();
                note && written && written->content == text)
                waiting = written->noUploaded;
        }
        return waiting.value_or(false);
    }

    // Whether no record of the customer's queues is on its way from the page.
    static bool noneInFlight() {
        const QList<ContactInfoData> calls = queuedCalls();
        const QList<TraceDetailEntity> notes = queuedNotes();
        return std::none_of(calls.begin(), calls.end(),
                            [](const auto& call) { return UploadsInFlight::isHeld(call); }) &&
               std::none_of(notes.begin(), notes.end(),
                            [](const auto& note) { return UploadsInFlight::isHeld(note); });
    }

    // How many notes, or calls, wait marked as sent without an answer.
    static qsizetype markedOfKind(bool note) {
        const auto count = [](const auto& records) {
            return std::count_if(records.begin(), records.end(),
                                 [](const auto& record) { return record.sentUnanswered; });
        };
        return note ? count(queuedNotes()) : count(queuedCalls());
    }
};

TEST_F(UploadAcrossClose, EveryWriteHandedBeforeTheCloseIsThereAfterTheFileOpensAgain) {
    enum class Busy {
        CallQueued,       // the call's row waits behind the busy block
        NoteQueued,       // the page wrote the note's row; its upload's ledger entry waits
        Confirmation,     // the server confirmed the call: its ledger answer and row removal wait
        UnansweredAnswer, // the call's answer was lost: its ledger answer and the row's mark wait
    };
    const struct {
        const char* name;
        Busy busy;
        bool note;
        bool shownWaiting;   // the page shows the record as waiting once the file is open again
        qsizetype queued;    // records of its kind waiting then
        qsizetype marked;    // of them, marked as sent without an answer
        qsizetype held;      // copies on the server then
        qsizetype sentAgain; // uploads of it by the passes that empty the queue
    } cases[] = {
        {"a call queued", Busy::CallQueued, false, true, 1, 0, 0, 1},
        {"a note queued", Busy::NoteQueued, true, true, 1, 0, 1, 0},
        {"a confirmation being written", Busy::Confirmation, false, false, 0, 0, 1, 0},
        {"the ledger answer of an unanswered upload", Busy::UnansweredAnswer, false, true, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        const QString path = c.note ? "updatetracerecord" : "handleorder";
        const auto held = [&] { return c.note ? notesHeld(text) : newCallsHeld(); };
        const qsizetype before = held();
        std::unique_ptr<QueueHold> busy;
        switch (c.busy) {
        case Busy::CallQueued:
            busy = std::make_unique<QueueHold>(records());
            ASSERT_TRUE(busy->waitUntilHeld());
            call();
            break;
        case Busy::NoteQueued:
            // The page waits for the note's row to be written; the queue is busy from right
            // after that write. The server acts on the note, and its answer is lost.
            server.setFault(path, FakeFault::actThenDrop().only(1));
            busy = std::make_unique<QueueHold>(records(), QStringLiteral("TraceDB"));
            writeNote(text);
            ASSERT_TRUE(busy->waitUntilHeld());
            break;
        case Busy::Confirmation:
        case Busy::UnansweredAnswer: {
            server.setFault(path, FakeFault::hold().only(1)); // the server acts, its answer waits
            call();
            waitHeld(path, 1);
            busy = std::make_unique<QueueHold>(records());
            ASSERT_TRUE(busy->waitUntilHeld());
            if (c.busy == Busy::Confirmation) {
                const int confirmed = callsConfirmed;
                server.releaseHeld(path);
                ASSERT_TRUE(waitFor([&] { return callsConfirmed > confirmed; }));
            } else {
                const qsizetype failures = recordedEventCount(QStringLiteral("Event_Processed_F"));
                server.dropHeld(path);
                ASSERT_TRUE(waitFor(
                    [&] { return recordedEventCount(QStringLiteral("Event_Processed_F")) > failures; }));
            }
            break;
        }
        }
        busy->releaseOnceClosed();
        restart();
        busy.reset();

        EXPECT_TRUE(waitFor([&] { return shownWaiting(c.note, text) == c.shownWaiting && noneInFlight(); }))
            << "the page has the answer of its upload";
        EXPECT_EQ(queuedOfKind(c.note), c.queued);
        EXPECT_EQ(markedOfKind(c.note), c.marked);
        EXPECT_EQ(held(), before + c.held);
        server.clearFaults();
        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(held(), before + 1) << "on the server exactly once";
        EXPECT_EQ(server.receivedRequests(path).size(), c.sentAgain);
        Clock::advance(30 * kMinute);
    }
}

} // namespace
