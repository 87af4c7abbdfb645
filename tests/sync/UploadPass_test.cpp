/*
 * Drives a real upload worker against real queue databases and a fake sender, then compares two
 * things: the labels sent, in order, and the labels still queued. The fixture signs a salesperson
 * in, opens a database under the test home and hands the sender to the worker, keeping a plain
 * pointer to script answers. Most tests start a pass through runPass and the upload timer, and the
 * last two call circleUploadContactedInfo directly. Either way a test waits for the delegate's
 * "finish" before it reads the queues. The clock, signed-in user and open database are shared by
 * the whole process, so the order of setting up and taking down matters.
 */
#include "data/sync/AsynQueueManagerStrategyA.h"

#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"
#include "data/sync/SyncNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "support/LateSpan.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"
#include "sync/ScriptedUploadSender.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

// The upload worker's passes over both queues, with the API scripted: which record goes when,
// what stays queued, and where a sign-out or an unreachable server stops a pass. No network:
// each test runs in moments.

namespace {

using Answer = ScriptedUploadSender::Answer;

// Every record's time is this minus its age, so an age of 300 gives 1433123700 on each run.
constexpr qint64 kNow = 1433124000;
// Serves both as the signed-in user and as the owner written into queued records; the tests use
// 2002 for somebody else.
constexpr qint64 kSalesperson = 1001;

// A waiting record: a contact record or a follow-up note, `age` seconds old, named by `label`.
struct Waiting {
    // Picks the queue the record is inserted into: contactQueueDB for Contact, traceDB for Note.
    enum Kind { Contact, Note } kind;
    // Subtracted from kNow, so the larger age is the older record and the one expected to go
    // first.
    qint64 age;
    // Stored as the call's name or the note's content. The scripted answers, the sender's list and
    // stillQueued all identify a record by this text, so labels within one case must differ.
    const char* label;
};

// Keeps both reports in one list, so a comparison with it checks their order and that neither came
// twice.
class RecordingDelegate : public QObject, public AsynQueueManagerStrategyADelegate {
public:
    QStringList events;
    void notifyAsynQueueStart() override { events.append("start"); }
    void notifyAsynQueueFinish() override { events.append("finish"); }
};

class UploadPassTest : public testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so TearDown
    // must cope with a worker that was never made.
    void SetUp() override {
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        Clock::setTimersDriven(true); // the 120-second timer starts no pass of its own
        // The user is in place before the database opens and the worker exists, so a pass has
        // somebody to send for from the start.
        signIn(kSalesperson);
        const QString directory = QDir(Paths::home()).filePath("salesperson");
        QDir().mkpath(directory);
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(directory));
        auto scripted = std::make_unique<ScriptedUploadSender>();
        // Taken before the move below, which empties the local pointer. The worker owns the sender
        // from then on, so this pointer is good only while the worker lives.
        sender = scripted.get();
        worker = std::make_unique<AsynQueueManagerStrategyA>(std::move(scripted));
        worker->setDelegate(&delegate);
    }

    // The worker goes first, so it cannot touch a closed database or see the user vanish. The user
    // is cleared because it would otherwise carry over into the next test in the process.
    void TearDown() override {
        worker.reset();
        DBHelper::sharedInstance()->Close();
        UserInfo::setUser(std::nullopt);
    }

    // Replaces whoever is signed in, with a token that differs for each user. It is also called in
    // the middle of a pass to stand for a change of user. The ASSERT leaves only this helper, not
    // the test that called it.
    static void signIn(qint64 userId) {
        MUserInfo user;
        user.userId = userId;
        user.userToken = QStringLiteral("token-%1").arg(userId);
        UserInfo::setUser(user);
        ASSERT_TRUE(UserInfo::isLogin());
    }

    // Inserts in list order, which is what "the order queued" means for records of the same
    // second. The owner is kSalesperson whoever is signed in, and the customer is 1 throughout, so
    // two calls of equal age differ only by label and row.
    static void queue(const QList<Waiting>& records) {
        const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
        for (const Waiting& waiting : records) {
            if (waiting.kind == Waiting::Contact) {
                ContactInfoData record;
                record.sid = kSalesperson;
                record.cid = 1;
                record.contacttype = 1;
                record.name = QString::fromUtf8(waiting.label);
                record.contacttime = kNow - waiting.age;
                ASSERT_GT(database->contactQueueDB()->insertContactData(record), 0);
            } else {
                TraceDetailEntity note;
                note.salesID = kSalesperson;
                note.customerID = 1;
                note.time = kNow - waiting.age;
                note.content = QString::fromUtf8(waiting.label);
                ASSERT_GT(database->traceDB()->insertData(note), 0);
            }
        }
    }

    // The labels still queued, oldest first.
    static QStringList stillQueued() {
        QList<std::pair<qint64, QString>> left;
        const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
        for (const ContactInfoData& record : database->contactQueueDB()->getAllContactData())
            left.append({record.time, record.name});
        for (const TraceDetailEntity& note : database->traceDB()->getAllData())
            left.append({note.time, note.content});
        // Only the times are compared. Being stable, the sort keeps rows of equal time in the
        // order they were read, with calls ahead of notes because they were appended first.
        std::stable_sort(left.begin(), left.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList labels;
        for (const auto& [time, label] : left)
            labels.append(label);
        return labels;
    }

    // Runs one pass from a stopped timer, the sends and the delegate's reports noted afresh.
    void runPass() {
        // The list covers one pass only, so a test that needs the sends of two passes must copy it
        // before the second call.
        sender->sent.clear();
        delegate.events.clear();
        // The timer keeps running after a pass has ended, so it is stopped first to let the start
        // below begin a new pass at once.
        worker->stopUploadTimer();
        worker->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
        // An exact match: a second start or finish, or a finish with no start, fails here.
        EXPECT_EQ(delegate.events, (QStringList{"start", "finish"}));
        // By the time "finish" is reported the worker must already count itself idle.
        EXPECT_FALSE(worker->isUploading());
    }

    // Not owned; see SetUp.
    ScriptedUploadSender* sender = nullptr;
    RecordingDelegate delegate;
    // Declared after the delegate, so even without TearDown it would be destroyed before the
    // delegate it reports to.
    std::unique_ptr<AsynQueueManagerStrategyA> worker;
};

// The mixed case tells a merged order from one queue after the other: ages 300, 200, 100 and 50
// alternate between notes and calls, so sending all calls first would give a different list. Each
// case must end with empty queues, as the next one inserts into the same database.
TEST_F(UploadPassTest, APassSendsBothQueuesOldestFirstAndEmptiesThem) {
    const struct {
        const char* name;
        QList<Waiting> queued;
        QStringList order;
    } cases[] = {
        {"mixed",
         {{Waiting::Contact, 100, "call 100"},
          {Waiting::Note, 300, "note 300"},
          {Waiting::Contact, 200, "call 200"},
          {Waiting::Note, 50, "note 50"}},
         {"note 300", "call 200", "call 100", "note 50"}},
        {"same second: in the order queued",
         {{Waiting::Contact, 60, "first call"},
          {Waiting::Contact, 60, "second call"},
          {Waiting::Note, 30, "first note"},
          {Waiting::Note, 30, "second note"}},
         {"first call", "second call", "first note", "second note"}},
        {"notes only", {{Waiting::Note, 5, "new"}, {Waiting::Note, 500, "old"}}, {"old", "new"}},
        {"calls only", {{Waiting::Contact, 5, "new"}, {Waiting::Contact, 500, "old"}}, {"old", "new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        queue(c.queued);
        runPass();
        EXPECT_EQ(sender->sent, c.order);
        EXPECT_EQ(stillQueued(), QStringList());
    }
}

// The twin cases share second, customer and owner, so a delete that matched on those would remove
// both records. Only a delete by row leaves the refused twin behind.
TEST_F(UploadPassTest, OnlyWhatTheServerConfirmedLeavesItsQueueByItsOwnRow) {
    const struct {
        const char* name;
        QList<Waiting> queued;
        // Keyed by label. A label missing here is accepted, as "call ok" is; NotStored is the
        // reply that accepts a note without giving an id, and the note still leaves.
        QHash<QString, Answer> answers;
        QStringList left;
    } cases[] = {
        {"a refused call and a refused note stay",
         {{Waiting::Contact, 40, "call ok"},
          {Waiting::Contact, 30, "call lost"},
          {Waiting::Note, 20, "note ok"},
          {Waiting::Note, 10, "note lost"}},
         {{"call lost", Answer::Refused}, {"note lost", Answer::Refused}},
         {"call lost", "note lost"}},
        {"a note accepted without an id leaves too",
         {{Waiting::Note, 20, "no id"}, {Waiting::Note, 10, "stored"}},
         {{"no id", Answer::NotStored}},
         {}},
        {"of two calls of one second only the confirmed one goes",
         {{Waiting::Contact, 10, "twin ok"}, {Waiting::Contact, 10, "twin lost"}},
         {{"twin lost", Answer::Refused}},
         {"twin lost"}},
        {"of two notes of one second only the confirmed one goes",
         {{Waiting::Note, 10, "twin lost"}, {Waiting::Note, 10, "twin ok"}},
         {{"twin lost", Answer::Refused}},
         {"twin lost"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Anything left over from an earlier case would be sent too and spoil the counts, so the
        // test stops here instead of reporting misleading failures.
        ASSERT_EQ(stillQueued(), QStringList());
        queue(c.queued);
        sender->answers = c.answers;
        runPass();
        // Equal sizes mean a refused record is not tried again within the same pass and does not
        // hold up those after it.
        EXPECT_EQ(sender->sent.size(), c.queued.size()) << "each record went once";
        EXPECT_EQ(stillQueued(), c.left);
        // The next pass finds the server well again and empties the queues.
        sender->answers.clear();
        if (!c.left.isEmpty())
            runPass();
        ASSERT_EQ(stillQueued(), QStringList());
    }
}

// An edit of a note the server holds, accepted without an id, changed that note: it leaves its
// queue as that note, or, edited again while on its way, stays an edit of it for the next pass.
TEST_F(UploadPassTest, AnEditAcceptedWithoutAnIdSettlesAsTheNoteItChanged) {
    constexpr qint64 kServerNote = 70;
    const struct {
        const char* name;
        // Empty when nobody touches the note during the send; otherwise the text written while the
        // first is on its way.
        std::optional<QString> editedMeanwhile;
        QStringList sent;
    } cases[] = {
        {"as it was sent", std::nullopt, {"改约周日"}},
        {"edited again on its way", QStringLiteral("改约下周一"), {"改约周日", "改约下周一"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> announced;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(
            &observer, kBackGroundUploadNotesSuccessNotification,
            [&](const Notification& n) { announced.append(n.object.value<TraceDetailEntity>().ID); });
        const std::shared_ptr<TraceDB> notes = DBHelper::sharedInstance()->traceDB();
        TraceDetailEntity edit;
        // ID names the note on the server, while queueRowID below names its row in the local
        // queue. The two are separate keys, and the copy made in the hook needs both.
        edit.ID = kServerNote;
        edit.salesID = kSalesperson;
        edit.customerID = 1;
        edit.time = kNow - 600;
        edit.content = QStringLiteral("改约周日");
        edit.queueRowID = notes->insertData(edit);
        ASSERT_GT(*edit.queueRowID, 0);
        sender->answers = {{"改约周日", Answer::NotStored}, {"改约下周一", Answer::NotStored}};
        // Sends are counted from zero, so this picks the first.
        sender->beforeAnswerTo = 0;
        // Runs while the send is under way and its answer has not yet reached the worker. The
        // worker has by then sent the old text, so the answer settles that text and not the newer
        // one in the row.
        sender->beforeAnswer = [&] {
            if (!c.editedMeanwhile)
                return;
            TraceDetailEntity again = edit;
            again.content = *c.editedMeanwhile;
            ASSERT_TRUE(notes->updateDataWithTraceEntity(again));
        };
        runPass();
        // Copied now because the second runPass clears the sender's list.
        QStringList sent = sender->sent;
        if (c.editedMeanwhile) {
            const TraceDB::Notes left = notes->getAllData();
            ASSERT_EQ(left.size(), 1);
            EXPECT_EQ(left.first().ID, kServerNote) << "still an edit of the note it changed";
            EXPECT_EQ(left.first().content, *c.editedMeanwhile);
            runPass();
            sent += sender->sent;
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(stillQueued(), QStringList());
        // One announcement even when two passes were needed: accepting the outdated text announces
        // nothing, and the note's own ID is given although the reply had none.
        EXPECT_EQ(announced, QList<qint64>{kServerNote}) << "announced once it left";
    }
}

// The four records alternate between the queues, so stopping is checked across both. The change of
// user comes before the answer, yet the record being sent still leaves its queue.
TEST_F(UploadPassTest, ASignOutOrAChangeOfUserMidPassStopsTheSendsAndKeepsTheRest) {
    const struct {
        const char* name;
        // Counted from zero: 2 is the third send, and 3 the last, after which nothing remains to
        // be held back.
        qsizetype duringSend;
        std::optional<qint64> nextUser;
        QStringList sent;
    } cases[] = {
        {"signed out during the first send", 0, std::nullopt, {"1"}},
        {"signed out during the third send", 2, std::nullopt, {"1", "2", "3"}},
        {"another salesperson signed in during the second send", 1, 2002, {"1", "2"}},
        {"signed out during the last send", 3, std::nullopt, {"1", "2", "3", "4"}},
    };
    const QStringList all{"1", "2", "3", "4"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(kSalesperson);
        queue({{Waiting::Contact, 40, "1"},
               {Waiting::Note, 30, "2"},
               {Waiting::Contact, 20, "3"},
               {Waiting::Note, 10, "4"}});
        sender->beforeAnswerTo = c.duringSend;
        sender->beforeAnswer = [&c] {
            if (c.nextUser)
                signIn(*c.nextUser);
            else
                UserInfo::setUser(std::nullopt);
        };
        runPass();
        // Always the first part of the full list, so its length also tells what must remain: with
        // 1 and 2 sent, all.mid(2) is 3 and 4.
        EXPECT_EQ(sender->sent, c.sent);
        // The send under way was confirmed; what never went waits for its user's next pass.
        EXPECT_EQ(stillQueued(), all.mid(c.sent.size()));

        signIn(kSalesperson);
        // Matches no send, so the pass that clears the queues is not interrupted by the same
        // sign-out.
        sender->beforeAnswerTo = -1;
        if (!stillQueued().isEmpty()) {
            runPass();
            ASSERT_EQ(stillQueued(), QStringList());
        }
    }
}

// Sets a time-out against a refusal. After a time-out on 2, records 2 and 3 both stay, since a
// timed-out record may or may not be stored and 3 was never tried. After a refusal of 1, the pass
// still sends 2 and 3.
TEST_F(UploadPassTest, AnUnreachableServerEndsThePassAndLeavesTheRestForTheNext) {
    const struct {
        const char* name;
        QHash<QString, Answer> answers;
        QStringList sent;
        QStringList left;
    } cases[] = {
        {"three time-outs in a row: only the first is tried",
         {{"1", Answer::TimedOut}, {"2", Answer::TimedOut}, {"3", Answer::TimedOut}},
         {"1"},
         {"1", "2", "3"}},
        {"a time-out after an accepted record", {{"2", Answer::TimedOut}}, {"1", "2"}, {"2", "3"}},
        {"a refusal is the record's own: the pass goes on", {{"1", Answer::Refused}}, {"1", "2", "3"}, {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        queue({{Waiting::Contact, 30, "1"}, {Waiting::Note, 20, "2"}, {Waiting::Contact, 10, "3"}});
        sender->answers = c.answers;
        runPass();
        EXPECT_EQ(sender->sent, c.sent);
        EXPECT_EQ(stillQueued(), c.left);
        EXPECT_TRUE(worker->isTimerWoking()) << "the next tick tries again";

        sender->answers.clear();
        worker->stopUploadTimer(); // no tick of its own while the clock moves on
        passTheLateSpan();
        runPass();
        // The second pass must send exactly what the first one left, in the same order, including
        // the record that timed out.
        EXPECT_EQ(sender->sent, c.left);
        ASSERT_EQ(stillQueued(), QStringList());
    }
}

// Five records with three outcomes: three accepted (one without an id), one refused and one timed
// out. Unlike a pass from the timer, a time-out here stops nothing, as every send is already out.
TEST_F(UploadPassTest, TheParallelPassSendsEverythingAtOnceAndKeepsOnlyWhatWasNotAccepted) {
    QStringList posted;
    QObject observer;
    for (const QString& name : {kHandleOrderRightNotification, kHandleTraceRightNotification,
                                kBackGroundUploadNotesSuccessNotification}) {
        NotificationCenter::defaultCenter().addObserver(
            &observer, name, [&](const Notification& n) { posted.append(n.name); });
    }
    queue({{Waiting::Contact, 50, "call ok"},
           {Waiting::Note, 40, "note no id"},
           {Waiting::Contact, 30, "call refused"},
           {Waiting::Note, 20, "note timed out"},
           {Waiting::Note, 10, "note ok"}});
    sender->answers = {{"note no id", Answer::NotStored},
                       {"call refused", Answer::Refused},
                       {"note timed out", Answer::TimedOut}};
    // Answers are withheld until release. If the worker waited for one before the next send, the
    // count below would never reach five.
    sender->holding = true;

    worker->circleUploadContactedInfo();
    // Checked straight after the call, before any event is handled, so the worker must count
    // itself busy before it returns.
    EXPECT_TRUE(worker->isUploading());
    ASSERT_TRUE(waitFor([&] { return sender->sent.size() == 5; })) << "no send waits for an answer";
    sender->release();
    ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
    EXPECT_EQ(delegate.events, (QStringList{"start", "finish"}));
    // Both counters cover every record dealt with, the refused and timed-out ones included, not
    // only the three accepted.
    EXPECT_EQ(worker->sumUploaded(), 5);
    EXPECT_EQ(worker->curUploaded(), 5);
    EXPECT_FALSE(worker->isUploading());
    const QStringList left = stillQueued();
    // Compared as sets, so the check does not depend on the order of the rows left.
    EXPECT_EQ(QSet<QString>(left.begin(), left.end()), (QSet<QString>{"call refused", "note timed out"}));
    // The notes accepted are announced before they leave; nothing else is posted.
    EXPECT_EQ(posted, (QStringList(2, kBackGroundUploadNotesSuccessNotification)));
    EXPECT_EQ(worker->successNumber(), 0);
}

// The steps build on each other: records 1 and 2 stay queued from the second step to the end, and
// the sender's list is never cleared, so each check of it covers everything sent so far.
TEST_F(UploadPassTest, TheParallelPassSendsNothingWithoutItsUserAndNothingOfTheirsUnderAnother) {
    worker->circleUploadContactedInfo(); // nothing waits: only the end is told
    ASSERT_TRUE(waitFor([&] { return delegate.events == QStringList{"finish"}; }));
    EXPECT_TRUE(sender->sent.isEmpty());

    queue({{Waiting::Contact, 20, "1"}, {Waiting::Note, 10, "2"}});
    delegate.events.clear();
    UserInfo::setUser(std::nullopt);
    worker->circleUploadContactedInfo();
    // Read without waiting: with nobody signed in, the end is reported before the call returns,
    // and no start is reported at all.
    EXPECT_EQ(delegate.events, QStringList{"finish"});
    EXPECT_FALSE(worker->isUploading());

    // Another salesperson signs in while the queues are being read: nothing goes.
    signIn(kSalesperson);
    delegate.events.clear();
    worker->circleUploadContactedInfo();
    // The user changes after the call returns but before events are handled again, so the worker
    // has to compare users after its read and not only when it is called.
    signIn(2002);
    ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
    EXPECT_EQ(delegate.events, QStringList{"finish"});
    EXPECT_TRUE(sender->sent.isEmpty());

    // The user changes while the answers are on their way: the salesperson's own database is
    // closed, so the answers delete nothing of the colleague's and both records wait for their
    // owner (the server saw them once already; a second send is the price of at-least-once).
    signIn(kSalesperson);
    delegate.events.clear();
    const QString colleague = QDir(Paths::home()).filePath("colleague");
    sender->holding = true;
    worker->circleUploadContactedInfo();
    ASSERT_TRUE(waitFor([&] { return sender->sent.size() == 2; }));
    // Closed while both answers are still held, so they arrive when a different database is open.
    DBHelper::sharedInstance()->Close();
    signIn(2002);
    QDir().mkpath(colleague);
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(colleague));
    // Bait for a wrong delete. Rows in separate databases can carry the same number, so an answer
    // applied to whichever database is open could remove this record in place of the
    // salesperson's.
    queue({{Waiting::Contact, 5, "colleague's"}});
    sender->release();
    ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
    EXPECT_EQ(sender->sent, (QStringList{"1", "2"}));
    EXPECT_EQ(stillQueued(), QStringList{"colleague's"});

    DBHelper::sharedInstance()->Close();
    signIn(kSalesperson);
    // Reopening the first database shows that the late answers did not reach it either: both
    // records are still there.
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(QDir(Paths::home()).filePath("salesperson")));
    EXPECT_EQ(stillQueued(), (QStringList{"1", "2"}));
}

} // namespace
