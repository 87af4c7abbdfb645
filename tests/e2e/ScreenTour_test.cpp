/*
 * Drives the real app window through one long end-to-end tour, using simulated touches and typed
 * text against a fake server, and checks that the expected screen stands before saving a picture
 * of it. The fixture's helpers do the repeated work: they press something, wait until the main
 * navigation stack has settled at the expected depth, and hand back the new top screen. The single
 * test strings these together in a fixed order, because later stops use what earlier ones left
 * behind, such as the added text template, the saved reminder and the two opened text messages.
 * Data is changed and faults are set on the server between steps to bring up the empty, failed and
 * not-uploaded states.
 */
#include "account/UserCenter.h"
#include "app/AppDelegate.h"
#include "calendar/AddCalendarController.h"
#include "calendar/CalendarController.h"
#include "calendar/CalendarEventTable.h"
#include "calendar/EventDetailControllerNew.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/CustomerBookSelectedController.h"
#include "customers/CustomerCell.h"
#include "customers/CustomerSearchResults.h"
#include "customers/PendingMessage.h"
#include "customers/SearchBar.h"
#include "customers/SearchDetailWindow.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/ui/AsynQueueManagerController.h"
#include "data/ui/CloudManager.h"
#include "detail/AddNote.h"
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/ContactDetailEntity.h"
#include "detail/CustomerComment.h"
#include "detail/CustomerDetail.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailHeaderView.h"
#include "detail/ForcastLevelAgreementController.h"
#include "detail/TemplateForSendingMessageView.h"
#include "detail/TodoDetailToolBarFix.h"
#include "detail/TraceMessageView.h"
#include "fakeserver/FakeData.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/services/Dialler.h"
#include "platform/services/Reachability.h"
#include "platform/services/SmsComposer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/AppSteps.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Names the pending list's request in two ways: its received count shows that a pull reached the
// server, and a fault set on it makes that load fail.
const QString kLeadsPath = QStringLiteral("getuntreatedclientlist");

// Walks the app's window from a clean home through every screen a salesperson can reach, by
// presses only, and keeps a picture of each in build/screens/ as tour_*.png.
class ScreenTour : public EndToEndFixture {
protected:
    // The dialler's opener is replaced before launch with one that reports success and does
    // nothing else, so the phone button pressed late in the tour counts as answered without a real
    // call.
    void SetUp() override {
        EndToEndFixture::SetUp();
        Dialler::setOpener([](const QString&) { return true; });
        app = AppSteps::launch();
    }

    // The upload timer is stopped before the app is destroyed, and the databases are closed after
    // it. The reachability status is shared state and is put back here too, because an ASSERT that
    // fails while the tour has the network cut would skip the line in the test that restores it.
    void TearDown() override {
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        app.reset();
        Dialler::setOpener(nullptr);
        Reachability::shared().setStatus(Reachability::ViaWiFi);
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // Layout is finished first so that the picture doesn't catch views at old positions. QFileInfo
    // gives size 0 for a file that does not exist, so the one check covers both a failed save and
    // an empty file. It is an EXPECT, so a bad picture is reported and the tour goes on.
    void saved(const QString& name) {
        window()->layoutIfNeeded();
        EXPECT_GT(QFileInfo(saveScreen(QStringLiteral("tour_") + name)).size(), 0) << name.toStdString();
    }

    // A null target view means window coordinates, which is what the touches sent to window()
    // need.
    static QPointF onScreen(View* view, QPointF inView) { return view->convertPoint(inView, nullptr); }
    static QPointF centreOf(View* view) { return onScreen(view, view->bounds().center()); }

    // The screen on top of the sign-in stack's flow (registration or the forgotten password).
    ViewController* signInFlowTop() const {
        // Goes down from the presented navigation controller to the tab bar controller on top of
        // it, then to the first tab's own stack. qobject_cast gives null for a null or differently
        // typed object, so a break at one level ends in a null result.
        auto* signIn = qobject_cast<NavigationController*>(app->allNav()->presentedViewController());
        auto* flow = qobject_cast<TabBarController*>(signIn ? signIn->topViewController() : nullptr);
        auto* flowStack =
            qobject_cast<NavigationController*>(flow ? flow->viewControllers().value(0) : nullptr);
        return flowStack ? flowStack->topViewController() : nullptr;
    }

    bool signInScreenShows() const { return AppSteps::signInScreenShows(*app); }

    // Opens a sign-in flow by its button, pictures its first page and comes back by its back item.
    void visitSignInFlow(const QString& button, const QString& firstPage, const QString& name) {
        // An ASSERT in a helper returns from that helper alone, so a failure here cuts this visit
        // short and is recorded, while the calling test carries on with its next line.
        ASSERT_TRUE(Ui::press(window(), button));
        ASSERT_TRUE(waitUntilShows(firstPage));
        saved(name);
        ViewController* top = signInFlowTop();
        ASSERT_NE(top, nullptr);
        BarButtonItem* back = top->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        Finger::tap(window(), centreOf(back->customView()));
        ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    }

    // True when the main stack has no push or pop under way. The waits pair it with the depth,
    // since the count of controllers by itself does not show that the transition has ended.
    bool settled() const { return !app->allNav()->isTransitioning(); }
    qsizetype depth() const { return app->allNav()->viewControllers().size(); }

    // Presses what shows `text` and waits for the screen it pushes on the main stack.
    ViewController* openByText(const QString& text) {
        // The depth is read before the press, so a stack of 1 must become 2. Null stands for both
        // failures, nothing to press and no push in time, and callers must check it before using
        // the screen.
        const qsizetype before = depth();
        if (!Ui::press(window(), text) || !waitFor([&] { return settled() && depth() == before + 1; })) {
            return nullptr;
        }
        window()->layoutIfNeeded();
        return app->allNav()->topViewController();
    }

    // Does the same as openByText for views found by pointer instead of by text. The touch goes to
    // the window at the view's centre, so the view has to be laid out and uncovered there.
    ViewController* openByTap(View* view) {
        const qsizetype before = depth();
        Finger::tap(window(), centreOf(view));
        if (!waitFor([&] { return settled() && depth() == before + 1; })) {
            return nullptr;
        }
        window()->layoutIfNeeded();
        return app->allNav()->topViewController();
    }

    // Presses the top screen's back item.
    void goBack() {
        // Needs a pushed screen whose left item has a custom view, because the tap is aimed at
        // that view. It works on the main stack alone; the sign-in flow and the search detail
        // window have stacks of their own and are closed by other code.
        const qsizetype before = depth();
        BarButtonItem* back = app->allNav()->topViewController()->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        Finger::tap(window(), centreOf(back->customView()));
        ASSERT_TRUE(waitFor([&] { return settled() && depth() == before - 1; }));
    }

    // A first-use guide, if one lies over the screen, is pictured and tapped away.
    void dismissGuide(const QString& name) {
        // With no overlay this returns without a failure or a picture, so a caller that insists on
        // the guide has to wait for it first.
        window()->layoutIfNeeded();
        if (Ui::shownOverlays(window()).isEmpty()) {
            return;
        }
        saved(name);
        Finger::tap(window());
        ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    }

    void tapSegment(SegmentedControl* segments, int index, int count) {
        // Aims at the middle of a segment, taking `count` equal widths. With a width of 300 and
        // three segments, index 1 gives 300 * 1.5 / 3 = 150, and indexes 0 and 2 give 50 and 250.
        // A wrong count would put the touch on another segment.
        const QRectF bounds = segments->bounds();
        Finger::tap(window(),
                    onScreen(segments, QPointF(bounds.width() * (index + 0.5) / count, bounds.height() / 2)));
        window()->layoutIfNeeded();
    }

    CustomerBook* book() const {
        auto* stack = qobject_cast<CustomerBookNavigationController*>(app->n2());
        return stack ? stack->customerbook() : nullptr;
    }

    // The pending tab's load has ended: spinner stopped, touches back.
    bool pendingListIdle() const {
        // Gives false, not a crash, while the tab's controller or its table does not exist yet, so
        // it can be polled from the start.
        auto* list = qobject_cast<PendingMessage*>(app->pending());
        return list && list->tableView() && !list->tableView()->isRefreshing() &&
               list->tableView()->isUserInteractionEnabled();
    }

    void waitForPage(CustomerDetail* page) {
        // The null check comes first because callers pass the result of a cast straight in, and
        // the wait below dereferences it.
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([page] { return !page->isLoading(); }));
        window()->layoutIfNeeded();
    }

    // Pictures `list` scrolled as far down as it goes, where its end stands clear of the
    // quick-record button, and scrolls it back to its top.
    void savedAtItsEnd(TableView* list, const QString& name) {
        // The list is asked for its own limits instead of taking zero as the top. The last layout
        // brings the first rows back into place for touches that follow.
        list->setContentOffset(list->maximumContentOffset());
        saved(name);
        list->setContentOffset(list->minimumContentOffset());
        window()->layoutIfNeeded();
    }

    // Holds a finger on `view` for `seconds`, on the test's clock, and lifts it.
    void longPress(View* view, double seconds) {
        // The point is worked out once, so the finger lifts exactly where it went down even if the
        // press moves the view. Timers follow the test's clock just for the hold, which lets
        // advance() pass the time without a real wait.
        const QPointF point = centreOf(view);
        Clock::setTimersDriven(true);
        Finger::press(window(), point);
        Clock::advance(seconds);
        Finger::release(window(), point);
        Clock::setTimersDriven(false);
    }

    // Pulls the pending list down and waits for the load that starts to end.
    void pullPendingList() {
        // The list is also idle before the pull takes effect, so idleness alone would end the wait
        // at once; a request count above the earlier one proves that a new load began. The tour
        // pulls with the connection dropped as well, and there the wait relies on the server
        // counting the dropped request.
        const qsizetype before = server.receivedRequests(kLeadsPath).size();
        Finger::drag(window(), QPointF(160, 200), QPointF(160, 330), 12);
        ASSERT_TRUE(waitFor(
            [&] { return server.receivedRequests(kLeadsPath).size() > before && pendingListIdle(); }));
        window()->layoutIfNeeded();
    }

    // Types `text` into a text view as a Chinese keyboard commits it.
    void typeInto(TextView* textView, const QString& text) {
        // The tap gives the editor focus, and the text then arrives as one committed input-method
        // string instead of separate key events.
        Finger::tap(window(), centreOf(textView));
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(textView->editor(), &commit);
    }

    // Null means either another kind of screen or a transition still running. Waiting for a
    // non-null result therefore covers both, but waiting for null does not prove that the screen
    // has gone unless settled() is checked too.
    template <class Screen> Screen* top() const {
        return settled() ? qobject_cast<Screen*>(app->allNav()->topViewController()) : nullptr;
    }

    // The newest record of kind `Record` on `page` that matches `test`.
    template <class Record, class Test> static int rowOf(CustomerDetail* page, Test test) {
        // Searches from the last cell backwards, so with matches at rows 1 and 3 it returns 3.
        // Cells holding another kind of record give a null from as() and are passed over; -1 means
        // no match.
        for (qsizetype row = page->cells().size() - 1; row >= 0; --row) {
            if (const auto record = page->cells().at(row).template as<Record>(); record && test(*record)) {
                return int(row);
            }
        }
        return -1;
    }

    // Scrolls the timeline to `row` and returns its cell.
    static CustomerDetailCell* timelineCell(CustomerDetail* page, int row) {
        // The row is scrolled in without animation and laid out before its cell is asked for,
        // because a table view keeps cells just for rows on or near the screen. The result is null
        // if the row's cell is of another type.
        TableView* table = page->traceTable();
        table->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableView::ScrollPosition::Middle, false);
        table->layoutIfNeeded();
        return dynamic_cast<CustomerDetailCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }

    // The upload worker has nothing under way.
    static bool workerIdle() {
        // A true isCloudUploaded() is taken here as work still going on, so both flags have to be
        // false.
        return !AsynQueueManagerStrategyA::shareInstance()->isUploading() &&
               !CloudManager::shareInstance()->isCloudUploaded();
    }

    // Owned by the fixture and released in TearDown, before the databases close. Screens reached
    // through it must not be used after that.
    std::unique_ptr<AppDelegate> app;
};

} // namespace

// An ASSERT here ends the tour, as the next steps could not run without what it checks, while an
// EXPECT records the failure and lets the remaining pictures be taken.
TEST_F(ScreenTour, EveryScreenASalespersonReachesIsPictured) {
    // ---- Signing in ----
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    saved(QStringLiteral("sign_in"));
    // Both visits start and end on the sign-in screen, so they have to come before signIn leaves
    // it.
    visitSignInFlow(QStringLiteral("注册新账号"), QStringLiteral("1 选择4S店"), QStringLiteral("register"));
    visitSignInFlow(QStringLiteral("忘记密码？"), QStringLiteral("1 验证手机"),
                    QStringLiteral("forgot_password"));
    // The wrapper is needed because a fatal failure inside signIn returns from signIn alone;
    // without it the tour would go on signed out.
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
    // The guide is waited for here because dismissGuide would quietly return if it had not come up
    // yet.
    ASSERT_TRUE(waitFor([this] { return !Ui::shownOverlays(window()).isEmpty(); }));
    dismissGuide(QStringLiteral("tabs_guide"));

    // ---- The four tabs ----
    Finger::tap(app->penddingBtn());
    ASSERT_TRUE(waitFor([this] { return pendingListIdle(); }));
    saved(QStringLiteral("tab_pending"));
    savedAtItsEnd(qobject_cast<PendingMessage*>(app->pending())->tableView(),
                  QStringLiteral("tab_pending_end"));

    Finger::tap(app->customerBtn());
    ASSERT_NE(book(), nullptr);
    ASSERT_TRUE(waitFor([this] { return !book()->uidata()->recentDatas.isEmpty() && !book()->isLocked(); }));
    auto* bookStack = qobject_cast<CustomerBookNavigationController*>(app->n2());
    const QStringList lists{QStringLiteral("book_recent"), QStringLiteral("book_by_level"),
                            QStringLiteral("book_by_name")};
    for (int list = 0; list < lists.size(); ++list) {
        tapSegment(bookStack->segmentedControl(), list, int(lists.size()));
        EXPECT_EQ(book()->curSelectSegmentIndex(), list);
        saved(lists.at(list));
        savedAtItsEnd(book()->table(list), lists.at(list) + QStringLiteral("_end"));
    }
    // Returns to the recent list, which the swipe below needs on screen.
    tapSegment(bookStack->segmentedControl(), 0, int(lists.size()));
    // Copied by value, because later pulls refresh the book and may replace its lists, while this
    // customer's name is still needed for the search, the detail page and the not-uploaded list.
    const CustomerBookEntity customer = *book()->uidata()->recentDatas.first();

    // A row swiped open, and the delete it offers, which is cancelled.
    PullTableView* recent = book()->recentTable();
    // The row's rectangle is in content coordinates, so the scroll offset is taken off to get its
    // place in the visible list: a row centred at 90 with an offset of 40 lies at 50. The drag
    // runs left from x 280 to x 20.
    const QRectF firstCustomer = recent->rectForRowAtIndexPath(IndexPath::forRow(0, 0));
    const QPointF swipeFrom =
        onScreen(recent, QPointF(280, firstCustomer.center().y() - recent->contentOffset().y()));
    Finger::drag(window(), swipeFrom, swipeFrom + QPointF(-260, 0));
    // Held by QPointer because the table may destroy the cell while the waits run events; the
    // waits test the pointer before they read its state.
    const QPointer<CustomerCell> swiped =
        qobject_cast<CustomerCell*>(recent->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(swiped, nullptr);
    ASSERT_TRUE(waitFor([&] { return swiped && swiped->swipeState() == SwipeState::ShowingRightButtons; }));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("删除")));
    saved(QStringLiteral("book_swiped_row"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("删除")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("确定从我的客户列表中删除此客户吗？")));
    saved(QStringLiteral("book_delete_confirmation"));
    // Cancelling keeps the customer in the book, where the detail page is opened from later.
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("取消")));
    ASSERT_TRUE(waitFor(
        [this] { return !Ui::shows(window(), QStringLiteral("确定从我的客户列表中删除此客户吗？")); }));
    Finger::drag(window(), swipeFrom + QPointF(-260, 0), swipeFrom);
    ASSERT_TRUE(waitFor([&] { return swiped && swiped->swipeState() == SwipeState::None; }));

    // ---- The pending list's placeholders: nothing to contact, then a failed load with nothing kept ----
    const QList<FakeLead> leads =
        server.withData([](FakeData& data) { return std::exchange(data.leads, {}); });
    Finger::tap(app->penddingBtn());
    pullPendingList();
    ASSERT_TRUE(waitUntilShows(QStringLiteral("下拉刷新客户列表")));
    saved(QStringLiteral("pending_empty"));
    // Set after the empty load on purpose: with rows still in the list, a failed pull would not be
    // the case of nothing kept that this placeholder stands for.
    server.setFault(kLeadsPath, FakeFault::dropConnection());
    pullPendingList();
    ASSERT_TRUE(waitUntilShows(QStringLiteral("网络异常，稍后下拉重试")));
    saved(QStringLiteral("pending_no_network"));
    // The fault is lifted before the leads are restored and pulled, so that the last pull can
    // succeed and take the network message away.
    server.clearFaults();
    server.withData([&](FakeData& data) { data.leads = leads; });
    pullPendingList();
    ASSERT_FALSE(Ui::shows(window(), QStringLiteral("网络异常，稍后下拉重试")));

    Finger::tap(app->kuaisujiluBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("到店名称")));
    saved(QStringLiteral("tab_quick_record"));
    // A store whose name is longer than the row: the row ends it with "…".
    const QString longStore = QStringLiteral("星河汽车销售服务有限公司北京朝阳区东三环旗舰店");
    // Copies an existing dealer and changes its id and name, then lists it both among the dealers
    // and among the signed-in user's further stores. It is appended, so dealers.first() below
    // still gives the original store.
    server.withData([&](FakeData& data) {
        FakeDealer dealer = data.dealers.first();
        dealer.id = 4242;
        dealer.name = longStore;
        data.dealers.append(dealer);
        data.furtherStores[data.userByPhone(FakeData::kDemoPhone)->id].append(dealer.id);
    });
    ASSERT_NE(openByText(QStringLiteral("到店名称")), nullptr);
    const QString store = server.withData([](FakeData& data) { return data.dealers.first().name; });
    ASSERT_TRUE(waitUntilShows(store));
    saved(QStringLiteral("store_list"));
    ASSERT_TRUE(waitUntilShows(longStore));
    // Choosing a store closes the list instead of pushing a screen, so the expected depth is one
    // less and openByText would not fit.
    const qsizetype listDepth = depth();
    ASSERT_TRUE(Ui::press(window(), longStore));
    ASSERT_TRUE(waitFor([&] { return settled() && depth() == listDepth - 1; }));
    ASSERT_TRUE(waitUntilShows(longStore));
    saved(QStringLiteral("quick_record_long_store"));
    // The tab's own segments: the book's stay behind, hidden.
    SegmentedControl* dealSegments = nullptr;
    // The book's control is ruled out by pointer as well as by visibility. If several others were
    // visible, the last one found would be used.
    for (SegmentedControl* segments : window()->findChildren<SegmentedControl*>()) {
        if (segments->isVisible() && segments != bookStack->segmentedControl()) {
            dealSegments = segments;
        }
    }
    ASSERT_NE(dealSegments, nullptr);
    tapSegment(dealSegments, 1, 2);
    ASSERT_TRUE(waitUntilShows(QStringLiteral("提交")));
    saved(QStringLiteral("deal_form"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("选择车型")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("星驰岚途")));
    saved(QStringLiteral("deal_car_drawer"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("星驰岚途")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("2015款 2.0T 自动豪华型")));
    saved(QStringLiteral("deal_car_drawer_specs"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("2015款 2.0T 自动豪华型")));
    ASSERT_TRUE(waitFor([this] { return !Ui::shows(window(), QStringLiteral("车型选择")); }));
    BarButtonItem* history = app->allTabBar()->navigationItem()->rightBarButtonItem();
    ASSERT_NE(history, nullptr);
    ASSERT_NE(openByTap(history->customView()), nullptr);
    ASSERT_TRUE(waitUntilShows(QStringLiteral("购买车型：")));
    saved(QStringLiteral("deal_history"));
    goBack();

    // ---- Search, from the pending tab ----
    Finger::tap(app->penddingBtn());
    auto* pending = qobject_cast<PendingMessage*>(app->pending());
    ASSERT_NE(pending, nullptr);
    ASSERT_TRUE(waitFor([this] { return pendingListIdle(); }));
    SearchBar* search = pending->searchBar();
    window()->layoutIfNeeded();
    Ui::typeInto(search->textField(), customer.name);
    ASSERT_TRUE(waitFor([&] { return search->isShow() && search->segmentedControl(); }))
        << "typing enters search mode";
    tapSegment(search->segmentedControl(), 1, 2);
    // results() may still be null just after the switch, so it is tested first. An ended search
    // with rows is required, because the tap below needs row 0 to exist.
    ASSERT_TRUE(waitFor([&] {
        return search->results() && !search->results()->isSearching() &&
               !search->results()->datas().isEmpty();
    }));
    saved(QStringLiteral("search_results"));
    TableView* results = search->results()->tableView();
    const QRectF firstRow = results->rectForRowAtIndexPath(IndexPath::forRow(0, 0));
    Finger::tap(window(),
                onScreen(results, QPointF(160, firstRow.center().y() - results->contentOffset().y())));
    ASSERT_TRUE(waitFor([] { return SearchDetailWindow::current() != nullptr; }));
    SearchDetailWindow* detailWindow = SearchDetailWindow::current();
    waitForPage(qobject_cast<CustomerDetail*>(detailWindow->detailNavi()->topViewController()));
    saved(QStringLiteral("search_detail_window"));
    // The detail page sits in a window with its own navigation stack. goBack() looks at the app's
    // main stack, so this back item is pressed directly and the closing is seen by current()
    // turning null.
    Finger::tap(window(), centreOf(detailWindow->detailNavi()
                                       ->topViewController()
                                       ->navigationItem()
                                       ->leftBarButtonItem()
                                       ->customView()));
    ASSERT_TRUE(waitFor([] { return SearchDetailWindow::current() == nullptr; }));
    Finger::tap(window(), centreOf(search->cancelBtn()));

    Finger::tap(app->myBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("退出登录")));
    saved(QStringLiteral("tab_user_center"));
    auto* userCenter = qobject_cast<UserCenter*>(app->n3()->viewControllers().value(0));
    ASSERT_NE(userCenter, nullptr);
    savedAtItsEnd(userCenter->tableView(), QStringLiteral("tab_user_center_end"));
    const QString templateText = QStringLiteral("您好，星驰岚途本周末到店试驾有礼，欢迎您和家人光临。");
    // Pairs the text to press with the picture's name. Every entry must push exactly one screen
    // with a back item, since the loop opens it, pictures it and goes back.
    const QList<std::pair<QString, QString>> centerScreens{
        {QStringLiteral("星河汽车销售服务有限公司"), QStringLiteral("profile")},
        {QStringLiteral("修改密码"), QStringLiteral("password")},
        {QStringLiteral("关于我们"), QStringLiteral("about")},
        {QStringLiteral("短信模板设置"), QStringLiteral("sms_templates")},
        {QStringLiteral("购车计算器"), QStringLiteral("calculator")},
        {QStringLiteral("日历"), QStringLiteral("calendar")},
    };
    for (const auto& [entry, name] : centerScreens) {
        ASSERT_NE(openByText(entry), nullptr) << entry.toStdString();
        saved(name);
        goBack();
    }
    // The notices, and the newest one opened.
    ASSERT_NE(openByText(QStringLiteral("系统公告")), nullptr);
    // The server's last notice is taken as the newest. Its title serves twice: to find the row in
    // the list and to confirm the opened notice.
    const QString newestNotice = server.withData([](FakeData& data) { return data.notices.last().title; });
    ASSERT_TRUE(waitUntilShows(newestNotice));
    saved(QStringLiteral("notices"));
    ASSERT_NE(openByText(newestNotice), nullptr);
    ASSERT_TRUE(waitUntilShows(newestNotice));
    saved(QStringLiteral("notice_detail"));
    goBack();
    goBack();

    // A new text template, written in the template editor.
    ASSERT_NE(openByText(QStringLiteral("短信模板设置")), nullptr);
    ASSERT_NE(openByText(QStringLiteral("添加")), nullptr);
    // Saving closes the editor, so it is held by QPointer and not by a plain pointer.
    const QPointer<AddOrEditTemplateViewController> templateEditor = top<AddOrEditTemplateViewController>();
    ASSERT_NE(templateEditor, nullptr);
    typeInto(templateEditor->TxfContent(), templateText);
    saved(QStringLiteral("template_editor"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("保存")));
    ASSERT_TRUE(waitUntilShows(templateText));
    // top() also gives null in the middle of a transition, so settled() is added to be sure that
    // the editor has really been left.
    ASSERT_TRUE(waitFor([this] { return top<AddOrEditTemplateViewController>() == nullptr && settled(); }));
    saved(QStringLiteral("sms_templates_added"));
    goBack();

    ASSERT_TRUE(Ui::press(window(), QStringLiteral("版本更新")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("当前已经是最新版本!")));
    saved(QStringLiteral("version_alert"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("知道了")));
    ASSERT_TRUE(waitFor([this] { return !Ui::shows(window(), QStringLiteral("当前已经是最新版本!")); }));

    // ---- The detail page and what it opens ----
    Finger::tap(app->customerBtn());
    window()->layoutIfNeeded();
    // The pulls of the pending list refreshed the book too.
    ASSERT_TRUE(waitFor([this] { return !book()->isLocked() && !book()->recentTable()->isRefreshing(); }));
    auto* page = qobject_cast<CustomerDetail*>(openByText(customer.showName()));
    ASSERT_NE(page, nullptr);
    waitForPage(page);
    dismissGuide(QStringLiteral("detail_guide"));
    saved(QStringLiteral("detail"));

    Finger::tap(window(), centreOf(page->moreBtn()));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("添加提醒")));
    saved(QStringLiteral("detail_more_menu"));
    ASSERT_NE(openByText(QStringLiteral("添加提醒")), nullptr);
    saved(QStringLiteral("reminder_editor"));

    // The card's customer row opens the customer-book picker over the tab's lists; the customer
    // picked there goes on the card, and the reminder is saved for them.
    const QPointer<AddCalendarController> reminderEditor = top<AddCalendarController>();
    ASSERT_NE(reminderEditor, nullptr);
    // The page's customer, by the name its profile gives (an alias stands before the name).
    EXPECT_EQ(reminderEditor->name()->text(), page->customerDetailEntity().showName());
    // Timers are put on the test's clock before the picker opens, so that its completion delay
    // starts on that clock and the advance below can run it out at once.
    Clock::setTimersDriven(true);
    auto* customerPicker =
        qobject_cast<CustomerBookSelectedController*>(openByTap(reminderEditor->backView()));
    ASSERT_NE(customerPicker, nullptr);
    // The cast converts the editor to its delegate base, so that both sides are compared as the
    // same pointer type.
    EXPECT_EQ(customerPicker->delegate(), static_cast<CustomerBookSelectedDelegate*>(reminderEditor.data()));
    EXPECT_EQ(customerPicker->uidata(), book()->uidata()) << "the tab's lists, not a build of its own";
    Clock::advance(CustomerBookSelectedController::kCompleteDelaySeconds);
    Clock::setTimersDriven(false);
    ASSERT_TRUE(waitFor([customerPicker] { return !customerPicker->tableView()->isRefreshing(); }));
    window()->layoutIfNeeded();
    // Also guards the lookups below: first() on an empty list is not allowed, and a section means
    // there is a letter with customers.
    ASSERT_GT(customerPicker->tableView()->numberOfSections(), 0);
    saved(QStringLiteral("customer_book_picker"));
    const CustomerBookUIData& pickerLists = *customerPicker->uidata();
    // The first customer under the first letter is the one at row 0 of section 0, which is tapped
    // next. It is copied because the picker is closed by that tap.
    const CustomerBookEntity picked =
        *pickerLists.nameDictionary.value(pickerLists.nameLetter.first()).first();
    TableView* pickerTable = customerPicker->tableView();
    const QRectF firstPick = pickerTable->rectForRowAtIndexPath(IndexPath::forRow(0, 0));
    Finger::tap(window(), onScreen(pickerTable,
                                   QPointF(160, firstPick.center().y() - pickerTable->contentOffset().y())));
    // Compares with the pointer kept earlier, so it must be the same editor that comes back, not a
    // new one.
    ASSERT_TRUE(waitFor([&] { return top<AddCalendarController>() == reminderEditor; }));
    // An alias takes the place of the name: alias A with name B is shown as A, and an empty alias
    // gives B. The calendar steps at the end look for this same text.
    const QString pickedName = picked.alias.isEmpty() ? picked.name : picked.alias;
    EXPECT_EQ(reminderEditor->name()->text(), pickedName);
    ASSERT_TRUE(reminderEditor->customer());
    EXPECT_EQ(reminderEditor->customer()->cId, picked.cid);
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return top<CustomerDetail>() == page; }));

    Finger::tap(window(), centreOf(page->moreBtn()));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("转发客户")));
    ASSERT_NE(openByText(QStringLiteral("转发客户")), nullptr);
    const QList<FakeUser> colleagues = server.withData(
        [](FakeData& data) { return data.colleaguesOf(data.userByPhone(FakeData::kDemoPhone)->id); });
    // One colleague's name on screen is enough, since a long list need not show them all at once.
    EXPECT_TRUE(waitFor([&] {
        return std::any_of(colleagues.begin(), colleagues.end(),
                           [&](const FakeUser& user) { return Ui::shows(window(), user.name); });
    })) << "the colleagues are listed";
    saved(QStringLiteral("colleague_list"));
    goBack();

    Finger::tap(window(), centreOf(page->moreBtn()));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("验证购车码")));
    ASSERT_NE(openByText(QStringLiteral("验证购车码")), nullptr);
    ASSERT_TRUE(waitUntilShows(QStringLiteral("客户识别码")));
    saved(QStringLiteral("purchase_code_check"));
    goBack();
    Finger::tap(window(), centreOf(page->moreBtn()));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("上传车架号")));
    ASSERT_NE(openByText(QStringLiteral("上传车架号")), nullptr);
    ASSERT_TRUE(waitUntilShows(QStringLiteral("输入车架号")));
    saved(QStringLiteral("upload_vin"));
    goBack();

    ASSERT_NE(openByTap(page->headerView()), nullptr);
    saved(QStringLiteral("customer_profile"));
    goBack();

    // ---- The follow-up editor: its three states, then a note written and opened again ----
    ASSERT_NE(openByTap(page->toolbar()->moreBtn()), nullptr);
    const QPointer<AddNote> editor = top<AddNote>();
    ASSERT_NE(editor, nullptr);
    saved(QStringLiteral("follow_up_editor"));
    // The control has four segments, so index 1 is tapped at 37.5% of its width and index 2 at
    // 62.5%. The controller for the chosen state is waited for, so that the picture holds its
    // fields.
    tapSegment(editor->stateSegment(), 1, 4);
    ASSERT_TRUE(waitFor([&] { return editor && editor->cameStoreController() != nullptr; }));
    saved(QStringLiteral("follow_up_editor_came_store"));
    tapSegment(editor->stateSegment(), 2, 4);
    ASSERT_TRUE(waitFor([&] { return editor && editor->clinchDealController() != nullptr; }));
    saved(QStringLiteral("follow_up_editor_deal"));
    // Goes back to the first segment before writing, so that the note is not saved in the deal
    // state.
    tapSegment(editor->stateSegment(), 0, 4);
    const QString note = QStringLiteral("周末带家人到店试驾星驰岚途");
    typeInto(editor->textview(), note);
    saved(QStringLiteral("follow_up_editor_written"));
    Finger::tap(window(), centreOf(editor->saveBtn()));
    ASSERT_TRUE(waitFor([&] { return top<CustomerDetail>() == page; }));
    // The text alone is not enough: the record must be editable too, because the long press below
    // is expected to open it for editing.
    const auto written = [&](const TraceDetailEntity& trace) {
        return trace.content == note && trace.canEdit;
    };
    // Waits for loading to end as well, since a reload between finding the row and fetching its
    // cell could move the record.
    ASSERT_TRUE(waitFor([&] { return rowOf<TraceDetailEntity>(page, written) >= 0 && !page->isLoading(); }));
    CustomerDetailCell* noteCell = timelineCell(page, rowOf<TraceDetailEntity>(page, written));
    ASSERT_NE(noteCell, nullptr);
    ASSERT_NE(noteCell->traceview(), nullptr);
    longPress(noteCell->traceview(), CustomerDetail::kLongPressSeconds);
    ASSERT_TRUE(waitFor([this] { return top<AddNote>() != nullptr; }));
    // The same editor class serves new notes and old ones, so its source is what shows that the
    // existing note was opened.
    EXPECT_EQ(top<AddNote>()->addNoteSource(), unsigned(AddNote::FollowUpEdit));
    saved(QStringLiteral("follow_up_edit"));
    goBack();

    // ---- Text messages: the template picker and the composer, empty and from a template ----
    const auto openPicker = [&] {
        Finger::tap(window(), centreOf(page->toolbar()->smsBtn()));
        auto* picker = app->allNav()->view()->findChild<TemplateForSendingMessageView*>();
        EXPECT_NE(picker, nullptr);
        EXPECT_TRUE(picker && waitFor([picker] { return picker->templateButtons().size() == 2; }))
            << "the stored template and the new one";
        window()->layoutIfNeeded();
        return picker;
    };
    // Searches the overlays afresh on each call instead of keeping a pointer, so a closed composer
    // gives null and not a stale object.
    const auto composer = [this]() -> SmsComposer* {
        for (View* overlay : Ui::shownOverlays(window())) {
            if (auto* shown = qobject_cast<SmsComposer*>(overlay)) {
                return shown;
            }
        }
        return nullptr;
    };
    const auto composerShows = [&] { return composer() != nullptr; };
    // A composer must be showing when this is called, as the result of composer() is used without
    // a check; both uses wait for composerShows first.
    const auto cancelComposer = [&] {
        Finger::tap(window(), centreOf(composer()->cancelButton()));
        ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    };
    ASSERT_NE(openPicker(), nullptr);
    saved(QStringLiteral("sms_picker"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("自写短信")));
    ASSERT_TRUE(waitFor(composerShows));
    saved(QStringLiteral("sms_composer"));
    cancelComposer();

    TemplateForSendingMessageView* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The last button is taken to be the template added in this tour, and the composer's body
    // below confirms it.
    Finger::tap(window(), centreOf(picker->templateButtons().last()));
    ASSERT_TRUE(waitFor(composerShows));
    EXPECT_EQ(composer()->body(), templateText);
    saved(QStringLiteral("sms_composer_template"));
    cancelComposer();
    // A text counts as a contact: the server has each.
    ASSERT_TRUE(waitFor([&] { return server.receivedRequests(QStringLiteral("handleorder")).size() == 2; }));

    // ---- The evaluation, behind its consent ----
    ASSERT_TRUE(waitFor([&] { return page->commentBtn()->isEnabled(); }));
    Finger::tap(window(), centreOf(page->commentBtn()));
    ASSERT_TRUE(waitFor([this] { return top<ForcastLevelAgreementController>() != nullptr; }));
    const QPointer<ForcastLevelAgreementController> consent = top<ForcastLevelAgreementController>();
    saved(QStringLiteral("evaluation_consent"));
    ScrollView* terms = consent->textview();
    const QPointF termsBottom(terms->bounds().center().x(), terms->bounds().height() - 10);
    // Confirming is possible once the terms have been scrolled far enough. Each drag runs from 10
    // above the bottom edge up to 10 below the top, so a view 400 high moves by up to 380. The
    // limit of 20 keeps the loop from running forever if the button stays disabled.
    for (int drag = 0; drag < 20 && !consent->sure()->isEnabled(); ++drag) {
        Finger::drag(terms, termsBottom, QPointF(termsBottom.x(), 10));
    }
    ASSERT_TRUE(consent->sure()->isEnabled());
    Finger::tap(window(), centreOf(consent->sure()));
    ASSERT_TRUE(waitFor([this] { return top<CustomerComment>() != nullptr; }));
    window()->layoutIfNeeded();
    saved(QStringLiteral("evaluation"));
    goBack();

    // ---- A call in a dead zone: the mark, the cloud button and the not-uploaded screen ----
    server.setFault(QStringLiteral("handleorder"), FakeFault::dropConnection());
    Reachability::shared().setStatus(Reachability::NotReachable);
    Finger::tap(window(), centreOf(page->toolbar()->phoneBtn()));
    const auto waiting = [](const ContactDetailEntity& contact) { return contact.noUploaded; };
    // The worker must be idle too, so that the picture shows the waiting mark and not an upload
    // attempt.
    ASSERT_TRUE(waitFor([&] { return rowOf<ContactDetailEntity>(page, waiting) >= 0 && workerIdle(); }));
    // Called for its scrolling alone, to bring the marked record into the picture; the returned
    // cell is not needed.
    timelineCell(page, rowOf<ContactDetailEntity>(page, waiting));
    saved(QStringLiteral("detail_not_uploaded_mark"));
    goBack();
    Button* cloud = CloudManager::shareInstance()->cloudBtn();
    ASSERT_NE(cloud, nullptr);
    saved(QStringLiteral("cloud_records_wait"));
    longPress(cloud, CloudManager::kLongPressSeconds);
    ASSERT_TRUE(waitFor([this] { return top<AsynQueueManagerController>() != nullptr; }));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("姓名:") + customer.showName()));
    saved(QStringLiteral("not_uploaded"));
    goBack();
    // Server and network are both restored before the calendar is opened.
    server.clearFaults();
    Reachability::shared().setStatus(Reachability::ViaWiFi);

    // ---- The reminder set above, opened from the calendar ----
    Finger::tap(app->myBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("退出登录")));
    auto* calendar = qobject_cast<CalendarController*>(openByText(QStringLiteral("日历")));
    ASSERT_NE(calendar, nullptr);
    // The event list has to be up to date, have a cell to tap and show the picked customer's name,
    // which proves that the reminder was saved for them and not for the page's customer.
    ASSERT_TRUE(waitFor([&] {
        return calendar->isEventListCurrent() && !calendar->eventTable()->visibleCells().isEmpty() &&
               Ui::shows(window(), pickedName);
    }));
    // Takes the first visible event to be the reminder; the check of the client id below fails if
    // it is another one.
    Finger::tap(calendar->eventTable()->visibleCells().first());
    ASSERT_TRUE(waitFor([this] { return top<EventDetailControllerNew>() != nullptr; }));
    window()->layoutIfNeeded();
    EventDetailControllerNew* reminderDetail = top<EventDetailControllerNew>();
    EXPECT_EQ(reminderDetail->calendarData().clientID, picked.cid);
    EXPECT_EQ(reminderDetail->name()->text(), pickedName);
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("删除提醒")));
    saved(QStringLiteral("reminder_detail"));
    goBack();
    goBack();
}
