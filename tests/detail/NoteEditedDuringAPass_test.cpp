#include "detail/UploadOnceFixture.h"
#include "support/BackgroundHold.h"
#include "support/QueueHold.h"

#include <QPointer>

#include <memory>

// A note whose answer was lost waits in its queue; a pass of the worker takes it up, and while
// the pass looks for its copy on the server, or sends it, the salesperson edits it on the
// customer's page, then leaves the page or stays on it. The pass settles the words it read: the
// edit is never lost with them, and the server ends with the new words alone.

namespace {

using NoteEditedDuringAPass = UploadOnceFixture;

TEST_F(NoteEditedDuringAPass, TheServerEndsWithTheNewWordsOnceAndTheOldOnesNowhere) {
    enum class Moment {
        TimelineRead, // the pass's read of the customer's timeline is on its way
        Weighing,     // the timeline has come; its weighing waits for the background pool
        Upload,       // nothing was found, and the pass's upload of the note is on its way
    };
    const struct {
        const char* name;
        Moment moment;
        bool pageLeft; // else the page stays open, and the next upload of the note is lost
    } cases[] = {
        {"while the timeline is read, the page left", Moment::TimelineRead, true},
        {"while the timeline is read, the page open", Moment::TimelineRead, false},
        {"while the weighing waits, the page left", Moment::Weighing, true},
        {"while the weighing waits, the page open", Moment::Weighing, false},
        {"while the pass's upload is on its way, the page left", Moment::Upload, true},
        {"while the pass's upload is on its way, the page open", Moment::Upload, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = openPage();
        const QString first = QStringLiteral("初稿：%1").arg(QString::fromUtf8(c.name));
        const QString edited = QStringLiteral("改稿：%1").arg(QString::fromUtf8(c.name));
        // Stored by the server with its answer lost, or lost before the server acted.
        server.setFault("updatetracerecord", c.moment == Moment::Upload ? FakeFault::dropConnection().only(1)
                                                                         : FakeFault::actThenDrop().only(1));
        writeNote(first);
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().sentUnanswered; }));
        const TraceDetailEntity waiting = queuedNotes().first();

        Clock::advance(double(ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1));
        const QString held = c.moment == Moment::Upload ? QStringLiteral("updatetracerecord")
                                                        : QStringLiteral("getclientinfocps");
        server.setFault(held, FakeFault::hold().only(1));
        PassEnds ends;
        worker->setDelegate(&ends);
        worker->startUploadTimer();
        waitHeld(held, 1);
        std::unique_ptr<BackgroundHold> pool;
        if (c.moment == Moment::Weighing) {
            // The answer is parsed on the pool, and the ledger read behind it runs on the file's
            // queue: that read is held until the pool is, so the weighing waits behind the pool.
            QueueHold ledgerRead(DBHelper::sharedInstance()->database());
            ASSERT_TRUE(ledgerRead.waitUntilHeld());
            const qint64 answeredAt = Clock::currentMSecs();
            server.releaseHeld(held);
            ASSERT_TRUE(waitFor([&] {
                const QList<ServerClock::Stretch> seen = ServerClock::history();
                return !seen.isEmpty() && seen.last().toMs >= answeredAt;
            })) << "the timeline's answer has come";
            pool = std::make_unique<BackgroundHold>();
            ASSERT_TRUE(pool->waitUntilHeld());
        }

        page->editNoteWithID(-1, 2, 1, edited, waiting);
        ASSERT_TRUE(waitFor([&] { return queuedNotes().size() == 1 && queuedNotes().first().content == edited; }));
        if (c.pageLeft) {
            // Left for good: the page is gone before the pass goes on, as once the app's loop
            // runs again.
            const QPointer<CustomerDetail> left(page);
            stack->popToRootViewControllerAnimated(false);
            ASSERT_TRUE(waitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return left.isNull();
            }));
        } else
            server.setFault("updatetracerecord", FakeFault::dropConnection().only(1));
        if (pool)
            pool->release();
        else
            server.releaseHeld(held);
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker->stopUploadTimer();

        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(notesHeld(first), 0) << "the old words are nowhere";
        EXPECT_EQ(notesHeld(edited), 1) << "the new words are on the server once";
        server.clearFaults();
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(30 * 60);
    }
}

} // namespace
