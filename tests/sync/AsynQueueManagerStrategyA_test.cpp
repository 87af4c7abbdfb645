/*
 * Runs an upload worker against a fake server and the app's own queue databases, and checks that a
 * call or note leaves its queue only when the server has answered for it or is found to hold it. A
 * test puts records in the queues or sends a call at once, having first set how the server is to
 * answer, then runs a pass of the worker or moves the clock. It judges the result by the requests
 * the server received, the rows still queued and the notifications the fixture gathered. Faults,
 * sign-outs and restarts are placed at exact moments by holding requests or database work. Waits
 * come before the checks because uploads, counts and passes end asynchronously.
 */
#include "data/sync/AsynQueueManagerStrategyA.h"

#include "data/net/RKSHttpRequestSync.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"
#include "data/sync/LedgeredUpload.h"
#include "data/sync/SyncNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "support/LateSpan.h"
#include "support/QueueHold.h"
#include "support/RecordedEvents.h"
#include "support/RecordedRefusals.h"
#include "support/RecordingAlertPresenter.h"
#include "sync/SyncFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The moment the clock is set to before each test. Records are dated back from it, so the interval
// a send carries is an exact number: a call aged 200 is dated 1433123800 and goes out with
// interval 200 as long as the clock has not moved.
constexpr qint64 kNow = 1433124000;

// The fixture gathers these in a single list, so tests can compare the order of posts of different
// kinds. A notification that is not named here does not show up in that list.
const QStringList kWorkerNotifications{
    kUploadRightNowSuccessNotification,
    kHandleOrderErrorNotification,
    kHandleOrderRightNotification,
    kHandleTraceRightNotification,
    kContactSuccessDeletePendingNotification,
    kBackGroundUploadNotesSuccessNotification,
};

// Keeps starts and finishes in one list because their pairing carries meaning: start then finish
// is a pass that ran, while a finish alone is a start or tick that found nothing to do, or a timer
// already running.
class RecordingQueueDelegate : public QObject, public AsynQueueManagerStrategyADelegate {
public:
    QStringList events;
    // Runs as a pass starts, before it reads anything of its first record.
    std::function<void()> onStart;
    void notifyAsynQueueStart() override {
        // Recorded before the hook runs, so a hook that holds up the pass still leaves the start
        // in the list.
        events.append("start");
        if (onStart)
            onStart();
    }
    void notifyAsynQueueFinish() override { events.append("finish"); }
};

// Asks the helper anew on each call. Tests close and reopen the databases, at times for another
// salesperson, and a pointer kept from before would not follow that change.
std::shared_ptr<ContactQueueDB> contactQueue() {
    return DBHelper::sharedInstance()->contactQueueDB();
}
std::shared_ptr<TraceDB> noteQueue() {
    return DBHelper::sharedInstance()->traceDB();
}

// Gives the times oldest first. getAllContactData() lists the latest record first, so each time is
// put in front of those already read: rows dated 300, 200 and 100 seconds ago come in as 100, 200,
// 300 and leave as 300, 200, 100.
QList<qint64> queuedContactTimes() {
    QList<qint64> times;
    for (const ContactInfoData& record : contactQueue()->getAllContactData())
        times.prepend(record.time);
    return times;
}

// Shared ground for the tests: a signed-in demo salesperson, a stopped clock date to build records
// from, and a worker whose posts and delegate calls are recorded. The tests share no queue rows
// they did not add themselves; each builds its records with call() and note().
class UploadWorkerTest : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        // The ids are read from the fake's data, so the records name customers the server has.
        // Tests pick customers by position in this list, and a test that walks through many cases
        // needs as many customers in it.
        customers = server.withData([](FakeData& data) {
            QList<qint64> ids;
            for (const FakeCustomer& customer : data.customers)
                ids.append(customer.id);
            return ids;
        });
        for (const QString& name : kWorkerNotifications) {
            // The whole notification is kept, not just its name, because tests later unpack its
            // object to see which record or server id was announced. The observers are in place
            // before the worker is made.
            NotificationCenter::defaultCenter().addObserver(
                &observer, name, [this](const Notification& posted) { notifications.append(posted); });
        }
        worker = makeWorker();
    }

    // Separate from SetUp() because tests that play a restart drop the worker and make another.
    // The new one reports to the same delegate, so events gathered before the restart stay in the
    // list until a test clears it.
    std::unique_ptr<AsynQueueManagerStrategyA> makeWorker() {
        auto made = std::make_unique<AsynQueueManagerStrategyA>();
        made->setDelegate(&delegate);
        return made;
    }

    // A call to a customer of the demo salesperson, made `age` seconds ago.
    ContactInfoData call(int customer, qint64 age) const {
        ContactInfoData record;
        record.sid = 1001;
        record.cid = customers.at(customer);
        record.contacttype = 1;
        record.contactsource = 1;
        record.name = QStringLiteral("张三");
        record.alias = QStringLiteral("老张");
        record.phone = QStringLiteral("13900001234");
        record.mobilelocation = QStringLiteral("北京");
        // Both times get the same value. The first is what queuedContactTimes() reads back, and
        // tests use it to tell records apart, so calls in one test are mostly given different
        // ages; two calls of the same age are told apart by their customer.
        record.time = kNow - age;
        record.contacttime = kNow - age;
        record.isnewclient = 0;
        return record;
    }

    // A new follow-up note about a customer, written `age` seconds ago.
    TraceDetailEntity note(int customer, qint64 age, const QString& content) const {
        TraceDetailEntity made;
        made.salesID = 1001;
        made.customerID = customers.at(customer);
        made.name = QStringLiteral("王晓明");
        made.customerName = QStringLiteral("张三");
        made.phone = QStringLiteral("13900001234");
        made.time = kNow - age;
        // Level and state are held as text here but travel as numbers: these two go out as
        // marklevel 1 and tracestate 4. A test that sends such a note without the worker has to
        // pass those numbers itself.
        made.marklevel = QStringLiteral("H级");
        made.tracestate = QStringLiteral("到店");
        made.content = content;
        return made;
    }

    // Builds the entry that goes with an immediate upload and comes back as the object of its
    // success notification. A call without a contact time gives 0.
    static CustomerBookEntity entryOf(const ContactInfoData& record) {
        CustomerBookEntity entry;
        entry.cid = record.cid;
        entry.contacttime = record.contacttime.value_or(0);
        return entry;
    }

    // Keeps one name per gathered notification in the order posted, so an index found in this list
    // is also the index of that notification in the list it was made from.
    QStringList notificationNames() const {
        QStringList names;
        for (const Notification& posted : notifications)
            names.append(posted.name);
        return names;
    }

    // Runs one pass through the timer and waits for its end.
    void runPass() {
        // The old events go first, or the finish of an earlier pass would end the wait at once.
        // The timer must not be running on entry: starting it again only reports a finish, and no
        // pass would run. Tests that need another pass from the same worker therefore call
        // stopUploadTimer() in between.
        delegate.events.clear();
        worker->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
    }

    // The sends the server received, as "path interval" in order.
    QStringList sends() const {
        // Leaves out look-ups and other requests, so the list shows uploads alone. A path ending
        // in handleorder with interval 200 becomes "handleorder 200", which shows both the kind of
        // record and, through its age, which record it was.
        QStringList sent;
        for (const FakeRequest& request : server.receivedRequests()) {
            if (request.path.endsWith("handleorder") || request.path.endsWith("updatetracerecord")) {
                sent.append(request.path.section('/', -1) + " " + request.param("interval"));
            }
        }
        return sent;
    }

    QList<qint64> customers;
    QObject observer;
    QList<Notification> notifications;
    RecordingQueueDelegate delegate;
    // Declared last and so destroyed first: the delegate, the observer and the gathered
    // notifications are still there while the worker goes away.
    std::unique_ptr<AsynQueueManagerStrategyA> worker;
};

TEST_F(UploadWorkerTest, TheWaitingCountAddsBothQueuesOfTheSignedInUserAndArrivesOnTheMainThread) {
    // The count arrives through a callback, so the lambda first checks that nothing has arrived
    // yet and then waits. Without that first check, an answer given straight from the call would
    // pass unseen. A count that does not come shows as -1, which no expectation accepts.
    const auto count = [&] {
        std::optional<qint64> counted;
        bool onMain = false;
        worker->getAsynQueueCount(&observer, [&](qint64 waiting) {
            counted = waiting;
            onMain = Dispatch::isMainThread();
        });
        EXPECT_FALSE(counted) << "never answered on the caller's stack";
        EXPECT_TRUE(waitFor([&] { return counted.has_value(); }));
        EXPECT_TRUE(onMain);
        return counted.value_or(-1);
    };
    EXPECT_EQ(count(), 0);
    contactQueue()->insertContactData(call(0, 30));
    contactQueue()->insertContactData(call(1, 20));
    noteQueue()->insertData(note(2, 10, "等回电"));
    EXPECT_EQ(count(), 3);
    // Nobody is signed in from here, so the three records counted a moment ago belong to no
    // current user and the count falls from 3 to 0.
    signOut();
    EXPECT_EQ(count(), 0);
}

// The success is announced with the book entry that was passed in, not with the call, and it is
// the only post: the notification a pass uses for an accepted call does not appear.
TEST_F(UploadWorkerTest, AnAcceptedImmediateUploadPostsTheBookEntryAndQueuesNothing) {
    const ContactInfoData record = call(0, 0);
    worker->uploadContactInfoRightNow(record, entryOf(record));
    ASSERT_TRUE(waitFor([&] { return !notifications.isEmpty(); }));
    EXPECT_EQ(notificationNames(), QStringList{"kNotifycation_UploadRightNowSuccess"});
    EXPECT_EQ(notifications.first().object.value<CustomerBookEntity>().cid, record.cid);

    const auto sent = server.lastRequest("handleorder");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->param("sid"), "1001");
    EXPECT_EQ(sent->param("cid"), QString::number(record.cid));
    EXPECT_EQ(sent->param("interval"), "0");
    EXPECT_EQ(sent->param("contacttype"), "1");
    // The call does pass through the queue while it is on its way, as the next test shows. An
    // empty queue here means that its row was already taken out when the success was posted.
    EXPECT_FALSE(contactQueue()->isHaveData());
}

// A call sent at once is queued before it goes: while on its way it does not count as waiting;
// only the server's own refusal takes it out again. Whatever else answers (a dropped
// connection, a 5xx status, a login page, a body that is not JSON, a reply without a result)
// leaves it waiting, marked as one the server may hold.
TEST_F(UploadWorkerTest, ACallSentAtOnceIsQueuedFirstAndLeavesItsQueueOnlyOnTheServersAnswer) {
    AnalyticsClient::sharedInstance().start(Settings::instance().value("analytics/appKey"), "1.0");
    const auto waiting = [&] {
        std::optional<qint64> counted;
        worker->getAsynQueueCount(&observer, [&](qint64 count) { counted = count; });
        EXPECT_TRUE(waitFor([&] { return counted.has_value(); }));
        return counted.value_or(-1);
    };
    // Each case sends the same call twice. The first send is dropped in all of them and waits; the
    // case's fault meets the second. So two records wait where the flag is true and one where it
    // is false. A refusal counts as the server's answer whatever its code, including one that
    // looks like a network error.
    struct Case {
        const char* name;
        FakeFault fault;
        bool waits;
    } const cases[] = {
        {"dropped", FakeFault::dropConnection(), true},
        {"status 502", FakeFault::status(502), true},
        {"a login page", FakeFault::wrongContentType(), true},
        {"not JSON", FakeFault::notJson(), true},
        {"no result", FakeFault::missingResult(), true},
        {"refused", FakeFault::refusal(3, "客户不存在"), false},
        {"refused with a code like a time-out", FakeFault::refusal(-1001, "超时"), false},
        {"refused with code 1", FakeFault::refusal(1, "参数错误"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifications.clear();
        // Holding the first request gives a moment in which the call is out and unanswered. Only
        // there can the test see that the row exists while the waiting count is still 0.
        server.setFault("handleorder", FakeFault::hold().only(1));
        const ContactInfoData record = call(0, 0);
        worker->uploadContactInfoRightNow(record, entryOf(record));
        ASSERT_TRUE(waitFor([&] { return server.heldCount("handleorder") == 1; }));
        EXPECT_EQ(contactQueue()->getAllContactData().size(), 1) << "queued before it went";
        EXPECT_EQ(waiting(), 0) << "on its way, it does not wait";
        // The new fault is set before the second send so that it meets that request. Dropping the
        // held one ends the first send without an answer.
        server.setFault("handleorder", c.fault);
        server.dropHeld();
        // The same record again, with the same customer and second. The queue has to keep it as a
        // row of its own, and the answer to this send must settle this row and not the first.
        worker->uploadContactInfoRightNow(record, entryOf(record));
        ASSERT_TRUE(waitFor([&] { return server.receivedRequests("handleorder").size() == 2; }));
        // Cleared once both requests have arrived, so that the next case can count to 2 from zero.
        server.clearReceivedRequests();
        if (!c.waits) {
            ASSERT_TRUE(waitFor([&] { return contactQueue()->getAllContactData().size() == 1; }));
            EXPECT_EQ(waiting(), 1) << "the first, dropped unanswered, waits";
            EXPECT_FALSE(notificationNames().contains(kUploadRightNowSuccessNotification));
        } else {
            // Both conditions are needed. The error posts tell that the two sends ended, and the
            // count reaches 2 only when neither record is still taken as being on its way.
            ASSERT_TRUE(waitFor([&] {
                return notificationNames().count(kHandleOrderErrorNotification) == 2 && waiting() == 2;
            }));
            for (const ContactInfoData& queued : contactQueue()->getAllContactData()) {
                EXPECT_EQ(queued.cid, record.cid);
                EXPECT_TRUE(queued.sentUnanswered) << "the server may hold it";
            }
        }
        // The next case expects exactly one row after its first send, so the rows left by this one
        // must go.
        for (const ContactInfoData& queued : contactQueue()->getAllContactData())
            contactQueue()->deleteContactDataWith(queued);
    }
}

TEST_F(UploadWorkerTest, APassSendsBothQueuesOldestFirstAndDeletesEachAcceptedRecord) {
    noteQueue()->insertData(note(1, 300, "第一条"));
    contactQueue()->insertContactData(call(0, 200));
    noteQueue()->insertData(note(2, 100, "第二条"));

    runPass();
    EXPECT_EQ(delegate.events, (QStringList{"start", "finish"}));
    // The three records alternate between the queues, and the pass follows their age across both:
    // 300, 200, 100. Emptying one queue before the other would put the two notes next to each
    // other.
    EXPECT_EQ(sends(), (QStringList{"updatetracerecord 300", "handleorder 200", "updatetracerecord 100"}));
    const auto firstNote = server.receivedRequests("updatetracerecord").first();
    EXPECT_EQ(firstNote.param("sid"), "1001");
    EXPECT_EQ(firstNote.param("cid"), QString::number(customers.at(1)));
    EXPECT_EQ(firstNote.param("marklevel"), "1");
    EXPECT_EQ(firstNote.param("tracestate"), "4");
    EXPECT_EQ(firstNote.param("content"), "第一条");
    // A note the server has not stored yet goes out with -1 as its id. The id it receives comes
    // with the answer and is checked below on the posted note.
    EXPECT_EQ(firstNote.param("traceid"), "-1");

    // This is the last of the six expected posts, so the list is complete when it is compared.
    ASSERT_TRUE(waitFor([&] { return notificationNames().count("kNotification_HandleTraceRight") == 2; }));
    // Each note posts its upload success and then its own confirmation, while the call posts one
    // confirmation. The delete-pending post comes once for the whole pass, just before the
    // confirmation of the last record, and not once per record.
    EXPECT_EQ(notificationNames(),
              (QStringList{"kNotifycation_BackGroundUploadNotesSuccess", "kNotification_HandleTraceRight",
                           "kNotification_HandleOrderRight", "kNotifycation_BackGroundUploadNotesSuccess",
                           "kNotifycation_ContactSuccessDeletePending", "kNotification_HandleTraceRight"}));
    const auto accepted = notifications.at(1).object.value<TraceDetailEntity>();
    EXPECT_EQ(accepted.content, "第一条");
    EXPECT_GE(accepted.ID, 1); // the server's id of the stored note
    EXPECT_EQ(notifications.at(2).object.value<ContactInfoData>().time, kNow - 200);

    EXPECT_FALSE(contactQueue()->isHaveData());
    EXPECT_FALSE(noteQueue()->isHaveData());
    EXPECT_TRUE(worker->isTimerWoking()); // the next tick finds the queues empty and stops it
    EXPECT_FALSE(worker->isUploading());
}

TEST_F(UploadWorkerTest, ANoteTheServerAcceptedWithoutAnIdLeavesItsQueueAfterOneMoreSend) {
    // With the timers driven by the clock, the worker's ticks come when the test advances it, so
    // the number of ticks after the pass is exact.
    Clock::setTimersDriven(true);
    // Three ways to accept a note without giving it a usable id: an id of 0, an id of -1, and an
    // empty list. The worker must treat them alike.
    const QJsonArray replies[] = {{QJsonObject{{"Id", 0}}}, {QJsonObject{{"Id", -1}}}, {}};
    for (const QJsonArray& reply : replies) {
        SCOPED_TRACE(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
        server.addEndpoint(
            "updatetracerecord", [reply](const FakeRequest&, FakeData&) { return FakeReply::list(reply); },
            FakeServer::Access::Session);
        server.clearReceivedRequests();
        notifications.clear();
        // The detail screen keeps a new note and sends it; an answer without an id leaves it
        // queued there.
        const TraceDetailEntity written = note(0, 60, "没存上");
        ASSERT_GT(noteQueue()->insertData(written), 0);
        bool answered = false;
        // This send goes past the worker, and its callbacks leave the queue alone, so the note is
        // still there for the worker to find. The 1 and 4 are the numbers for the level and state
        // that note() writes as text, and 60 is the note's age.
        RKSHttpRequestSync::updateTraceWithSid(
            1001, written.customerID, 1, 4, written.content, -1, 60,
            [&](const std::optional<AddTraceDetailEntity>& added) {
                answered = true;
                EXPECT_FALSE(added && added->isStored());
            },
            [&](const QString&, qint64, RKSHttpRequestErrorType) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));

        // The worker sends it once more and lets it go; the ticks after find nothing to send.
        worker->stopUploadTimer();
        runPass();
        // The first tick finds the queue empty and stops the timer; the other two would show a
        // send that came back later. Had the note stayed queued, the request count checked below
        // would rise above 2.
        for (int tick = 0; tick < 3; ++tick) {
            Clock::advance(AsynQueueManagerStrategyA::kUploadIntervalSeconds);
            ASSERT_TRUE(waitFor([&] { return !worker->isUploading(); }));
        }
        EXPECT_FALSE(worker->isTimerWoking());
        EXPECT_EQ(server.receivedRequests("updatetracerecord").size(), 2) << "sent at most twice in all";
        EXPECT_FALSE(noteQueue()->isHaveData());
        ASSERT_EQ(notificationNames(),
                  (QStringList{kBackGroundUploadNotesSuccessNotification,
                               kContactSuccessDeletePendingNotification, kHandleTraceRightNotification}));
        // The note is announced as handled but keeps -1, so a listener can tell that the server
        // gave it no id.
        EXPECT_EQ(notifications.last().object.value<TraceDetailEntity>().ID, -1);
    }
}

TEST_F(UploadWorkerTest, ARecordTheQueueCannotKeepIsReportedAtOnceAndNeverShownAsWaiting) {
    const auto alerts = RecordingAlertPresenter::install();
    server.setFault("handleorder", FakeFault::dropConnection());

    // First the ordinary failure, for comparison: with the queue open, a dropped call keeps its
    // row, is announced as an order error and raises no alert.
    const ContactInfoData kept = call(0, 0);
    worker->uploadContactInfoRightNow(kept, entryOf(kept));
    ASSERT_TRUE(waitFor([&] { return !notifications.isEmpty(); }));
    EXPECT_EQ(notificationNames(), QStringList{kHandleOrderErrorNotification});
    EXPECT_EQ(queuedContactTimes(), QList<qint64>{kNow});
    EXPECT_TRUE(alerts->shown.isEmpty());

    // The queue is gone (the salesperson signed out) before the record is made.
    notifications.clear();
    // With the databases closed the call cannot be written to a queue. The salesperson is told by
    // an alert instead of the error post, since that post would mark the call as one that will be
    // sent later.
    closeDatabases();
    const ContactInfoData lost = call(1, 0);
    worker->uploadContactInfoRightNow(lost, entryOf(lost));
    ASSERT_TRUE(waitFor([&] { return !alerts->shown.isEmpty(); }));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown.first().alert.message, "联系记录保存失败");
    EXPECT_EQ(alerts->shown.first().alert.buttons, QStringList{"确定"});
    EXPECT_TRUE(notifications.isEmpty()) << "nothing marks the record as waiting";
    alerts->tap(0, 0);
    // The current presenter is shared by the whole process, so the recording one is taken out
    // again before the test ends.
    AlertPresenter::setCurrent(nullptr);
}

// A call on its way when its salesperson signs out stays in their queue, whoever signs in
// before its answer comes: its answer settles their queue alone.
TEST_F(UploadWorkerTest, ACallOnItsWayAtSignOutWaitsInItsSalespersonsQueue) {
    server.setFault("handleorder", FakeFault::hold().only(1));
    const ContactInfoData record = call(0, 0);
    worker->uploadContactInfoRightNow(record, entryOf(record));
    ASSERT_TRUE(waitFor([&] { return server.heldCount("handleorder") == 1; }));
    // Only the databases close here. The user stays set, so UserDirectory() below still names the
    // same salesperson's files and the reopened queue is the one the call was written to.
    closeDatabases();
    server.releaseHeld();
    // The success is still announced although the queue is closed. What is lost is the removal of
    // the row, which is why the call is found again once the file is open.
    ASSERT_TRUE(waitFor([&] { return notificationNames().contains(kUploadRightNowSuccessNotification); }));
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    EXPECT_EQ(queuedContactTimes(), QList<qint64>{kNow})
        << "its confirmation came after its file closed: the next look-up settles it";
}

TEST_F(UploadWorkerTest, AServerThatDoesNotAnswerEndsThePassAtTheFirstTimeOut) {
    Clock::setTimersDriven(true);
    for (int i = 0; i < 3; ++i)
        contactQueue()->insertContactData(call(i, 300 - i * 100));
    // Without a limit on the number of requests, each upload would be held. A pass that went on
    // after the first time-out would therefore leave a second request at the server.
    server.setFault("handleorder", FakeFault::hold());

    worker->startUploadTimer();
    ASSERT_TRUE(waitFor([&] { return server.heldCount("handleorder") == 1; }));
    // One time-out's worth of time is enough to end the pass. If each of the three calls had to
    // time out in turn, the finish would not come after this single step.
    Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
    ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
    EXPECT_EQ(delegate.events, (QStringList{"start", "finish"}));
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 1);
    EXPECT_EQ(queuedContactTimes(), (QList<qint64>{kNow - 300, kNow - 200, kNow - 100}));
    EXPECT_TRUE(worker->isTimerWoking()) << "the next tick tries again";
    server.releaseHeld();
}

TEST_F(UploadWorkerTest, WhenTheServerGoesAwayMidPassTheUnconfirmedRecordsStayQueued) {
    // A server of its own, with the same data and session, that can go away.
    auto leaving = std::make_unique<FakeServer>(server.withData([](FakeData& data) { return data; }));
    ASSERT_TRUE(leaving->start());
    leaving->pointAppHere();
    for (int i = 0; i < 5; ++i)
        contactQueue()->insertContactData(call(i, 500 - i * 100));
    // Taking the server down from inside the first confirmation places the loss in the middle of
    // the pass. If a second confirmation still arrives, resetting the pointer again does nothing.
    NotificationCenter::defaultCenter().addObserver(&observer, kHandleOrderRightNotification,
                                                    [&](const Notification&) { leaving.reset(); });

    runPass();
    QList<qint64> confirmed;
    for (const Notification& posted : notifications) {
        if (posted.name == kHandleOrderRightNotification)
            confirmed.append(posted.object.value<ContactInfoData>().time);
    }
    // The first was confirmed before the server went; the one then under way may or may not
    // have been; the rest never reached it.
    ASSERT_GE(confirmed.size(), 1);
    ASSERT_LE(confirmed.size(), 2);
    EXPECT_EQ(confirmed.first(), kNow - 500);
    // Starts from the case where only the oldest was confirmed and takes out the times that were
    // confirmed as well. If the call of 400 seconds ago also got through, 300, 200 and 100 remain.
    QList<qint64> expectedQueued{kNow - 400, kNow - 300, kNow - 200, kNow - 100};
    for (const qint64 time : confirmed)
        expectedQueued.removeAll(time);
    EXPECT_EQ(queuedContactTimes(), expectedQueued);
    EXPECT_EQ(delegate.events, (QStringList{"start", "finish"}));
    // The post comes even though the pass broke off, since at least one record had been confirmed.
    EXPECT_TRUE(notificationNames().contains("kNotifycation_ContactSuccessDeletePending"));
}

TEST_F(UploadWorkerTest, TwoRecordsOfTheSameSecondAreBothQueuedAndBothSent) {
    server.setFault("handleorder", FakeFault::dropConnection());
    const ContactInfoData first = call(0, 0);
    const ContactInfoData second = call(1, 0); // a double tap: the same second
    worker->uploadContactInfoRightNow(first, entryOf(first));
    worker->uploadContactInfoRightNow(second, entryOf(second));
    ASSERT_TRUE(waitFor([&] { return notifications.size() == 2; }));
    // Two rows with the same time: the second call neither replaces the first nor is turned away
    // as a duplicate.
    EXPECT_EQ(queuedContactTimes(), (QList<qint64>{kNow, kNow}));

    server.clearFaults();
    server.clearReceivedRequests();
    // Both calls went unanswered, so the worker looks for them on the server before sending them
    // again. Tests that expect such a record to be settled move past this span first, or set the
    // clock an hour ahead.
    passTheLateSpan();
    runPass();
    const QList<FakeRequest> sent = server.receivedRequests("handleorder");
    ASSERT_EQ(sent.size(), 2);
    // Compared as a set because calls of the same second have no older one, so either may go
    // first.
    EXPECT_EQ(QSet<QString>({sent[0].param("cid"), sent[1].param("cid")}),
              QSet<QString>({QString::number(first.cid), QString::number(second.cid)}));
    EXPECT_TRUE(queuedContactTimes().isEmpty());
}

TEST_F(UploadWorkerTest, RecordsQueuedBeforeARestartAreSentByTheNextStart) {
    server.setFault("handleorder", FakeFault::dropConnection());
    const ContactInfoData record = call(0, 0);
    worker->uploadContactInfoRightNow(record, entryOf(record));
    ASSERT_TRUE(waitFor([&] { return !notifications.isEmpty(); }));

    // The app quits and starts again with the same session.
    worker.reset();
    closeDatabases();
    server.clearFaults();
    Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow + 3600));
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    ASSERT_EQ(queuedContactTimes(), QList<qint64>{kNow});
    worker = makeWorker();
    server.clearReceivedRequests();

    runPass();
    // The interval is worked out when the call goes, not when it was made or first tried: the call
    // is dated kNow and the clock now stands 3600 seconds later.
    EXPECT_EQ(sends(), QStringList{"handleorder 3600"});
    EXPECT_TRUE(queuedContactTimes().isEmpty());
}

TEST_F(UploadWorkerTest, StartingTheTimerWithNothingWaitingOrTwiceOnlyReportsTheEnd) {
    worker->startUploadTimer();
    ASSERT_TRUE(waitFor([&] { return !delegate.events.isEmpty(); }));
    EXPECT_EQ(delegate.events, QStringList{"finish"});
    EXPECT_FALSE(worker->isTimerWoking());

    contactQueue()->insertContactData(call(0, 10));
    runPass();
    ASSERT_TRUE(worker->isTimerWoking());
    delegate.events.clear();
    server.clearReceivedRequests();
    // The timer still runs after the pass above. The finish is checked without a wait because a
    // second start reports it straight from the call, and the empty request list shows that no
    // pass was begun.
    worker->startUploadTimer();
    EXPECT_EQ(delegate.events, QStringList{"finish"});
    EXPECT_TRUE(worker->isTimerWoking());
    EXPECT_TRUE(server.receivedRequests("handleorder").isEmpty());
}

TEST_F(UploadWorkerTest, TheTimerTriesAFailedRecordAgainAndStopsOnceTheQueuesAreEmpty) {
    Clock::setTimersDriven(true);
    constexpr double interval = AsynQueueManagerStrategyA::kUploadIntervalSeconds;
    contactQueue()->insertContactData(call(0, 10));
    // A refusal met in a pass leaves the record queued for the next tick. This differs from a call
    // sent at once, which a refusal takes out of the queue. The fault covers one request, so the
    // next try succeeds.
    server.setFault("handleorder", FakeFault::refusal(5, "服务器忙").only(1));
    worker->startUploadTimer();
    ASSERT_TRUE(waitFor([&] { return delegate.events.size() == 2; }));
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 1);

    // Each later pass starts when the interval has passed, not before.
    Clock::advance(interval - 0.001);
    EXPECT_FALSE(worker->isUploading());
    Clock::advance(0.001);
    EXPECT_TRUE(worker->isUploading());
    ASSERT_TRUE(waitFor([&] { return delegate.events.size() == 4; }));
    // The pass before this one sent the record, so this tick has nothing to do. It adds the fifth
    // event, a finish without a start, and stops the timer.
    Clock::advance(interval);
    ASSERT_TRUE(waitFor([&] { return delegate.events.size() == 5 && !worker->isTimerWoking(); }));
    // The tick that finds the queues empty reports the end too.
    EXPECT_EQ(delegate.events, (QStringList{"start", "finish", "start", "finish", "finish"}));
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 2);
    EXPECT_TRUE(queuedContactTimes().isEmpty());
}

// A record whose upload went unanswered (the server acted and the connection closed, the
// connection closed before the server acted, the answer came only after the time-out) is on
// the server exactly once when the worker's passes are done, and its queue is empty; the mark
// that makes the worker look first outlives a restart.
TEST_F(UploadWorkerTest, ARecordWhoseUploadWentUnansweredReachesTheServerExactlyOnce) {
    Clock::setTimersDriven(true);
    enum class Loss { ActedThenDropped, DroppedBeforeActing, AnsweredAfterTheTimeOut };
    enum class Made { QueuedCall, QueuedNote, CallSentAtOnce };
    const struct {
        const char* name;
        Made made;
        Loss loss;
        // One where the server stored the record the first time, since the look-up then finds it;
        // two where the connection was dropped before it acted, since the look-up finds nothing
        // and the record has to go again.
        qsizetype uploads; // the requests the server receives for the record in all
    } cases[] = {
        {"queued call, acted then dropped", Made::QueuedCall, Loss::ActedThenDropped, 1},
        {"queued note, acted then dropped", Made::QueuedNote, Loss::ActedThenDropped, 1},
        {"call sent at once, acted then dropped", Made::CallSentAtOnce, Loss::ActedThenDropped, 1},
        {"queued call, dropped before acting", Made::QueuedCall, Loss::DroppedBeforeActing, 2},
        {"queued note, dropped before acting", Made::QueuedNote, Loss::DroppedBeforeActing, 2},
        {"call sent at once, dropped before acting", Made::CallSentAtOnce, Loss::DroppedBeforeActing, 2},
        {"queued call, answered after the time-out", Made::QueuedCall, Loss::AnsweredAfterTheTimeOut, 1},
        {"queued note, answered after the time-out", Made::QueuedNote, Loss::AnsweredAfterTheTimeOut, 1},
    };
    int customer = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases moved the clock, while the records are dated from kNow. Without this,
        // their ages would grow from case to case.
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow)); // the records are made now
        const bool isNote = c.made == Made::QueuedNote;
        const QString path = isNote ? "updatetracerecord" : "handleorder";
        const QString content = QStringLiteral("回访%1").arg(customer);
        const ContactInfoData record = call(customer, c.made == Made::CallSentAtOnce ? 0 : 30);
        // Each case takes the next customer. Calls are counted on the server by customer, so a
        // call from an earlier case would otherwise be counted as this one's.
        const qint64 cid = customers.at(customer++);
        // Notes are counted by their text, which carries the case's number, and calls by their
        // customer. The server may hold calls to that customer already, so the test compares with
        // the count taken before the upload.
        const auto stored = [&] {
            return server.withData([&](FakeData& data) {
                return isNote
                           ? std::count_if(data.traces.begin(), data.traces.end(),
                                           [&](const FakeTrace& trace) { return trace.content == content; })
                           : std::count_if(
                                 data.contacts.begin(), data.contacts.end(),
                                 [&](const FakeContact& contact) { return contact.customerId == cid; });
            });
        };
        const qsizetype before = stored();
        const auto isQueued = [&] {
            return isNote ? noteQueue()->isHaveData() : contactQueue()->isHaveData();
        };
        server.clearReceivedRequests();
        notifications.clear();
        // The loss strikes one request. A later send of the same record is answered normally, so a
        // duplicate would really be stored and would show in the count.
        server.setFault(path, c.loss == Loss::ActedThenDropped      ? FakeFault::actThenDrop().only(1)
                              : c.loss == Loss::DroppedBeforeActing ? FakeFault::dropConnection().only(1)
                                                                    : FakeFault::hold().only(1));

        // This branch does not move the clock, so it fits the losses in which the connection
        // drops. A held request would not reach its time-out here.
        if (c.made == Made::CallSentAtOnce) {
            worker->uploadContactInfoRightNow(record, entryOf(record));
            ASSERT_TRUE(waitFor([&] { return notificationNames().contains(kHandleOrderErrorNotification); }));
        } else {
            if (isNote)
                noteQueue()->insertData(note(customers.indexOf(cid), 30, content));
            else
                contactQueue()->insertContactData(record);
            delegate.events.clear();
            worker->startUploadTimer();
            if (c.loss == Loss::AnsweredAfterTheTimeOut) {
                // The request must have reached the server before the clock moves. Only then is it
                // the answer, and not the request, that comes too late.
                ASSERT_TRUE(waitFor([&] { return server.heldCount(path) == 1; }));
                Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
            }
            ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
            // For the late answer, this is where the server acts: the record is stored after the
            // app has given up on it and while its row is still queued. The other two losses left
            // nothing held.
            server.releaseHeld();
            worker->stopUploadTimer();
        }
        ASSERT_TRUE(isQueued()) << "nothing leaves the queue on a guess";
        EXPECT_TRUE(isNote ? noteQueue()->getAllData().first().sentUnanswered
                           : contactQueue()->getAllContactData().first().sentUnanswered);

        // The app quits and starts again: the mark was kept with the record.
        worker.reset();
        closeDatabases();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        worker = makeWorker();
        passTheLateSpan();
        runPass();
        ASSERT_TRUE(waitFor([&] { return !isQueued(); }));
        EXPECT_EQ(stored(), before + 1) << "the server holds the record once";
        EXPECT_EQ(server.receivedRequests(path).size(), c.uploads);
        // The look-up happens in all cases, since the worker cannot tell from a missing answer
        // whether the server acted. What it finds decides whether the record is sent again.
        EXPECT_EQ(server.receivedRequests("getclientinfocps").size(), 1) << "looked for once";
        if (isNote) {
            ASSERT_TRUE(notificationNames().contains(kBackGroundUploadNotesSuccessNotification));
            const qint64 id = server.withData([&](FakeData& data) {
                return std::find_if(data.traces.begin(), data.traces.end(),
                                    [&](const FakeTrace& trace) { return trace.content == content; })
                    ->id;
            });
            EXPECT_EQ(notifications.at(notificationNames().indexOf(kBackGroundUploadNotesSuccessNotification))
                          .object.value<TraceDetailEntity>()
                          .ID,
                      id)
                << "the note takes the server's id";
        } else {
            EXPECT_TRUE(notificationNames().contains(kHandleOrderRightNotification));
        }
        worker->stopUploadTimer();
    }
}

// The two queues number their rows each from 1: a look-up that settles a customer's other
// records with the one it was made for weighs each by the ledger entries of its own kind. A call
// never sent, whose row number a note found stored shares, still goes.
TEST_F(UploadWorkerTest, ALookUpSettlesTheCustomersOtherRecordsOnlyByUploadsOfTheirOwnKind) {
    const QString content = QStringLiteral("到店回访");
    const qint64 cid = customers.at(0);
    const auto stored = [&] {
        return server.withData([&](FakeData& data) {
            return std::pair{
                std::count_if(data.traces.begin(), data.traces.end(),
                              [&](const FakeTrace& trace) { return trace.content == content; }),
                std::count_if(data.contacts.begin(), data.contacts.end(),
                              [&](const FakeContact& contact) { return contact.customerId == cid; })};
        });
    };
    const auto [notesBefore, callsBefore] = stored();
    // The server stores the note and then drops the connection, which leaves a note that is
    // queued, marked as unanswered and present on the server.
    server.setFault("updatetracerecord", FakeFault::actThenDrop().only(1));
    noteQueue()->insertData(note(0, 60, content));
    runPass();
    worker->stopUploadTimer();
    ASSERT_TRUE(noteQueue()->getAllData().first().sentUnanswered);
    contactQueue()->insertContactData(call(0, 30));
    // The test rests on this clash. If the numbers differed, a look-up that mixed up notes and
    // calls would still settle the right row and the test would prove nothing.
    ASSERT_EQ(contactQueue()->getAllContactData().first().ID, noteQueue()->getAllData().first().queueRowID)
        << "the call's row number is the note's";

    passTheLateSpan();
    server.clearReceivedRequests();
    runPass();
    worker->stopUploadTimer();
    EXPECT_EQ(server.receivedRequests("getclientinfocps").size(), 1);
    EXPECT_TRUE(server.receivedRequests("updatetracerecord").isEmpty()) << "the note was found";
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 1) << "the call went";
    // Both grow by exactly one: the note was not stored twice, and the call was not taken for sent
    // because of the note's ledger entries.
    EXPECT_EQ(stored(), std::pair(notesBefore + 1, callsBefore + 1));
    EXPECT_FALSE(noteQueue()->isHaveData());
    EXPECT_FALSE(contactQueue()->isHaveData());
}

// The customer's timeline cannot be read: the record stays queued and is not sent; a later pass
// that reads it confirms the record. An unreachable server ends the pass, a refusal lets the
// pass go on with the next record.
TEST_F(UploadWorkerTest, ARecordWhoseTimelineCannotBeReadWaitsForALaterPass) {
    // The two faults part in how far the pass goes. A status of 500 is still an answer, so the
    // next record gets its turn; a dropped connection ends the pass with both records queued.
    const struct {
        const char* name;
        FakeFault lookUpFault;
        bool passGoesOn;
    } cases[] = {
        {"look-up refused", FakeFault::status(500), true},
        {"look-up dropped", FakeFault::dropConnection(), false},
    };
    int customer = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContactInfoData unanswered = call(customer++, 60);
        const ContactInfoData plain = call(customer++, 30);
        const auto callsTo = [&](qint64 cid) {
            return server.withData([&](FakeData& data) {
                return std::count_if(data.contacts.begin(), data.contacts.end(),
                                     [&](const FakeContact& contact) { return contact.customerId == cid; });
            });
        };
        const qsizetype before = callsTo(unanswered.cid);
        // The server stores this call and the answer is lost, so sending it again would store it
        // twice. The count it is compared with was taken just before.
        server.setFault("handleorder", FakeFault::actThenDrop().only(1));
        contactQueue()->insertContactData(unanswered);
        runPass();
        worker->stopUploadTimer();
        ASSERT_EQ(queuedContactTimes(), QList<qint64>{kNow - 60});
        contactQueue()->insertContactData(plain);

        passTheLateSpan();
        server.clearReceivedRequests();
        server.setFault("getclientinfocps", c.lookUpFault);
        runPass();
        worker->stopUploadTimer();
        server.clearFaults();
        EXPECT_FALSE(server.receivedRequests("getclientinfocps").isEmpty());
        // After a refused look-up the plain call, 30 seconds old, has gone and only the unanswered
        // one is left. After a dropped look-up the pass ended before the plain call's turn, so
        // both are still there.
        EXPECT_EQ(queuedContactTimes(),
                  c.passGoesOn ? QList<qint64>{kNow - 60} : (QList<qint64>{kNow - 60, kNow - 30}));

        // The look-up now works and confirms the unanswered call without another send. In the
        // dropped case this pass also sends the plain call. Over both passes the server must see
        // one upload, because its record of requests was last cleared before the first of them.
        runPass();
        worker->stopUploadTimer();
        EXPECT_TRUE(queuedContactTimes().isEmpty());
        const QList<FakeRequest> sent = server.receivedRequests("handleorder");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().param("cid"), QString::number(plain.cid))
            << "the acted-on record is never sent again";
        EXPECT_EQ(callsTo(unanswered.cid), before + 1);
    }
}

TEST_F(UploadWorkerTest, EveryRecordTheServerDoesNotAcceptIsLoggedWithItsReason) {
    const RecordedRefusals refusals;
    server.setFault("handleorder", FakeFault::refusal(3, "客户不存在").only(1));
    const ContactInfoData atOnce = call(0, 0);
    worker->uploadContactInfoRightNow(atOnce, entryOf(atOnce));
    ASSERT_TRUE(waitFor([&] { return refusals.lines().size() == 1; }));
    // The log names the record by its time and customer and says what becomes of it. A call
    // refused when sent at once leaves its queue, while the note refused in a pass below stays;
    // the two texts differ in exactly that.
    EXPECT_EQ(
        refusals.lines().first(),
        QStringLiteral("upload: the call of %1 to customer %2 was not accepted (code 3); it leaves its queue")
            .arg(kNow)
            .arg(atOnce.cid));

    server.setFault("updatetracerecord", FakeFault::refusal(5, "服务器忙").only(1));
    const TraceDetailEntity queued = note(1, 10, "回访");
    noteQueue()->insertData(queued);
    runPass();
    ASSERT_EQ(refusals.lines().size(), 2);
    EXPECT_EQ(
        refusals.lines().last(),
        QStringLiteral("upload: the note of %1 about customer %2 was not accepted (code 5); it stays queued")
            .arg(kNow - 10)
            .arg(queued.customerID));
    EXPECT_TRUE(noteQueue()->isHaveData());
}

TEST_F(UploadWorkerTest, APassStopsWhenItsUserSignsOutAndLeavesTheRestInTheirQueue) {
    for (int i = 0; i < 3; ++i)
        contactQueue()->insertContactData(call(i, 300 - i * 100));
    // Signing out from inside the first confirmation puts the end of the session between two
    // records of the same pass. The pass must still report its finish, or runPass() would fail.
    NotificationCenter::defaultCenter().addObserver(&observer, kHandleOrderRightNotification,
                                                    [](const Notification&) { signOut(); });
    runPass();
    // Signed out as the first was confirmed: neither of the others went.
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 1);

    signIn(FakeData::kDemoPhone);
    // The oldest call is gone, so its removal held although the salesperson signed out during its
    // confirmation. The other two are back as soon as the same salesperson signs in.
    EXPECT_EQ(queuedContactTimes(), (QList<qint64>{kNow - 200, kNow - 100}));
}

TEST_F(UploadWorkerTest, AChangeOfUserMidPassSendsNothingOfTheFirstUserUnderTheSecondsSession) {
    closeDatabases();
    // The colleague signs in beforehand only to obtain their user data and token. The change in
    // the middle of the pass can then be made on the spot, with no sign-in request in between.
    signIn(colleaguePhone());
    const MUserInfo second = *UserInfo::User();
    closeDatabases();
    signIn(FakeData::kDemoPhone);
    const MUserInfo first = *UserInfo::User();
    // The check at the end tells the two sessions apart by token, so it would mean nothing if both
    // were the same.
    ASSERT_NE(first.userToken, second.userToken);

    contactQueue()->insertContactData(call(0, 300));
    noteQueue()->insertData(note(1, 200, "第一位的"));
    contactQueue()->insertContactData(call(2, 100));
    // The first salesperson signs out once the first record is confirmed, and the colleague
    // signs in before the answer to the second comes.
    bool changed = false;
    NotificationCenter::defaultCenter().addObserver(
        &observer, kHandleOrderRightNotification, [&](const Notification&) {
            // The colleague's own call is confirmed later through the same observer. The flag
            // keeps that confirmation from changing the user a second time.
            if (std::exchange(changed, true))
                return;
            signOut();
            // A sign-in done by hand: set the user, make sure their directory exists, then open
            // the databases in it. The order matters because UserDirectory() follows the current
            // user.
            UserInfo::setUser(second);
            ASSERT_TRUE(UserInfo::createUserDirectory());
            ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        });
    runPass();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(contactQueue()->getAllContactData().isEmpty()) << "the colleague's queue is untouched";
    EXPECT_TRUE(noteQueue()->getAllData().isEmpty());

    // The colleague's own pass sends the colleague's record.
    ContactInfoData theirs = call(3, 50);
    // call() fills in the demo salesperson's id, so the colleague's call needs its own.
    theirs.sid = *second.userId;
    contactQueue()->insertContactData(theirs);
    // The timer may still be running from the first pass, and starting a running timer would only
    // report a finish.
    worker->stopUploadTimer();
    runPass();

    QStringList sent;
    for (const FakeRequest& request : server.receivedRequests()) {
        if (!request.path.endsWith("handleorder") && !request.path.endsWith("updatetracerecord"))
            continue;
        const QString token = request.param("userToken");
        const QString sid = request.param("sid");
        // Token and salesperson id must belong to the same person. A record of the first
        // salesperson sent with the colleague's token matches neither branch and fails the test.
        if (token == first.userToken && sid == QString::number(*first.userId))
            sent.append("first's " + request.param("cid"));
        else if (token == second.userToken && sid == QString::number(*second.userId))
            sent.append("second's " + request.param("cid"));
        else
            ADD_FAILURE() << "sid " << sid.toStdString() << " sent under another's session";
    }
    // The change came before the note could go out: it was not sent.
    EXPECT_EQ(sent, (QStringList{"first's " + QString::number(customers.at(0)),
                                 "second's " + QString::number(theirs.cid)}));

    // What the change of user stopped waits in the first salesperson's queue.
    closeDatabases();
    signIn(FakeData::kDemoPhone);
    EXPECT_EQ(queuedContactTimes(), QList<qint64>{kNow - 100});
    EXPECT_EQ(noteQueue()->getAllData().size(), 1) << "sent later, by its own user";
}

// A pass's upload meets the end of its salesperson's session while its ledger line is being
// written (the session over, the files not yet closed): it is not sent, and the ledger says it
// left nothing. Once a colleague has come and gone and its own salesperson is back, it goes at
// once, without waiting to be looked for on the server, and is stored once.
TEST_F(UploadWorkerTest, ARecordHeldBackByTheEndOfItsSessionGoesAtOnceWhenItsUserIsBack) {
    const struct {
        const char* name;
        bool note;
    } cases[] = {
        {"a call", false},
        {"a note", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceDetailEntity written = note(0, 30, QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name)));
        const ContactInfoData made = call(0, 30);
        // The form in which the ledger knows this record. It lets the test ask whether the upload
        // is on its way without holding anything of the worker's.
        const UploadLedgerEntry like = c.note ? LedgeredUpload::recordOf(written) : LedgeredUpload::recordOf(made);
        c.note ? noteQueue()->insertData(written) : contactQueue()->insertContactData(made);
        const std::shared_ptr<DatabaseQueue> file = DBHelper::sharedInstance()->database();
        const std::shared_ptr<UploadLedger> ledger = DBHelper::sharedInstance()->uploadLedger();

        // The first hold keeps the pass from reading the record's ledger entries; the second,
        // queued behind that read, keeps its upload's ledger line from being written.
        std::unique_ptr<QueueHold> beforeTheRead;
        // Runs as the pass starts and before it reads its record, so the hold is ahead of that
        // read in the database queue. The check for an existing hold keeps a later start from
        // placing another.
        delegate.onStart = [&] {
            if (!beforeTheRead)
                beforeTheRead = std::make_unique<QueueHold>(file);
        };
        delegate.events.clear();
        worker->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return beforeTheRead != nullptr; }));
        ASSERT_TRUE(beforeTheRead->waitUntilHeld());
        // Placed while the first hold still blocks the file, and therefore behind the read the
        // pass has asked for. Releasing the first hold lets that read through and stops the work
        // again before the ledger line.
        QueueHold beforeTheLedgerLine(file);
        beforeTheRead->release();
        ASSERT_TRUE(beforeTheLedgerLine.waitUntilHeld());
        // The upload is now taken as on its way while its ledger line still waits behind the hold.
        // This is the moment at which the session has to end.
        ASSERT_TRUE(waitFor([&] { return ledger->isOnItsWay(like); }));

        // Only the user is cleared and the files stay open, so the ledger line can still be
        // written once the hold is released, and so can the entry saying that nothing was sent.
        UserInfo::setUser(std::nullopt);
        beforeTheLedgerLine.release();
        ASSERT_TRUE(waitFor([&] { return !ledger->isOnItsWay(like) && delegate.events.contains("finish"); }));
        worker->stopUploadTimer();
        // The hook refers to variables of this round of the loop, so it must not outlast them.
        delegate.onStart = nullptr;
        EXPECT_TRUE(sends().isEmpty()) << "nothing went out without its session";

        closeDatabases();
        signIn(colleaguePhone());
        closeDatabases();
        signIn(FakeData::kDemoPhone);
        // Runs without passing the late span first. A record that might be on the server would be
        // looked for; this one goes straight out because the ledger says that its earlier upload
        // left nothing.
        runPass();
        worker->stopUploadTimer();
        EXPECT_EQ(sends().size(), 1) << "sent at once";
        EXPECT_TRUE(server.receivedRequests("getclientinfocps").isEmpty()) << "not looked for first";
        EXPECT_FALSE(contactQueue()->isHaveData());
        EXPECT_FALSE(noteQueue()->isHaveData());
        server.clearReceivedRequests();
    }
}

TEST_F(UploadWorkerTest, TheSharedWorkerStartsItsTimerWhenAskedByNotification) {
    AsynQueueManagerStrategyA* shared = AsynQueueManagerStrategyA::shareInstance();
    // The shared worker belongs to no single test, so it is given this fixture's delegate to make
    // its events visible here.
    shared->setDelegate(&delegate);
    EXPECT_EQ(shared->delegate(), &delegate);
    contactQueue()->insertContactData(call(0, 30));

    NotificationCenter::defaultCenter().post(kStartUploadTimerNotification);
    ASSERT_TRUE(waitFor([&] { return delegate.events.contains("finish"); }));
    EXPECT_TRUE(shared->isTimerWoking());
    EXPECT_EQ(sends(), QStringList{"handleorder 30"});
    EXPECT_FALSE(contactQueue()->isHaveData());
    // The shared worker outlives this test, and a timer left running would carry its ticks into
    // the tests that follow.
    shared->stopUploadTimer();
}

} // namespace
