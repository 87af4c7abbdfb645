/*
 * Runs one test over two ways a session can end, each with an edit of the note kOwnTraceId made on
 * the customer's page. The edit is looked for in the salesperson's queue and on the page's row,
 * then the page is popped, the salesperson signs in again and a pass of a worker sends what waits.
 * The sign-in has to come before the worker starts. Both cases share one server and one queue, so
 * each ends with the queue empty and the received requests cleared.
 */
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "detail/CustomerDetailFixture.h"

#include <future>
#include <memory>

// An edit of a note the server holds, made on the customer's page when its salesperson's
// session is ending: it goes under no other session and under none, waits in their queue, and
// reaches the note once they are signed in again.

namespace {

class PassDelegate : public QObject, public AsynQueueManagerStrategyADelegate {
public:
    int finished = 0;
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { ++finished; }
};

class NoteEditUnderAnEndedSession : public CustomerDetailFixture {
protected:
    // Reads whichever salesperson's file is open, so it still answers after the user is unset, as
    // long as the file has not been closed.
    static QList<TraceDetailEntity> queuedNotes() {
        return DBHelper::sharedInstance()->traceDB()->getAllDataWithCid(kCustomer);
    }

    QString serverWords() {
        return server.withData([](FakeData& data) {
            return std::find_if(data.traces.cbegin(), data.traces.cend(),
                                [](const FakeTrace& trace) { return trace.id == kOwnTraceId; })
                ->content;
        });
    }

    // Gives null when the page has no row for the note; the row is looked up again at each call
    // instead of being kept.
    static std::shared_ptr<TraceDetailEntity> ownNoteRow(CustomerDetail* page) {
        for (const DetailRecord& record : page->cells()) {
            if (const auto note = record.as<TraceDetailEntity>(); note && note->ID == kOwnTraceId)
                return note;
        }
        return nullptr;
    }

    // The edits that reached the server, each with whether it went under a session of the
    // salesperson it was for.
    QList<bool> editsUnderTheirOwnSession() {
        // A session the server has ended must still have its owner here: in the refused case the
        // first edit went under such a token and is expected to count as true.
        const QHash<QString, qint64> owners =
            server.withData([](FakeData& data) { return data.sessionOwners; });
        QList<bool> edits;
        for (const FakeRequest& request : server.receivedRequests("updatetracerecord")) {
            const QString token = request.param("userToken");
            // The empty token is ruled out first because an unknown token gives owner 0 and a
            // missing sid also converts to 0, which would compare as equal.
            edits.append(!token.isEmpty() && owners.value(token) == request.param("sid").toLongLong());
        }
        return edits;
    }

    void signInAgain() {
        // The file is closed before the new sign-in and opened after it, so the worker's pass
        // finds the waiting edit in the reopened queue.
        DBHelper::sharedInstance()->Close();
        signInThroughServer();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(QDir(Paths::home()).filePath(FakeData::kDemoPhone)));
    }
};

TEST_F(NoteEditUnderAnEndedSession, TheEditWaitsInItsSalespersonsQueueAndReachesTheNoteOnceTheyAreBack) {
    enum class End { RefusedByTheServer, SignedOutWhileItsLedgerLineWaits };
    const struct {
        const char* name;
        End end;
        qsizetype sentBefore; // edits that reached the server before the salesperson was back
    } cases[] = {
        {"the server refuses the session", End::RefusedByTheServer, 1},
        {"signed out while its ledger line waits", End::SignedOutWhileItsLedgerLineWaits, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The words differ from case to case, so what an earlier case left on the server cannot
        // satisfy a later one.
        const QString words = QStringLiteral("改过：%1").arg(QString::fromUtf8(c.name));
        CustomerDetail* page = openPage();
        const std::shared_ptr<TraceDetailEntity> shown = ownNoteRow(page);
        ASSERT_NE(shown, nullptr);
        if (c.end == End::RefusedByTheServer) {
            // Only the server forgets the token. The page still sends the edit under it and is
            // refused, which is the one request counted in sentBefore.
            server.withData([](FakeData& data) { data.userById(kMe)->token.clear(); });
            page->editNoteWithID(kOwnTraceId, 3, 1, words, *shown);
        } else {
            std::promise<void> letGo;
            // The task waits on a shared future because its lambda may have to be copied, and a
            // plain future can only be moved.
            std::shared_future<void> held = letGo.get_future().share();
            DBHelper::sharedInstance()->database()->async([held](SQLite::Database&) { held.wait(); },
                                                          [](bool) {});
            // The edit is made while the user is still set, but its ledger line waits behind the
            // held task. The user is unset before the hold is let go, so the edit meets the ended
            // session before anything is sent.
            page->editNoteWithID(kOwnTraceId, 3, 1, words, *shown);
            UserInfo::setUser(std::nullopt); // the session ends; the files are not closed yet
            letGo.set_value();
        }
        ASSERT_TRUE(waitFor([&] {
            const QList<TraceDetailEntity> queued = queuedNotes();
            return queued.size() == 1 && queued.first().ID == kOwnTraceId && queued.first().content == words &&
                   ownNoteRow(page)->noUploaded;
        })) << "the edit waits in the salesperson's queue, as an edit of the server's note";
        EXPECT_EQ(ownNoteRow(page)->content, words) << "the page keeps its words";
        // The count is taken once the edit is back in the queue, so a request sent under no
        // session would show here as 1 instead of 0.
        EXPECT_EQ(server.receivedRequests("updatetracerecord").size(), c.sentBefore);
        stack->popToRootViewControllerAnimated(false);
        settle();

        ASSERT_NO_FATAL_FAILURE(signInAgain());
        PassDelegate delegate;
        AsynQueueManagerStrategyA worker;
        worker.setDelegate(&delegate);
        worker.startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return delegate.finished > 0 && !worker.isUploading(); }));
        worker.stopUploadTimer();
        EXPECT_TRUE(queuedNotes().isEmpty());
        EXPECT_EQ(serverWords(), words);
        // With sentBefore 1 the list must be two trues, the refused edit and the one sent by the
        // pass; with 0 it must be a single true.
        EXPECT_EQ(editsUnderTheirOwnSession(), QList<bool>(c.sentBefore + 1, true));
        server.clearReceivedRequests();
    }
}

} // namespace
