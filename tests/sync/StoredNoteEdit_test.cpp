/*
 * Runs edits of a note through StoredNoteEdit::send against a fake server and compares three views
 * of each: what the page's callbacks heard, what the local queue still holds, and what words the
 * server's note ends up with. Setup plants one note on the server, and the edits carry its id. The
 * first test sends one edit for each kind of server answer, all in the same fixture, so each round
 * has to leave the queue empty for the next. The second destroys the page while its request is
 * held, then closes the databases so that the queue cannot take an edit.
 */
#include "data/sync/StoredNoteEdit.h"

#include "data/store/TraceDB.h"
#include "data/sync/SyncNotifications.h"
#include "data/sync/UploadsInFlight.h"
#include "platform/foundation/NotificationCenter.h"
#include "sync/SyncFixture.h"

#include <algorithm>
#include <memory>

// A page hands an edit of a note the server holds over and hears what became of it: the edit is
// queued, as an edit of that note, before its request goes out, is on its way until its answer,
// and its answer decides whether its row leaves; the queue settles whether or not the page is
// still there.

namespace {

const QString kOldWords = QStringLiteral("上周到店看过车");

class StoredNoteEditTest : public SyncFixture {
protected:
    // The base setup comes first because it signs in: without a user, the id read next would not
    // be there. The demo data must hold a customer of this salesperson, since the search result is
    // dereferenced unchecked.
    void SetUp() override {
        SyncFixture::SetUp();
        salesId = *UserInfo::User()->userId;
        server.withData([this](FakeData& data) {
            const auto own = std::find_if(data.customers.cbegin(), data.customers.cend(),
                                          [this](const FakeCustomer& c) { return c.salesId == salesId; });
            cid = own->id;
            noteId = data.nextId();
            data.traces.append({noteId, cid, salesId, QString(), data.now() - 86400000, 0, 1, kOldWords});
        });
    }

    // The id ties the edit to the planted note, while queueRowID stays unset, so a value found
    // there later shows that the edit was given a row in the queue.
    TraceDetailEntity editTo(const QString& words) const {
        TraceDetailEntity edit;
        edit.ID = noteId;
        edit.salesID = salesId;
        edit.customerID = cid;
        edit.time = 1433124000;
        edit.marklevel = QStringLiteral("H级");
        edit.tracestate = QStringLiteral("到店");
        edit.content = words;
        return edit;
    }

    QString serverWords() {
        return server.withData([this](FakeData& data) {
            return std::find_if(data.traces.cbegin(), data.traces.cend(),
                                [this](const FakeTrace& trace) { return trace.id == noteId; })
                ->content;
        });
    }

    static QList<TraceDetailEntity> queued() { return DBHelper::sharedInstance()->traceDB()->getAllData(); }

    // What the page heard, in order.
    struct Heard {
        // Kept out of `answers`, so that waiting for `answers` to fill waits for the outcome and
        // not for the request's start.
        std::optional<TraceDetailEntity> onItsWay;
        QStringList answers;
        std::optional<TraceDetailEntity> waiting;
        QString refusal;
    };
    // Each callback holds its own share of `heard`, so a late call still writes to a live object
    // even if the test has let go of it.
    StoredNoteEdit::Answers listening(const std::shared_ptr<Heard>& heard) const {
        return {
            [heard](const TraceDetailEntity& queued) { heard->onItsWay = queued; },
            [heard](const TraceDetailEntity& waiting) {
                heard->waiting = waiting;
                heard->answers.append("waits");
            },
            [heard](qint64) { heard->answers.append("stored"); },
            [heard](qint64, const QString& message) {
                heard->refusal = message;
                heard->answers.append("refused");
            },
            [heard] { heard->answers.append("not queued"); },
        };
    }

    qint64 salesId = 0;
    qint64 cid = 0;
    qint64 noteId = 0;
};

TEST_F(StoredNoteEditTest, TheAnswerDecidesWhetherTheQueuedEditLeavesAndWhatThePageHears) {
    enum class Server { Confirms, RefusesTheEdit, LosesTheAnswer, RefusesTheSession };
    const struct {
        const char* name;
        Server server;
        const char* heard;
        bool staysQueued;
        // A refused session is an answer too, so that edit waits unmarked; only the lost answer
        // leaves open whether the server made the edit.
        bool marked;      // its answer was lost: a pass reads the note before it goes again
        bool madeOnServer;
    } cases[] = {
        {"confirmed", Server::Confirms, "stored", false, false, true},
        {"refused by the server", Server::RefusesTheEdit, "refused", false, false, false},
        {"answer lost after the server made it", Server::LosesTheAnswer, "waits", true, true, true},
        {"session refused", Server::RefusesTheSession, "waits", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name makes the words differ from round to round, so finding them on the
        // server proves that this round's edit was made.
        const QString words = QStringLiteral("改过：%1").arg(QString::fromUtf8(c.name));
        switch (c.server) {
        case Server::Confirms:
            break;
        case Server::RefusesTheEdit:
            server.setFault("updatetracerecord", FakeFault::refusal(5, QStringLiteral("跟进记录修改失败")).only(1));
            break;
        case Server::LosesTheAnswer:
            server.setFault("updatetracerecord", FakeFault::actThenDrop().only(1));
            break;
        case Server::RefusesTheSession:
            server.setFault("updatetracerecord", FakeFault::sessionExpired().only(1));
            break;
        }
        int announced = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, kHandleTraceErrorNotification,
                                                        [&](const Notification&) { ++announced; });
        // Read afresh each round because the note keeps earlier edits: in the "session refused"
        // case these are the words of the case whose answer was lost.
        const QString before = serverWords();
        const auto heard = std::make_shared<Heard>();
        StoredNoteEdit::send(editTo(words), &observer, listening(heard));
        ASSERT_TRUE(waitFor([&] { return !heard->answers.isEmpty(); }));
        EXPECT_EQ(heard->answers, QStringList{QString::fromUtf8(c.heard)});
        ASSERT_TRUE(heard->onItsWay);
        EXPECT_EQ(heard->onItsWay->ID, noteId);
        EXPECT_TRUE(heard->onItsWay->queueRowID) << "queued before its request went out";
        EXPECT_EQ(server.receivedRequests("updatetracerecord").size(), 1);
        EXPECT_EQ(serverWords(), c.madeOnServer ? words : before);

        const QList<TraceDetailEntity> left = queued();
        // Asserted, not merely expected, because the checks below take the first row.
        ASSERT_EQ(left.size(), c.staysQueued ? 1 : 0);
        EXPECT_EQ(announced, c.staysQueued ? 1 : 0) << "a waiting edit is announced, so that a pass comes";
        if (c.staysQueued) {
            EXPECT_EQ(left.first().ID, noteId) << "it waits as an edit of the server's note";
            EXPECT_EQ(left.first().content, words);
            EXPECT_EQ(left.first().sentUnanswered, c.marked);
            ASSERT_TRUE(heard->waiting);
            EXPECT_EQ(heard->waiting->queueRowID, left.first().queueRowID);
            EXPECT_FALSE(UploadsInFlight::isHeld(left.first())) << "no longer on its way";
            // Clears the row for the next round: left behind by the "answer lost" case, it would
            // make the "session refused" case count two rows instead of one.
            ASSERT_TRUE(DBHelper::sharedInstance()->traceDB()->deleteDataWithID(*left.first().queueRowID));
        }
        if (c.server == Server::RefusesTheEdit) {
            EXPECT_EQ(heard->refusal, QStringLiteral("跟进记录修改失败"));
        }
        if (c.server == Server::RefusesTheSession) {
            // Closed first because signing in opens both databases again.
            closeDatabases();
            signIn(FakeData::kDemoPhone);
        }
        server.clearReceivedRequests();
    }
}

// A page gone before the answer hears nothing; the queue is settled all the same. Nor does
// anything go when the queue cannot take the edit: the page hears so at once.
TEST_F(StoredNoteEditTest, TheQueueSettlesWithoutThePageAndAnEditItCannotTakeIsNotSent) {
    server.setFault("updatetracerecord", FakeFault::hold().only(1));
    auto page = std::make_unique<QObject>();
    const auto heard = std::make_shared<Heard>();
    StoredNoteEdit::send(editTo(QStringLiteral("页面已关闭")), page.get(), listening(heard));
    // The request must have reached the server before the page goes, so that the page disappears
    // between sending and answer.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("updatetracerecord") == 1; }));
    page.reset();
    server.releaseHeld("updatetracerecord");
    // Waits on the queue, as no callback is expected that could signal the end.
    ASSERT_TRUE(waitFor([&] { return queued().isEmpty(); }));
    EXPECT_EQ(serverWords(), QStringLiteral("页面已关闭"));
    EXPECT_TRUE(heard->answers.isEmpty());

    server.clearReceivedRequests();
    // With its database closed the queue has nowhere to put the edit; from here on the test looks
    // at callbacks and requests, not at queued rows.
    closeDatabases();
    QObject stillThere;
    const auto refused = std::make_shared<Heard>();
    StoredNoteEdit::send(editTo(QStringLiteral("无处排队")), &stillThere, listening(refused));
    ASSERT_TRUE(waitFor([&] { return !refused->answers.isEmpty(); }));
    EXPECT_EQ(refused->answers, QStringList{"not queued"});
    EXPECT_FALSE(refused->onItsWay);
    EXPECT_TRUE(server.receivedRequests("updatetracerecord").isEmpty());
}

} // namespace
