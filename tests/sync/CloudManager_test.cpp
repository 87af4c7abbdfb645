/*
 * Runs the whole app, window and tabs included, against a fake server and checks what the cloud
 * button shows and does while unsent call and note records wait. Each test puts records into the
 * local database, sets off an upload pass by a tap, a sign-in, a network change or a lost upload,
 * then compares three things: the button's picture and spinner, the requests the server received
 * and the rows still waiting. Time is a clock the tests move themselves, so delays are checked to
 * the millisecond, while network work is awaited with waitFor. The button, queue and database are
 * reached through shared instances, so every test must let its pass end before the app goes.
 */
#include "data/ui/CloudManager.h"

#include "app/AppDelegate.h"
#include "data/net/NetNotifications.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/SyncNotifications.h"
#include "data/ui/AsynQueueManagerController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadingIndicatorView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationItem.h"
#include "support/Finger.h"
#include "support/RecordedEvents.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "sync/SyncFixture.h"

#include <QSet>

namespace {

// Seconds since the epoch at which each test starts. Record ages are subtracted from it, so an age
// of 300 gives a record stamped 1433123700.
constexpr qint64 kNow = 1433124000;

// The app's window and tabs over a signed-in salesperson, with the shared cloud button. The
// test moves the app's timers on by hand.
class CloudButtonTest : public SyncFixture {
protected:
    // The clock is fixed and its timers put under the test's control before the app is built, so
    // that timers started during launch already obey Clock::advance. Only five customers are kept,
    // so the index given to call, queueCall and queueNote must be 0 to 4.
    void SetUp() override {
        SyncFixture::SetUp();
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        Clock::setTimersDriven(true);
        customers = server.withData([](FakeData& data) { return data.customers.mid(0, 5); });
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
        manager = CloudManager::shareInstance();
        QCoreApplication::processEvents();
    }

    // Waits for a running pass before the app is destroyed, since the pass reports to the button.
    // It uses EXPECT, not ASSERT, so a pass that never ends fails the test but the remaining steps
    // still run. The base fixture goes last because the app is built on top of it.
    void TearDown() override {
        EXPECT_TRUE(waitFor([&] { return passOver(); }));
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        app.reset();
        SyncFixture::TearDown();
    }

    Window* window() const { return app->window(); }
    LoadingIndicatorView* spinner() const { return manager->smallActivityIndicatorView(); }

    // The right item of the main bar, as the salesperson sees it.
    View* barItemView() const {
        // A tab without a right item gives null here, which is how the tests recognise a bar that
        // shows no cloud.
        BarButtonItem* item = app->allTabBar()->navigationItem()->rightBarButtonItem();
        return item ? item->customView() : nullptr;
    }

    // Where the screen shows `view`: the window laid out first, as it is before the finger lands.
    QPointF centreOf(View* view) const {
        window()->layoutIfNeeded();
        return view->convertRect(view->bounds(), nullptr).center();
    }
    // The button is asked for on every call, because a tab change can put another one in its
    // place.
    QPointF buttonCentre() const { return centreOf(manager->cloudBtn()); }

    // Names the spinner's background image, so a failed comparison prints a word. An image that is
    // neither of the two known ones gives "other" and matches no expectation.
    QString picture() const {
        const Image shown = spinner()->backgroundImage();
        if (shown == Image::named(CloudManager::kWaitingPicture))
            return "waiting";
        if (shown == Image::named(CloudManager::kIdlePicture))
            return "idle";
        return "other";
    }

    // A running total, so tests take the count first and compare the difference.
    static int cloudClicks() { return int(recordedEventCount("Click_Cloud")); }

    // A call to customer `index` of the demo salesperson, made `age` seconds ago.
    ContactInfoData call(int index, qint64 age, qint64 type = 1) const {
        // Only builds the record and stores nothing. A larger age means an older call, and both
        // time fields get the same stamp.
        ContactInfoData record;
        record.sid = 1001;
        record.cid = customers.at(index).id;
        record.name = customers.at(index).name;
        record.phone = customers.at(index).phone;
        record.contacttype = type;
        record.contactsource = 1;
        record.time = kNow - age;
        record.contacttime = kNow - age;
        return record;
    }

    void queueCall(int index, qint64 age, qint64 type = 1) const {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it, though
        // the test is still marked as failed.
        ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(call(index, age, type)), 0);
    }

    void queueNote(int index, qint64 age, const QString& content) const {
        TraceDetailEntity note;
        note.salesID = 1001;
        note.customerID = customers.at(index).id;
        note.customerName = customers.at(index).name;
        note.phone = customers.at(index).phone;
        note.time = kNow - age;
        note.marklevel = QStringLiteral("A级");
        note.tracestate = QStringLiteral("跟进");
        note.content = content;
        ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(note), 0);
    }

    // Adds the rows of both tables, calls and notes. Zero therefore means that a pass has cleared
    // everything, not just one kind.
    static int waitingRecords() {
        const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
        return int(database->contactQueueDB()->getAllContactData().size() +
                   database->traceDB()->getAllData().size());
    }

    // The queue helpers write straight to the database, so the manager is told by hand that the
    // state changed. The picture may follow later, hence the wait.
    void showWaitingPicture() {
        manager->notifyChangeState();
        ASSERT_TRUE(waitFor([&] { return picture() == "waiting"; }));
    }

    // No pass runs and the button shows none.
    bool passOver() const {
        // isCloudUploaded is true while the button shows a pass, not once one has succeeded. The
        // queue manager keeps its own flag, and both must be down.
        return !manager->isCloudUploaded() && !AsynQueueManagerStrategyA::shareInstance()->isUploading();
    }

    // The records the server was asked to take, each counted once (a dropped connection makes
    // the network layer send a request a second time).
    int triedRecords() const {
        // The key is the last path segment joined to the customer id, so a call and a note to one
        // customer count as two. Two calls to the same customer would count as one, so tests that
        // use this give each record its own customer.
        QSet<QString> tried;
        for (const FakeRequest& request : server.receivedRequests())
            if (request.path.endsWith("handleorder") || request.path.endsWith("updatetracerecord"))
                tried.insert(request.path.section('/', -1) + request.param("cid"));
        return int(tried.size());
    }

    // Counts every request, repeats included, unlike triedRecords.
    int sends() const {
        return int(server.receivedRequests("handleorder").size() +
                   server.receivedRequests("updatetracerecord").size());
    }

    QList<FakeCustomer> customers;
    std::unique_ptr<AppDelegate> app;
    // Points at the shared instance and is not owned here. It stays in use after a test replaces
    // the app.
    CloudManager* manager = nullptr;
    QObject observer;
};

TEST_F(CloudButtonTest, WaitingRecordsShowUntilTwoSecondsAfterThePassThatSentThem) {
    ASSERT_NE(barItemView(), nullptr);
    EXPECT_EQ(spinner()->parentWidget(), manager->cloudBtn());
    EXPECT_EQ(manager->cloudBtn()->parentWidget(), barItemView());
    EXPECT_EQ(picture(), "idle");
    for (int i = 0; i < 3; ++i)
        queueCall(i, 300 - i * 100);
    showWaitingPicture();
    window()->layoutIfNeeded();
    ScreenShots::save(window(), "cloud_button_waiting");

    bool ended = false;
    bool spinningAtEnd = false;
    QString pictureAtEnd;
    // The state is copied inside the observer because it must be judged at the moment the
    // notification is posted. By the time waitFor returns, the button could already have moved on.
    NotificationCenter::defaultCenter().addObserver(&observer, kContactSuccessDeletePendingNotification,
                                                    [&](const Notification&) {
                                                        ended = true;
                                                        spinningAtEnd = spinner()->isAnimating();
                                                        pictureAtEnd = picture();
                                                    });
    Finger::tap(window(), buttonCentre());
    // Checked with no wait, so the spinner has to start within the tap itself.
    EXPECT_TRUE(spinner()->isAnimating());
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 3);
    EXPECT_EQ(waitingRecords(), 0);
    EXPECT_TRUE(spinningAtEnd);
    EXPECT_EQ(pictureAtEnd, "waiting");

    // The spinner turns on until the stop delay has passed since the end of the pass, not before.
    Clock::advance(CloudManager::kStopDelaySeconds - 0.001);
    // Lets work queued by the clock step run first, so that a stop that came too early would be
    // seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(spinner()->isAnimating()) << "a moment before the stop delay";
    EXPECT_EQ(picture(), "waiting");
    // The two steps add up to exactly kStopDelaySeconds. The spinner must stop within this one,
    // while the picture is allowed to follow later.
    Clock::advance(0.001);
    EXPECT_FALSE(spinner()->isAnimating());
    ASSERT_TRUE(waitFor([&] { return picture() == "idle"; }));
    EXPECT_FALSE(spinner()->isHidden()) << "it stays visible while it stands still";
}

TEST_F(CloudButtonTest, AOneSecondPressOpensTheWaitingListAndStartsNoPassAShortPressIsATap) {
    queueCall(0, 3600, 1);
    queueCall(1, 600, 2);
    queueNote(2, 1800, QStringLiteral("客户想周末带家人来店里试驾"));
    queueNote(3, 300, QStringLiteral("已报价，等客户确认颜色"));
    showWaitingPicture();
    // The steps below are timed from the constant, so the recogniser has to use the same value.
    ASSERT_EQ(manager->longPressGesgure()->minimumPressDuration(), CloudManager::kLongPressSeconds);
    const int clicksBefore = cloudClicks();

    const auto listShown = [&] {
        return qobject_cast<AsynQueueManagerController*>(app->allNav()->topViewController()) != nullptr;
    };
    // The finger stays down while the clock moves, and is lifted only after the list has opened.
    Finger::press(window(), buttonCentre());
    Clock::advance(CloudManager::kLongPressSeconds - 0.001);
    QCoreApplication::processEvents();
    EXPECT_FALSE(listShown()) << "a moment before the long press";
    Clock::advance(0.001);
    ASSERT_TRUE(waitFor(listShown));
    Finger::release(window(), buttonCentre());
    auto* list = qobject_cast<AsynQueueManagerController*>(app->allNav()->topViewController());
    ASSERT_TRUE(waitFor([&] { return list->isLoaded(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cloudClicks(), clicksBefore) << "the press the long press took is no tap";
    EXPECT_FALSE(manager->isCloudUploaded());
    // Four records are waiting at this point, so a pass started by the press would show up as
    // requests.
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ(list->contactArray().size(), 2);
    EXPECT_EQ(list->traceArray().size(), 2);
    window()->layoutIfNeeded();
    ScreenShots::save(window(), "not_uploaded_records");

    Finger::tap(window(), centreOf(list->navigationItem()->leftBarButtonItem()->customView()));
    ASSERT_TRUE(waitFor([&] { return app->allNav()->topViewController() == app->allTabBar(); }));
    EXPECT_EQ(sends(), 0);

    Finger::tap(window(), buttonCentre());
    EXPECT_EQ(cloudClicks(), clicksBefore + 1);
    EXPECT_TRUE(manager->isCloudUploaded());
    // Two calls and two notes make four requests, one each. Waiting for passOver as well makes
    // sure the rows are settled before they are counted.
    ASSERT_TRUE(waitFor([&] { return sends() == 4 && passOver(); }));
    EXPECT_EQ(waitingRecords(), 0);
}

TEST_F(CloudButtonTest, RecordsLeftWaitingShowOnTheButtonAsSoonAsTheirSalespersonSignsIn) {
    queueCall(0, 300);
    queueNote(1, 200, QStringLiteral("上次没传上的回访"));
    // The app starts signed out, on the sign-in screen over the tabs.
    app.reset();
    // Signing out happens between the two apps, so the second one launches with nobody signed in.
    signOut();
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    ASSERT_NE(app->allNav()->presentedViewController(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(picture(), "idle") << "nobody's records before sign-in";

    signInThroughServer(FakeData::kDemoPhone);
    app->loginSuccess();
    ASSERT_TRUE(waitFor([&] { return picture() == "waiting"; })) << "no tab switch needed";
    EXPECT_EQ(spinner()->parentWidget(), manager->cloudBtn());
    // passOver alone could already hold before the pass has started, so the empty queue is
    // required too.
    ASSERT_TRUE(waitFor([&] { return passOver() && waitingRecords() == 0; }))
        << "the sign-in sends them, without a tap";
}

TEST_F(CloudButtonTest, TheTabThatAppearedLastCarriesTheSpinnerAndTheLongPress) {
    manager->notifyAsynQueueStart(); // a pass is shown as running while the tabs change
    app->pressB2();
    // A QPointer turns null if the button is deleted with its bar item, so the test works whether
    // the old button is kept or destroyed.
    QPointer<Button> customerBookButton = manager->cloudBtn();
    app->pressB1();
    QCoreApplication::processEvents();
    Button* pendingButton = manager->cloudBtn();
    ASSERT_NE(pendingButton, nullptr);
    EXPECT_NE(pendingButton, customerBookButton.data());
    EXPECT_EQ(pendingButton->parentWidget(), barItemView());
    EXPECT_EQ(spinner()->parentWidget(), pendingButton);
    // Compares the whole list, so the long press must be there exactly once and nothing else
    // beside it.
    EXPECT_EQ(pendingButton->gestureRecognizers(), QList<GestureRecognizer*>{manager->longPressGesgure()});
    if (customerBookButton) {
        EXPECT_TRUE(customerBookButton->gestureRecognizers().isEmpty());
    }

    // "My" shows no cloud; its spinner goes with the old item and comes back as it was.
    app->pressB3();
    QCoreApplication::processEvents();
    EXPECT_EQ(barItemView(), nullptr);
    app->pressB1();
    QCoreApplication::processEvents();
    ASSERT_NE(barItemView(), nullptr);
    EXPECT_EQ(spinner()->parentWidget(), manager->cloudBtn());
    EXPECT_EQ(manager->cloudBtn()->parentWidget(), barItemView());
    EXPECT_TRUE(spinner()->isAnimating());
    EXPECT_FALSE(spinner()->isHidden());
    // Ends the pass announced at the top, since TearDown waits for passOver.
    manager->notifyAsynQueueFinish();
}

TEST_F(CloudButtonTest, ANetworkChangeStartsAPassOnlyWhileRecordsWaitAndAFailedPassKeepsThemAll) {
    // Holding the first request keeps the pass open, so its running state can be checked before
    // the connection is dropped.
    server.setFault("handleorder", FakeFault::hold());
    server.setFault("updatetracerecord", FakeFault::dropConnection());
    const int clicksBefore = cloudClicks();
    NotificationCenter::defaultCenter().post(kNetStatusNotification, 0); // nothing waits yet
    queueCall(0, 200);
    queueCall(1, 100);
    queueNote(2, 50, QStringLiteral("约了下周二回访"));

    NotificationCenter::defaultCenter().post(kNetStatusNotification, 0);
    ASSERT_TRUE(waitFor([&] { return server.heldCount("handleorder") == 1; }));
    EXPECT_EQ(cloudClicks(), clicksBefore + 1) << "only the second change found records waiting";
    EXPECT_TRUE(manager->isCloudUploaded());
    // The failure the pass meets changes the network status again, which only records taps.
    // A dropped connection ends the pass: the other two wait for the next one untried.
    server.setFault("handleorder", FakeFault::dropConnection()); // the client's one retry fails too
    // Dropped only after the fault was changed, so the retry fails at once. Under the old fault it
    // would be held and the pass would stay open.
    server.dropHeld("handleorder");
    ASSERT_TRUE(waitFor([&] { return passOver(); }));
    // The call and its retry share one key and count once. Had the pass gone on to the second call
    // or the note, the number would be higher.
    EXPECT_EQ(triedRecords(), 1);
    EXPECT_EQ(waitingRecords(), 3);
}

TEST_F(CloudButtonTest, TwoQuickTapsStartOnePassAndRecordTwoClicks) {
    for (int i = 0; i < 3; ++i)
        queueCall(i, 30 + i);
    showWaitingPicture();
    const int clicksBefore = cloudClicks();
    // No wait separates the taps, so the second one arrives while the first one's pass is still
    // under way.
    Finger::tap(window(), buttonCentre());
    Finger::tap(window(), buttonCentre());
    EXPECT_EQ(cloudClicks(), clicksBefore + 2);
    ASSERT_TRUE(waitFor([&] { return passOver() && waitingRecords() == 0; }));
    QSet<QString> sent;
    for (const FakeRequest& request : server.receivedRequests("handleorder"))
        sent.insert(request.param("cid"));
    // Three requests with three different customers rule out both a repeat and a gap. The total
    // alone would also fit one record sent twice and another missed.
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 3);
    EXPECT_EQ(sent.size(), 3) << "each record went once";
}

TEST_F(CloudButtonTest, AnImmediateUploadLostToTheNetworkShowsWaitingAndStartsAPass) {
    server.setFault("handleorder", FakeFault::dropConnection());
    ASSERT_EQ(picture(), "idle");
    const int clicksBefore = cloudClicks();
    // This record is not put in the queue by the test. It ends up waiting only because its
    // immediate upload fails.
    const ContactInfoData record = call(0, 0, 2);
    CustomerBookEntity entry;
    entry.cid = record.cid;
    // Stays at -1 until the error notification comes, so the later check for a value above zero
    // also proves that it was posted.
    int immediateSends = -1;
    NotificationCenter::defaultCenter().addObserver(
        &observer, kHandleOrderErrorNotification,
        [&](const Notification&) { immediateSends = int(server.receivedRequests("handleorder").size()); });
    AsynQueueManagerStrategyA::shareInstance()->uploadContactInfoRightNow(record, entry);

    // Nothing here calls notifyChangeState, so the lost upload itself has to change the picture.
    ASSERT_TRUE(waitFor([&] { return picture() == "waiting"; }));
    EXPECT_TRUE(spinner()->isAnimating());
    EXPECT_EQ(cloudClicks(), clicksBefore + 1);
    ASSERT_TRUE(waitFor([&] { return passOver(); }));
    ASSERT_GT(immediateSends, 0);
    // The server may still act on it for a while: the pass leaves it waiting meanwhile.
    EXPECT_EQ(server.receivedRequests("handleorder").size(), immediateSends) << "not sent again yet";
    EXPECT_EQ(waitingRecords(), 1);

    // A tap meanwhile says why nothing goes, and about when it does.
    Clock::advance(CloudManager::kStopDelaySeconds);
    Finger::tap(window(), buttonCentre());
    ASSERT_TRUE(waitFor([&] { return Ui::shows(window(), QStringLiteral("有记录正在核对，约10分钟后再上传")); },
                        10000));
    window()->layoutIfNeeded();
    ScreenShots::save(window(), "cloud_button_look_up_waits");
    ASSERT_TRUE(waitFor([&] { return passOver(); }));
    // The tap ran a pass of its own, yet the number of requests has not moved since the immediate
    // upload failed.
    EXPECT_EQ(server.receivedRequests("handleorder").size(), immediateSends);
}

} // namespace
