/*
 * Runs the whole app against the fake server and checks that the pending leads list, its table,
 * the tab's badge, the shared pending data and the device's database agree after loads that
 * succeed, fail, cross or outlive a sign-in. A load starts at launch, on a pull or on a
 * notification, asks the server, and ends with either the new leads or the ones kept on the
 * device. The leads and faults have to be set on the server before the load that should meet them.
 * Waits count the requests since launch, so a test must know how many loads it has started.
 */
#include "account/AccountNotifications.h"
#include "calendar/CalendarNotifications.h"
#include "customers/CustomerNotifications.h"
#include "customers/PendingLeadsFixture.h"
#include "customers/PendingMessageCell.h"
#include "customers/PendingMessageView.h"
#include "data/net/NetNotifications.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/PendingMessageDB.h"
#include "data/sync/SyncNotifications.h"
#include "deals/DealNotifications.h"
#include "detail/CustomerDetail.h"
#include "detail/CustomerDetailHeaderView.h"
#include "detail/DetailNotifications.h"
#include "kit/widgets/PromptView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ReminderSample.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The first text follows a load that succeeded with no leads, the second a load that failed with
// none kept on the device. Telling them apart is how the tests know which of the two happened.
const QString kEmptyText = QStringLiteral("下拉刷新客户列表");
const QString kNoNetworkText = QStringLiteral("网络异常，稍后下拉重试");

// The helpers go through screen(), so the app has to be launched before they are called.
class PendingLeadsTab : public PendingLeadsFixture {
protected:
    qint64 demoId() { return userIdOf(FakeData::kDemoPhone); }

    // Launches with `count` leads of the demo salesperson and waits for the first load.
    void launchWithLeads(int count) {
        // The leads come first because launching already starts the first load. The wait for one
        // request then means that this load has ended.
        giveLeads(demoId(), count);
        launchSignedIn();
        ASSERT_TRUE(waitFor([&] { return loadsEnded(1); }));
    }

    // The tag tells that a placeholder is on the table, and the text tells which one.
    bool placeholderShows(const QString& text) const {
        return screen()->tableView()->viewWithTag(PromptView::kTag) && Ui::shows(app->window(), text);
    }

    // The card of the visible row `row`.
    PendingMessageView* cardAt(int row) const {
        // Gives null when the row has no cell of this type, so callers check the card before using
        // it.
        auto* cell =
            dynamic_cast<PendingMessageCell*>(screen()->tableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->pendingMessageView() : nullptr;
    }

    // Reloads through a notification the screen listens for, and waits for the load to end.
    void reloadAndWait() {
        // Counted before the post, because the request may go out at once and would then be taken
        // for an old one.
        const int before = leadRequests();
        NotificationCenter::defaultCenter().post(kCodeVertifySuccessNotification);
        ASSERT_TRUE(waitFor([&] { return loadsEnded(before + 1); }))
            << leadRequests() << " " << screen()->tableView()->isRefreshing() << " "
            << screen()->tableView()->isUserInteractionEnabled();
    }
};

// With 150 leads the count is past what the badge spells out, and leadName still gives each lead a
// different name, so a row out of place would show.
TEST_F(PendingLeadsTab, ManyLeadsShow99PlusAndAreListedInTheServersOrder) {
    int refreshed = 0;
    QObject listener;
    // Registered before the launch, or the first load's notification could be missed.
    NotificationCenter::defaultCenter().addObserver(&listener, kRefreshPendingMessageSuccessNotification,
                                                    [&](const Notification&) { ++refreshed; });
    launchWithLeads(150);
    // Waited for separately, since loadsEnded looks at the requests and the table but not at this
    // notification.
    EXPECT_TRUE(waitFor([&] { return refreshed == 1; })) << "the customer book hears of the load";
    EXPECT_EQ(shownIds(), idsFrom(1, 150));
    EXPECT_EQ(screen()->tableView()->numberOfRowsInSection(0), 150);
    EXPECT_EQ(badge(), "99+");
    ASSERT_NE(cardAt(0), nullptr);
    EXPECT_EQ(cardAt(0)->name()->text(), leadName(1));
    auto* row = dynamic_cast<PendingMessageCell*>(screen()->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_TRUE(row->rightButtons().isEmpty()) << "a lead's row offers no swipe buttons";
    EXPECT_EQ(screen()->tableView()->tableHeaderView()->frame().height(),
              PendingMessage::getSearchBarHeight());
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("pending_leads")).isEmpty());

    // The last row is scrolled in without animation and laid out first, because cardAt needs a
    // visible row.
    screen()->tableView()->scrollToRowAtIndexPath({0, 149}, TableView::ScrollPosition::Bottom, false);
    app->window()->layoutIfNeeded();
    ASSERT_NE(cardAt(149), nullptr);
    // Lead 150 is 张伟: 150 % 10 is 0, and 150 / 10 = 15 wraps to 0 in the 15 given names.
    EXPECT_EQ(cardAt(149)->name()->text(), leadName(150));
    // The shared list answers for the other screens.
    EXPECT_TRUE(GlobalManager::shareInstance().isCidExistInPendingData(150));
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(151));
}

TEST_F(PendingLeadsTab, AnEmptyAnswerAfterFiveLeadsEmptiesTheListAndTheBadge) {
    launchWithLeads(5);
    EXPECT_EQ(badge(), "5");
    EXPECT_FALSE(
        ScreenShots::save(app->allTabBar()->tabBar(), QStringLiteral("pending_leads_badge")).isEmpty());
    EXPECT_EQ(shownIds(), idsFrom(1, 5));

    // A count of 0 removes the leads this salesperson had and adds none, so the next answer is an
    // empty list, not a failure.
    giveLeads(demoId(), 0);
    // The salesperson pulls the list down, which the customer book hears of.
    int pulls = 0;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, kPullPendingMessageRefreshNotification,
                                                    [&](const Notification&) { ++pulls; });
    // A real drag of 130 points down, rather than a call to pullToRefresh, so the gesture itself
    // is what starts the load and posts the notification.
    Finger::drag(app->window(), QPointF(160, 200), QPointF(160, 330), 12);
    ASSERT_TRUE(waitFor([&] { return loadsEnded(2); }));
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(shownIds().isEmpty());
    EXPECT_EQ(screen()->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(badge(), "");
    EXPECT_TRUE(placeholderShows(kEmptyText));
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(1));
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("pending_leads_empty")).isEmpty());

    // The placeholder goes as the next load begins.
    giveLeads(demoId(), 2);
    // The second load ended with a placeholder on the table, so its absence after this one shows
    // that it was taken away.
    reloadAndWait();
    EXPECT_FALSE(screen()->tableView()->viewWithTag(PromptView::kTag));
    EXPECT_EQ(badge(), "2");
}

TEST_F(PendingLeadsTab, APullAnsweredAtOnceClosesItsHeader) {
    launchWithLeads(5);
    struct RealAnimations {
        RealAnimations() { Animator::setInstant(false); }
        // Runs even when an ASSERT leaves the test early, so the tests after this one get instant
        // animations back.
        ~RealAnimations() { Animator::setInstant(true); }
    } real;
    PullTableView* table = screen()->tableView();
    Finger::drag(app->window(), QPointF(160, 200), QPointF(160, 330), 12);
    ASSERT_TRUE(waitFor([&] { return loadsEnded(2); }));
    // The end of the load stops the spinner, but the header may still be sliding shut. The offset
    // is settled only when that animation is over.
    ASSERT_TRUE(waitFor([&] { return !Animator::isAnimating(table, "contentOffset"); }));
    EXPECT_EQ(table->contentOffset().y(), 0) << "no \"下拉刷新...\" left over the list";
    EXPECT_EQ(table->refreshHeaderView()->state(), RefreshTableHeaderView::State::Normal);
}

TEST_F(PendingLeadsTab, WithoutANetworkTheLeadsKeptOnTheDeviceShowQuietly) {
    // This load succeeds and leaves leads 1 to 3 on the device, which is what the failed load
    // falls back on.
    launchWithLeads(3);
    EXPECT_EQ(badge(), "3");
    // Eight leads against the three kept make it plain which list is shown.
    giveLeads(demoId(), 8); // the server has moved on, but cannot be reached
    server.setFault(kLeadsPath, FakeFault::dropConnection());
    reloadAndWait();
    EXPECT_EQ(shownIds(), idsFrom(1, 3));
    EXPECT_EQ(screen()->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(screen()->tableView()->viewWithTag(PromptView::kTag));
    // The fixture hides leftover prompts in SetUp, so one found here would come from this test.
    EXPECT_FALSE(ZRPrompt::shareInstance().currentPromptInfo().has_value()) << "no message at all";
    EXPECT_EQ(badge(), "3");
}

TEST_F(PendingLeadsTab, WithoutANetworkAndNothingKeptTheNetworkPlaceholderShows) {
    // Set before the launch so that the very first load fails, while the device has no leads yet.
    server.setFault(kLeadsPath, FakeFault::dropConnection());
    giveLeads(demoId(), 4);
    launchSignedIn();
    ASSERT_TRUE(waitFor([&] { return loadsEnded(1); }));
    EXPECT_TRUE(shownIds().isEmpty());
    EXPECT_TRUE(placeholderShows(kNoNetworkText));
    EXPECT_EQ(badge(), "");
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("pending_leads_no_network")).isEmpty());
}

// A reply whose list the device must not keep shows as a failed load does: the leads kept on
// the device, or the network placeholder when none are.
TEST_F(PendingLeadsTab, AListTheDeviceMustNotKeepShowsAsAFailedLoad) {
    // This list has 10001 leads, each with its own cid, so only its length sets it apart from an
    // ordinary answer.
    QJsonArray tooMany;
    for (int i = 0; i < 10001; ++i)
        tooMany.append(QJsonObject{{"cid", i + 1}});
    // The first refused list is two leads without a cid, the second is the overlong one.
    const QJsonArray refused[] = {{QJsonObject{}, QJsonObject{}}, tooMany};
    // The handler keeps its own copy of the list, as it runs after this call has returned. It
    // ignores the server's data, so leads from giveLeads no longer reach the app.
    const auto answer = [&](const QJsonArray& list) {
        server.addEndpoint(kLeadsPath,
                           [list](const FakeRequest&, FakeData&) { return FakeReply::list(list); });
    };
    launchWithLeads(3);
    for (const QJsonArray& list : refused) {
        SCOPED_TRACE(list.size());
        answer(list);
        reloadAndWait();
        EXPECT_EQ(shownIds(), idsFrom(1, 3));
        EXPECT_EQ(badge(), "3");
        EXPECT_FALSE(screen()->tableView()->viewWithTag(PromptView::kTag));
    }
    // An empty list is accepted and replaces the three kept leads, so the second loop meets the
    // same refusals with nothing to fall back on.
    answer({});
    reloadAndWait();
    for (const QJsonArray& list : refused) {
        SCOPED_TRACE(list.size());
        answer(list);
        reloadAndWait();
        EXPECT_TRUE(shownIds().isEmpty());
        EXPECT_TRUE(placeholderShows(kNoNetworkText));
    }
}

// One notification, what it carries, and whether the list should ask the server again.
struct ReloadCase {
    QString notification;
    QVariant object; // a customer id among the leads (1 to 3) or not
    bool reloads;
};

// GoogleTest finds this by the type's namespace and uses it to name the case in its output. An
// object that was not given is left out.
void PrintTo(const ReloadCase& value, std::ostream* out) {
    *out << value.notification.toStdString();
    if (value.object.isValid()) {
        *out << " with " << value.object.toString().toStdString();
    }
}

class PendingLeadsReload : public PendingLeadsTab, public testing::WithParamInterface<ReloadCase> {};

// The list holds leads 1 to 3, and its first load is request 1, so a reload shows as request 2.
TEST_P(PendingLeadsReload, ChangesThatCanAlterALeadReloadTheList) {
    launchWithLeads(3);
    NotificationCenter::defaultCenter().post(GetParam().notification, GetParam().object);
    if (GetParam().reloads) {
        EXPECT_TRUE(waitFor([&] { return loadsEnded(2); }));
    } else {
        // A load would have asked at once; one that is not asked for never comes.
        QCoreApplication::processEvents();
        EXPECT_EQ(leadRequests(), 1);
        EXPECT_TRUE(screen()->tableView()->isUserInteractionEnabled());
    }
}

// The calendar notifications carry a customer id and reload only when it is on the list: 2 and 3
// are, 99 is not. The id 3.0 is a double and has to match lead 3 just as an integer would. The
// other notifications carry nothing and reload regardless.
INSTANTIATE_TEST_SUITE_P(Notifications, PendingLeadsReload,
                         testing::Values(ReloadCase{kUploadRightNowSuccessNotification, {}, true},
                                         ReloadCase{kContactSuccessDeletePendingNotification, {}, true},
                                         ReloadCase{kCodeVertifySuccessNotification, {}, true},
                                         ReloadCase{kHandleUploadBillSuccessNotification, {}, true},
                                         ReloadCase{kCustomerTraceAddSuccessNotification, {}, true},
                                         ReloadCase{kCustomerInfoModifySuccessNotification, {}, true},
                                         ReloadCase{kReceivedPushMessageNotification, {}, true},
                                         ReloadCase{kCalendarAddNotification, qint64(2), true},
                                         ReloadCase{kCalendarDeleteNotification, 3.0, true},
                                         ReloadCase{kCalendarAddNotification, qint64(99), false},
                                         ReloadCase{kCalendarDeleteNotification, qint64(99), false}));

TEST_F(PendingLeadsTab, SwitchingTabsAsksNothing) {
    launchWithLeads(2);
    app->pressB2();
    app->pressB1();
    app->pressB3();
    app->pressB1();
    // Lets work queued by the switches run before the requests are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(leadRequests(), 1);
    EXPECT_EQ(shownIds(), idsFrom(1, 2));
}

TEST_F(PendingLeadsTab, AReminderForAListedLeadMarksItsCardOnTheReload) {
    launchWithLeads(3);
    ASSERT_NE(cardAt(1), nullptr);
    EXPECT_TRUE(cardAt(1)->eventLabel()->isHidden());

    // Two days ahead of the system clock, so the reminder is still to come whenever the test runs.
    const QString ahead =
        QDateTime::currentDateTime().addDays(2).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Written straight to the database, which shows nothing by itself. The reminder has to be
    // there before the notification is posted, or the reload would not find it.
    ASSERT_GT(DBHelper::sharedInstance()->calendarQueueDB()->addEvent(
                  reminderSample(2, ahead.toUtf8().constData(), "准时")),
              0);
    NotificationCenter::defaultCenter().post(kCalendarAddNotification, qint64(2));
    ASSERT_TRUE(waitFor([&] { return loadsEnded(2); }));
    app->window()->layoutIfNeeded();
    // The card is fetched anew, since the reload may have given the row another cell. Row 1 is
    // lead 2, and row 0 shows that its neighbour gained no mark.
    EXPECT_FALSE(cardAt(1)->eventLabel()->isHidden());
    EXPECT_TRUE(cardAt(0)->eventLabel()->isHidden());
}

TEST_F(PendingLeadsTab, OnlyTheNewestOfTwoCrossingLoadsIsKept) {
    launchWithLeads(2);
    // The first load's answer (leads 1 to 4) is held back until the second (leads 11 to 13)
    // has been shown.
    giveLeads(demoId(), 4);
    server.setFault(kLeadsPath, FakeFault::hold().only(1));
    screen()->pullToRefresh();
    // The first request must have arrived before the leads change, or it could be answered with
    // the second set.
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kLeadsPath) == 1; }));
    giveLeads(demoId(), 3, 11);
    screen()->pullToRefresh();
    // The launch, the held load and this one make three. A held request counts as received.
    ASSERT_TRUE(waitFor([&] { return loadsEnded(3); }));
    EXPECT_EQ(shownIds(), idsFrom(11, 3));

    server.releaseHeld(kLeadsPath);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kLeadsPath) == 0; }));
    // A read queued behind whatever the late answer could have written.
    QList<qint64> stored;
    for (const PendingMessageEntity& lead :
         DBHelper::sharedInstance()->pendingMessageDB()->getAllCustomers()) {
        stored.append(lead.cid);
    }
    // Lets anything the late answer queued for the screen run before the list is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(stored, idsFrom(11, 3));
    EXPECT_EQ(shownIds(), idsFrom(11, 3));
    EXPECT_EQ(screen()->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(badge(), "3");
    EXPECT_TRUE(GlobalManager::shareInstance().isCidExistInPendingData(11));
    // Lead 4 was only in the late answer, so finding it would mean that answer got through.
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(4));
}

TEST_F(PendingLeadsTab, TheNextSalespersonNeverSeesOrIsRefusedForThePreviousOnesLeads) {
    launchWithLeads(4);
    const qint64 demo = demoId();
    const FakeUser colleague =
        server.withData([&](FakeData& data) { return data.colleaguesOf(demo).first(); });
    // Numbers from 501 share nothing with leads 1 to 4, so a lead left over from the first
    // salesperson stands out.
    giveLeads(colleague.id, 2, 501);

    NotificationCenter::defaultCenter().post(kLogoutNotification);
    ASSERT_TRUE(waitFor([] { return !UserInfo::User(); }));
    EXPECT_TRUE(shownIds().isEmpty());
    EXPECT_EQ(screen()->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(badge(), "");
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(1));

    // The next salesperson's first load is held: until it answers, nothing of the first shows.
    server.setFault(kLeadsPath, FakeFault::hold().only(1));
    // The sign-in sets who the user is, and loginSuccess then starts the load, so the request
    // carries the colleague's id.
    signInThroughServer(colleague.phone);
    app->loginSuccess();
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kLeadsPath) == 1; }));
    EXPECT_TRUE(shownIds().isEmpty());
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(1));
    server.releaseHeld(kLeadsPath);
    ASSERT_TRUE(waitFor([&] { return loadsEnded(2); }));
    EXPECT_EQ(shownIds(), idsFrom(501, 2));
    EXPECT_EQ(badge(), "2");
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(1));
    EXPECT_EQ(server.lastRequest(kLeadsPath)->integerParam("sid"), colleague.id);
}

// A colleague takes the app over without a sign-out, so neither a sign-out nor a newer load
// drops the first salesperson's held load. Its end (the reply refused as no longer for the one
// signed in, then the leads kept on the device read in its place, by now the colleague's) stays
// off the list only through the list's check of whose load it was.
TEST_F(PendingLeadsTab, AHeldReplyReleasedAfterASwitchOfSalespersonShowsNothingOnTheNewList) {
    // Starts from an empty list, so a lead that turns up later can only come from the held load or
    // the colleague's database.
    launchWithLeads(0);
    const qint64 demo = demoId();
    const FakeUser colleague =
        server.withData([&](FakeData& data) { return data.colleaguesOf(demo).first(); });
    giveLeads(demo, 4);
    server.setFault(kLeadsPath, FakeFault::hold().only(1));
    screen()->pullToRefresh();
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kLeadsPath) == 1; }));

    // Both databases are closed before the user changes and opened again from the new user's
    // directory, which UserDirectory gives only after the sign-in.
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    signInThroughServer(colleague.phone);
    ASSERT_TRUE(UserInfo::createUserDirectory());
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
    // These leads are put on the device but not on the server. On the list they would betray a
    // fallback read, and missing from the database they would betray a reply written over them.
    QList<PendingMessageEntity> kept(2);
    kept[0].cid = 501;
    kept[1].cid = 502;
    ASSERT_TRUE(DBHelper::sharedInstance()->pendingMessageDB()->replaceCustomerList(kept));

    server.releaseHeld(kLeadsPath);
    // Waits for the held load's own end: the reply let go and the spinner stopped.
    ASSERT_TRUE(
        waitFor([&] { return server.heldCount(kLeadsPath) == 0 && !screen()->tableView()->isRefreshing(); }));
    app->window()->layoutIfNeeded();
    EXPECT_TRUE(shownIds().isEmpty());
    EXPECT_EQ(screen()->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(badge(), "");
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(1));
    EXPECT_FALSE(Ui::shows(app->window(), leadName(1)));
    // The reply came for a salesperson no longer signed in: the colleague's kept leads stay.
    QList<qint64> stored;
    for (const PendingMessageEntity& lead :
         DBHelper::sharedInstance()->pendingMessageDB()->getAllCustomers()) {
        stored.append(lead.cid);
    }
    EXPECT_EQ(stored, (QList<qint64>{501, 502}));
    EXPECT_TRUE(screen()->tableView()->isUserInteractionEnabled());
}

TEST_F(PendingLeadsTab, TappingALeadOpensItsFollowUpPageOverTheTabs) {
    launchWithLeads(3);
    // The row's rectangle is in the table's content, so the scroll offset is taken off before the
    // point is converted to the window.
    const QRectF row = screen()->tableView()->rectForRowAtIndexPath({0, 1});
    const QPointF center = screen()->tableView()->convertPoint(
        row.center() - screen()->tableView()->contentOffset(), app->window());
    Finger::tap(app->window(), center);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<CustomerDetail*>(app->allNav()->topViewController()); }));
    auto* page = qobject_cast<CustomerDetail*>(app->allNav()->topViewController());
    EXPECT_EQ(page->customerDetailEntity().cid, 2);
    EXPECT_EQ(page->source(), 2u);
    EXPECT_TRUE(waitFor([&] { return Ui::shows(app->window(), QStringLiteral("客户跟进")); }));
    EXPECT_TRUE(page->headerView()->name()->text().contains(leadName(2)));
}

} // namespace

TEST_F(PendingLeadsTab, WhileALoadRunsOnlyItsSpinnerShowsAndTheNetworkPlaceholderComesAsItEnds) {
    // Timers now move only with Clock::advance, so the moment between a load's result and the end
    // of its spinner can be looked at.
    Clock::setTimersDriven(true);
    server.setFault(kLeadsPath, FakeFault::hold().only(1));
    // launchWithLeads would not do here: it waits for the first load to end, and that load is
    // held.
    launchSignedIn();
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kLeadsPath) == 1; }));
    app->window()->layoutIfNeeded();
    EXPECT_TRUE(screen()->tableView()->isRefreshing());
    EXPECT_FALSE(screen()->tableView()->viewWithTag(PromptView::kTag)) << "the first load is still out";
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("pending_leads_first_load")).isEmpty());

    // A pull overtakes the held load and fails, with nothing kept on the device.
    server.setFault(kLeadsPath, FakeFault::status(500));
    screen()->pullToRefresh();
    // loadsEnded cannot be used yet, because the spinner runs until the clock is advanced. The
    // data being set is the sign that the failure has been handled.
    ASSERT_TRUE(waitFor([&] { return screen()->pendingMessageData() != nullptr; }));
    EXPECT_TRUE(screen()->tableView()->isRefreshing());
    EXPECT_FALSE(screen()->tableView()->viewWithTag(PromptView::kTag)) << "not under the spinner";
    // The spinner ends here, and the placeholder comes with it, not before.
    Clock::advance(0.1);
    EXPECT_FALSE(screen()->tableView()->isRefreshing());
    EXPECT_TRUE(placeholderShows(kNoNetworkText));

    // The overtaken answer, let go at last, changes nothing.
    server.releaseHeld(kLeadsPath);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kLeadsPath) == 0; }));
    // The late answer must leave the device's database empty as well as the screen unchanged.
    EXPECT_TRUE(DBHelper::sharedInstance()->pendingMessageDB()->getAllCustomers().isEmpty());
    QCoreApplication::processEvents();
    // Gives a spinner or placeholder the late answer might have scheduled its chance to appear.
    Clock::advance(0.1);
    EXPECT_TRUE(placeholderShows(kNoNetworkText));
    EXPECT_FALSE(screen()->tableView()->isRefreshing());
}

// The first tab loads as the app starts, before anyone has signed in; that load fails, and its
// failure would come as its spinner ends, by then over the signed-in list.
TEST_F(PendingLeadsTab, ALoadStartedSignedOutNeverShowsOnTheSignedInList) {
    // With driven timers the signed-out load's spinner ends when the test says so, which lets the
    // sign-in come in between.
    Clock::setTimersDriven(true);
    giveLeads(demoId(), 3);
    // Launched by hand, since launchSignedIn would sign in first.
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    app->window()->layoutIfNeeded();
    ASSERT_NE(screen(), nullptr);
    ASSERT_TRUE(screen()->isViewLoaded()) << "the signed-out load has begun";
    EXPECT_EQ(leadRequests(), 0) << "signed out, nothing reaches the server";
    // The signed-out load has failed before anyone signs in: its end, dropped or shown, has
    // come, whatever ran before in this process.
    ASSERT_TRUE(
        waitFor([&] { return !screen()->tableView()->isRefreshing() || screen()->pendingMessageData(); }));

    signInThroughServer();
    QCoreApplication::processEvents();
    // The moment at which the old failure would put up its placeholder.
    Clock::advance(0.1);
    EXPECT_FALSE(placeholderShows(kNoNetworkText)) << "the signed-out failure came after the sign-in";
    EXPECT_FALSE(screen()->tableView()->isRefreshing());

    // Starts the signed-in load. It is request 1, as the signed-out load sent none.
    app->loginSuccess();
    ASSERT_TRUE(waitFor([&] { return leadRequests() == 1 && screen()->pendingMessageData() != nullptr; }));
    EXPECT_FALSE(placeholderShows(kNoNetworkText));
    // Ends the new load's spinner, without which loadsEnded would stay false.
    Clock::advance(0.1);
    EXPECT_TRUE(loadsEnded(1));
    EXPECT_EQ(shownIds(), idsFrom(1, 3));
    EXPECT_FALSE(placeholderShows(kNoNetworkText));
    EXPECT_EQ(badge(), "3");
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("pending_leads_after_sign_in")).isEmpty());
}
