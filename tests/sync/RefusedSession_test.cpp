#include "data/sync/AsynQueueManagerStrategyA.h"

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/sync/SyncNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/LateSpan.h"
#include "support/QueueHold.h"
#include "support/RecordedRefusals.h"
#include "support/RecordingAlertPresenter.h"
#include "sync/SyncFixture.h"
#include "support/WaitFor.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

// A salesperson's session that the server no longer takes (-200: its token expired, or they
// signed in elsewhere), or that ends on the device while an upload is about to go: no record is
// lost, none goes under another salesperson's session or under none, and each is on the server
// once after its salesperson signs in again.

namespace {

constexpr qint64 kNow = 1433124000;

const QStringList kUploadPaths{"handleorder", "updatetracerecord", "getclientinfocps"};

class QueueDelegate : public QObject, public AsynQueueManagerStrategyADelegate {
public:
    int finished = 0;
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { ++finished; }
};

enum class Kind { Call, Sms, Note, Edit };

class RefusedSessionTest : public SyncFixture {
protected:
    RefusedSessionTest() : SyncFixture(FakeData::generated(60)) {}

    void SetUp() override {
        SyncFixture::SetUp();
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        Clock::setTimersDriven(true);
        salesId = *UserInfo::User()->userId;
        server.withData([this](FakeData& data) {
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == salesId)
                    customers.append(customer.id);
            }
        });
        worker = std::make_unique<AsynQueueManagerStrategyA>();
        worker->setDelegate(&delegate);
    }

    void TearDown() override {
        worker.reset();
        SyncFixture::TearDown();
    }

    // The next customer of the salesperson no other record of the test is about.
    qint64 freshCustomer() { return customers.at(used_++); }

    ContactInfoData contact(qint64 cid, int type, qint64 age) const {
        ContactInfoData record;
        record.sid = salesId;
        record.cid = cid;
        record.contacttype = type;
        record.contactsource = 1;
        record.name = QStringLiteral("张三");
        record.phone = QStringLiteral("13900001234");
        record.time = kNow - age;
        record.contacttime = record.time;
        record.isnewclient = 0;
        return record;
    }

    // A new note, or with `serverId` an edit of the server's note of that id.
    TraceDetailEntity note(qint64 cid, qint64 age, const QString& content, qint64 serverId = -1) const {
        TraceDetailEntity made;
        made.ID = serverId;
        made.salesID = salesId;
        made.customerID = cid;
        made.name = QStringLiteral("王晓明");
        made.time = kNow - age;
        made.marklevel = QStringLiteral("H级");
        made.tracestate = QStringLiteral("到店");
        made.content = content;
        return made;
    }

    // A record of `kind` about a customer of its own, made `age` seconds ago, queued as its page
    // queues it; an edit changes a note the server already holds.
    struct Made {
        Kind kind;
        qint64 cid;
        qint64 time;
        QString content;
        qint64 serverId = -1;
    };
    Made make(Kind kind, qint64 age) {
        Made made{kind, freshCustomer(), kNow - age, QStringLiteral("第%1条跟进").arg(used_)};
        if (kind == Kind::Edit) {
            made.serverId = server.withData([&](FakeData& data) {
                const auto stored =
                    std::find_if(data.traces.cbegin(), data.traces.cend(),
                                 [&](const FakeTrace& trace) { return trace.customerId == made.cid; });
                if (stored != data.traces.cend())
                    return stored->id;
                data.traces.append({data.nextId(), made.cid, salesId, QString(), (kNow - 86400) * 1000, 0, 1,
                                    QStringLiteral("旧的跟进")});
                return data.traces.last().id;
            });
        }
        return made;
    }
    void queue(const Made& made) const {
        if (made.kind == Kind::Call || made.kind == Kind::Sms)
            ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(contactOf(made)), 0);
        else
            ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(noteOf(made)), 0);
    }
    ContactInfoData contactOf(const Made& made) const {
        return contact(made.cid, made.kind == Kind::Sms ? 2 : 1, kNow - made.time);
    }
    TraceDetailEntity noteOf(const Made& made) const {
        return note(made.cid, kNow - made.time, made.content, made.serverId);
    }

    // How often the server holds the record: a call or SMS by its customer, kind and time, a
    // new note by its words; an edit is there once when its note shows its words.
    int copiesOf(const Made& made) {
        return server.withData([&](FakeData& data) {
            if (made.kind == Kind::Call || made.kind == Kind::Sms) {
                return int(
                    std::count_if(data.contacts.cbegin(), data.contacts.cend(), [&](const FakeContact& c) {
                        return c.customerId == made.cid && c.type == (made.kind == Kind::Sms ? 2 : 1) &&
                               c.deviceRecordTimeMs == made.time * 1000;
                    }));
            }
            return int(std::count_if(data.traces.cbegin(), data.traces.cend(), [&](const FakeTrace& trace) {
                return trace.content == made.content && (made.serverId < 1 || trace.id == made.serverId);
            }));
        });
    }

    int queued() const {
        const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
        return int(database->contactQueueDB()->getAllContactData().size() +
                   database->traceDB()->getAllData().size());
    }

    // The session ends on the server: every request under its token is answered -200.
    void expireSessionOnTheServer() {
        server.withData([this](FakeData& data) { data.userById(salesId)->token.clear(); });
    }

    // The uploads and look-ups the server received since the last call, kept for the session
    // check.
    qsizetype takeUploads() {
        qsizetype taken = 0;
        for (const FakeRequest& request : server.receivedRequests()) {
            if (kUploadPaths.contains(request.path.section('/', -1))) {
                uploads.append(request);
                ++taken;
            }
        }
        server.clearReceivedRequests();
        return taken;
    }

    // Every upload and look-up went under a session of the salesperson it was about.
    void expectEachUnderItsOwnSession() {
        takeUploads();
        const QHash<QString, qint64> owners =
            server.withData([](FakeData& data) { return data.sessionOwners; });
        for (const FakeRequest& request : std::as_const(uploads)) {
            const QString token = request.param("userToken");
            EXPECT_FALSE(token.isEmpty()) << request.path.toStdString() << " went without a session";
            EXPECT_EQ(owners.value(token), request.param("sid").toLongLong())
                << request.path.toStdString() << " went under another salesperson's session";
        }
    }

    // The app's own worker passes only for what a test of it asks: whatever an earlier test of
    // this process left listening (its cloud button) starts it when a page announces a waiting
    // record, its start landing whenever the background pool gets to it, maybe after the
    // salesperson signed in again. A pass of it beside this test's pass finds the record on its
    // way and leaves it, or sends it too. Its start on its way lands, its pass ends, and its
    // timer stops.
    static void quietTheAppsWorker() {
        AsynQueueManagerStrategyA* app = AsynQueueManagerStrategyA::shareInstance();
        ASSERT_TRUE(Dispatch::waitForBackground(kWorkWaitMs));
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitFor([app] { return !app->isUploading(); }));
        app->stopUploadTimer();
    }

    // One pass through the timer, to its end, with no other worker's beside it; the timer
    // stopped after it.
    void runPass() {
        ASSERT_NO_FATAL_FAILURE(quietTheAppsWorker());
        const int before = delegate.finished;
        worker->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return delegate.finished > before && !worker->isUploading(); }));
        worker->stopUploadTimer();
    }

    // The salesperson's files close and they, or `phone`, sign in anew.
    void signInAgain(const QString& phone = FakeData::kDemoPhone) {
        takeUploads();
        closeDatabases();
        signIn(phone);
    }

    qint64 salesId = 0;
    QList<qint64> customers;
    QList<FakeRequest> uploads;
    QueueDelegate delegate;
    std::unique_ptr<AsynQueueManagerStrategyA> worker;

private:
    int used_ = 0;
};

// Two calls, an SMS, a note and an edit wait; the session ends on the server before a pass. The
// first request of the pass meets -200, whichever record or look-up it is: nothing leaves its
// queue, the pass ends there, and no later pass sends anything under that session. A colleague
// may work on the device meanwhile. Once the salesperson is signed in again, each record is on
// the server once.
TEST_F(RefusedSessionTest, ARefusedSessionEndsThePassAndEveryRecordGoesOnceItsSalespersonIsBack) {
    const struct {
        const char* name;
        Kind first;      // the record sent first
        bool unanswered; // its earlier upload went unanswered: the pass first reads its timeline
        bool colleagueBetween;
    } cases[] = {
        {"a call", Kind::Call, false, false},
        {"an SMS, a colleague between", Kind::Sms, false, true},
        {"a note", Kind::Note, false, false},
        {"an edit", Kind::Edit, false, false},
        {"the look-up of an unanswered call", Kind::Call, true, false},
        {"the look-up of an unanswered note, a colleague between", Kind::Note, true, true},
    };
    const QString colleague = colleaguePhone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedRefusals refusals;
        QList<Made> records{make(c.first, 500)};
        for (Kind kind : {Kind::Call, Kind::Call, Kind::Sms, Kind::Note, Kind::Edit})
            records.append(make(kind, 400 - 50 * records.size()));
        if (c.unanswered) {
            server.setFault(c.first == Kind::Note ? "updatetracerecord" : "handleorder",
                            FakeFault::dropConnection().only(1));
            ASSERT_NO_FATAL_FAILURE(queue(records.first()));
            runPass();
            ASSERT_EQ(queued(), 1);
            passTheLateSpan();
        } else {
            ASSERT_NO_FATAL_FAILURE(queue(records.first()));
        }
        for (const Made& made : records.mid(1))
            ASSERT_NO_FATAL_FAILURE(queue(made));
        takeUploads();

        expireSessionOnTheServer();
        runPass();
        EXPECT_EQ(takeUploads(), 1) << "nothing went after the refusal";
        EXPECT_EQ(queued(), records.size()) << "every record stays queued";
        EXPECT_FALSE(refusals.lines().join('\n').contains("leaves its queue"));
        runPass();
        EXPECT_EQ(takeUploads(), 0) << "nothing goes under the refused session";

        if (c.colleagueBetween) {
            signInAgain(colleague);
            runPass();
        }
        signInAgain();
        runPass();
        EXPECT_EQ(queued(), 0);
        for (const Made& made : records)
            EXPECT_EQ(copiesOf(made), 1) << made.content.toStdString();
        expectEachUnderItsOwnSession();
    }
}

// A call, an SMS or a note sent at once from its page meets -200: it waits in its queue, shown
// as waiting, and goes once its salesperson is signed in again.
TEST_F(RefusedSessionTest, ARecordSentAtOnceIntoARefusedSessionWaitsForItsSalesperson) {
    QObject observer;
    int waitingAnnounced = 0;
    for (const QString& name : {kHandleOrderErrorNotification, kHandleTraceErrorNotification})
        NotificationCenter::defaultCenter().addObserver(&observer, name,
                                                        [&](const Notification&) { ++waitingAnnounced; });
    for (Kind kind : {Kind::Call, Kind::Sms, Kind::Note}) {
        SCOPED_TRACE(int(kind));
        const RecordedRefusals refusals;
        const Made made = make(kind, 0);
        expireSessionOnTheServer();
        const int announced = waitingAnnounced;
        if (kind == Kind::Note) {
            TraceDetailEntity sent = noteOf(made);
            sent.queueRowID = DBHelper::sharedInstance()->traceDB()->insertData(sent);
            worker->uploadNoteRightNow(sent, nullptr, nullptr);
        } else {
            worker->uploadContactInfoRightNow(contactOf(made), CustomerBookEntity());
        }
        ASSERT_TRUE(waitFor([&] { return waitingAnnounced == announced + 1; }));
        EXPECT_EQ(takeUploads(), 1);
        EXPECT_EQ(queued(), 1) << "the record waits";
        EXPECT_EQ(refusals.lines().size(), 1);
        EXPECT_TRUE(refusals.lines().value(0).endsWith("its session was refused; it stays queued"));
        runPass();
        EXPECT_EQ(takeUploads(), 0) << "nothing goes under the refused session";

        signInAgain();
        runPass();
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(copiesOf(made), 1);
        expectEachUnderItsOwnSession();
    }
}

// A page's call, SMS or note whose upload waits on its ledger line when its salesperson signs
// out goes under no session: it waits in their queue, through a colleague's session if one
// comes, and goes once they are back, without being looked for first.
TEST_F(RefusedSessionTest, ARecordWhoseSendWasQueuedAtASignOutWaitsForItsOwnSalesperson) {
    const struct {
        const char* name;
        Kind kind;
        bool colleagueBetween;
    } cases[] = {
        {"a call, back at once", Kind::Call, false},
        {"an SMS, a colleague between", Kind::Sms, true},
        {"a note, back at once", Kind::Note, false},
        {"a note, a colleague between", Kind::Note, true},
    };
    const QString colleague = colleaguePhone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Made made = make(c.kind, 0);
        bool keptBack = false;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, kHandleOrderErrorNotification,
                                                        [&](const Notification&) { keptBack = true; });
        TraceDetailEntity sent = noteOf(made);
        if (c.kind == Kind::Note)
            sent.queueRowID = DBHelper::sharedInstance()->traceDB()->insertData(sent);
        {
            // Its queue row or ledger line waits behind a long write while the session ends.
            QueueHold hold(DBHelper::sharedInstance()->database());
            ASSERT_TRUE(hold.waitUntilHeld());
            if (c.kind == Kind::Note)
                worker->uploadNoteRightNow(sent, nullptr,
                                           [&](std::optional<qint64>, bool) { keptBack = true; });
            else
                worker->uploadContactInfoRightNow(contactOf(made), CustomerBookEntity());
            UserInfo::setUser(std::nullopt); // the session ends; the files are not closed yet
            hold.release();
        }
        ASSERT_TRUE(waitFor([&] { return keptBack; }));
        EXPECT_EQ(takeUploads(), 0) << "nothing went without its session";

        if (c.colleagueBetween) {
            signInAgain(colleague);
            runPass();
        }
        signInAgain();
        EXPECT_EQ(queued(), 1);
        runPass();
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(copiesOf(made), 1);
        EXPECT_EQ(server.receivedRequests("getclientinfocps").size(), 0) << "not looked for first";
        expectEachUnderItsOwnSession();
    }
}

// A page's upload already on its way when its salesperson signs out went under their session;
// its answer settles nothing of the next session, and once they are back the record is on the
// server once.
TEST_F(RefusedSessionTest, AnUploadOnItsWayAtASignOutIsStoredOnceWhenItsSalespersonIsBack) {
    const struct {
        const char* name;
        Kind kind;
        bool colleagueBetween;
    } cases[] = {
        {"a call", Kind::Call, false},
        {"an SMS, a colleague between", Kind::Sms, true},
        {"a note", Kind::Note, false},
    };
    const QString colleague = colleaguePhone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Made made = make(c.kind, 0);
        const QString path = c.kind == Kind::Note ? "updatetracerecord" : "handleorder";
        server.setFault(path, FakeFault::hold().only(1));
        bool answered = false;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, kUploadRightNowSuccessNotification,
                                                        [&](const Notification&) { answered = true; });
        if (c.kind == Kind::Note) {
            TraceDetailEntity sent = noteOf(made);
            sent.queueRowID = DBHelper::sharedInstance()->traceDB()->insertData(sent);
            worker->uploadNoteRightNow(sent, nullptr, [&](std::optional<qint64>, bool) { answered = true; });
        } else {
            worker->uploadContactInfoRightNow(contactOf(made), CustomerBookEntity());
        }
        ASSERT_TRUE(waitFor([&] { return server.heldCount(path) == 1; }));

        signInAgain(c.colleagueBetween ? colleague : FakeData::kDemoPhone);
        server.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return answered; }));
        if (c.colleagueBetween) {
            EXPECT_EQ(queued(), 0) << "nothing of the first salesperson's reached the colleague's queue";
            runPass();
            signInAgain();
        }
        passTheLateSpan();
        runPass();
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(copiesOf(made), 1);
        expectEachUnderItsOwnSession();
    }
}

// A sign-in may get back the token of an earlier session: one the server refused once (a one-off
// -200) or one whose sign-out never reached the server. It is a new session all the same: what
// waits goes once under it, and a -200 to its own requests raises the expiry alert, once for two
// refused together.
TEST_F(RefusedSessionTest, ASignInThatGetsBackAnEarlierSessionsTokenIsANewSession) {
    enum class Earlier { RefusedOnce, SignOutLost };
    const struct {
        const char* name;
        Earlier earlier;
    } cases[] = {
        {"refused once", Earlier::RefusedOnce},
        {"its sign-out lost", Earlier::SignOutLost},
    };
    const std::shared_ptr<RecordingAlertPresenter> alerts = RecordingAlertPresenter::install();
    server.withData([](FakeData& data) { data.signInGivesBackOpenSession = true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Made> waiting{make(Kind::Call, 300), make(Kind::Note, 200)};
        for (const Made& made : waiting)
            ASSERT_NO_FATAL_FAILURE(queue(made));
        const QString token = UserDefaultOperation::sessionToken();
        if (c.earlier == Earlier::RefusedOnce) {
            server.setFault("handleorder", FakeFault::sessionExpired().only(1));
            runPass();
            ASSERT_EQ(queued(), waiting.size());
            EXPECT_EQ(takeUploads(), 1) << "nothing went after the refusal";
        } else {
            // The sign-out never reaches the server, however often it is tried.
            server.setFault("Logout", FakeFault::dropConnection());
            bool signedOut = false;
            RKSHttpRequestLogin::logoutForUser(
                UserInfo::User(), [&](const MResponseObj&) { signedOut = true; },
                [&](const QString&) { signedOut = true; });
            ASSERT_TRUE(waitFor([&] { return signedOut; }));
            ASSERT_FALSE(UserInfo::isLogin());
            server.clearFaults();
        }
        // Neither alert, if one was raised, is tapped: the sign-out takes it away.
        alerts->shown.clear();

        signInAgain();
        ASSERT_EQ(UserDefaultOperation::sessionToken(), token) << "the server gave the earlier token back";
        runPass();
        EXPECT_EQ(queued(), 0);
        for (const Made& made : waiting)
            EXPECT_EQ(copiesOf(made), 1) << made.content.toStdString();
        expectEachUnderItsOwnSession();

        // Two calls refused together: one alert.
        expireSessionOnTheServer();
        server.setFault("handleorder", FakeFault::hold().only(2));
        int announced = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, kHandleOrderErrorNotification,
                                                        [&](const Notification&) { ++announced; });
        const QList<Made> refused{make(Kind::Call, 0), make(Kind::Call, 0)};
        for (const Made& made : refused)
            worker->uploadContactInfoRightNow(contactOf(made), CustomerBookEntity());
        ASSERT_TRUE(waitFor([&] { return server.heldCount("handleorder") == 2; }));
        server.releaseHeld("handleorder");
        ASSERT_TRUE(waitFor([&] { return announced == 2; }));
        ASSERT_EQ(alerts->shown.size(), 1) << "its own -200 raises the expiry alert, once";
        EXPECT_EQ(alerts->shown.first().alert.message, QStringLiteral("登录已过期，请重新登录"));
        EXPECT_EQ(queued(), refused.size());

        alerts->shown.clear();
        signInAgain(); // a new token: the server ended the session
        runPass();
        EXPECT_EQ(queued(), 0);
        for (const Made& made : refused)
            EXPECT_EQ(copiesOf(made), 1);
        takeUploads();
    }
    AlertPresenter::setCurrent(nullptr);
}

} // namespace
