#include "account/AccountScreens.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/CustomerSearchResults.h"
#include "customers/PendingMessage.h"
#include "customers/SearchBar.h"
#include "customers/SearchDetailWindow.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "detail/CustomerDetail.h"
#include "detail/TemplateForSendingMessageView.h"
#include "detail/TodoDetailToolBarFix.h"
#include "fakeserver/FakeData.h"
#include "platform/services/Dialler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/app/AppDelegate.h"
#include "shell/base/BaseNavigationController.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

const QString kLoginTitle = QStringLiteral("登 录");

// Walks the app's window from a clean home through every screen a salesperson can reach, by
// presses only, and keeps a picture of each in build/screens/ as tour_*.png.
class ScreenTour : public EndToEndFixture {
protected:
    void SetUp() override {
        EndToEndFixture::SetUp();
        Dialler::setOpener([](const QString&) { return true; });
        AccountScreens::registerAll();
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
        app->window()->layoutIfNeeded();
    }

    void TearDown() override {
        app.reset();
        Dialler::setOpener(nullptr);
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    void saved(const QString& name) {
        window()->layoutIfNeeded();
        EXPECT_GT(QFileInfo(saveScreen(QStringLiteral("tour_") + name)).size(), 0) << name.toStdString();
    }

    static QPointF onScreen(View* view, QPointF inView) { return view->convertPoint(inView, nullptr); }
    static QPointF centreOf(View* view) { return onScreen(view, view->bounds().center()); }

    // The screen on top of the sign-in stack's flow (registration or the forgotten password).
    ViewController* signInFlowTop() const {
        auto* signIn = qobject_cast<NavigationController*>(app->allNav()->presentedViewController());
        auto* flow = qobject_cast<TabBarController*>(signIn ? signIn->topViewController() : nullptr);
        auto* flowStack = qobject_cast<NavigationController*>(flow ? flow->viewControllers().value(0) : nullptr);
        return flowStack ? flowStack->topViewController() : nullptr;
    }

    bool signInScreenShows() const {
        auto* signIn = qobject_cast<NavigationController*>(app->allNav()->presentedViewController());
        return signIn && signIn->viewControllers().size() == 1 && !signIn->isTransitioning() &&
               Ui::shows(window(), kLoginTitle);
    }

    // Opens a sign-in flow by its button, pictures its first page and comes back by its back item.
    void visitSignInFlow(const QString& button, const QString& firstPage, const QString& name) {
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

    bool settled() const { return !app->allNav()->isTransitioning(); }
    qsizetype depth() const { return app->allNav()->viewControllers().size(); }

    // Presses what shows `text` and waits for the screen it pushes on the main stack.
    ViewController* openByText(const QString& text) {
        const qsizetype before = depth();
        if (!Ui::press(window(), text) || !waitFor([&] { return settled() && depth() == before + 1; })) {
            return nullptr;
        }
        window()->layoutIfNeeded();
        return app->allNav()->topViewController();
    }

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
        const qsizetype before = depth();
        BarButtonItem* back = app->allNav()->topViewController()->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        Finger::tap(window(), centreOf(back->customView()));
        ASSERT_TRUE(waitFor([&] { return settled() && depth() == before - 1; }));
    }

    // A first-use guide, if one lies over the screen, is pictured and tapped away.
    void dismissGuide(const QString& name) {
        window()->layoutIfNeeded();
        if (Ui::shownOverlays(window()).isEmpty()) {
            return;
        }
        saved(name);
        Finger::tap(window());
        ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    }

    void tapSegment(SegmentedControl* segments, int index, int count) {
        const QRectF bounds = segments->bounds();
        Finger::tap(window(), onScreen(segments, QPointF(bounds.width() * (index + 0.5) / count, bounds.height() / 2)));
        window()->layoutIfNeeded();
    }

    CustomerBook* book() const {
        auto* stack = qobject_cast<CustomerBookNavigationController*>(app->n2());
        return stack ? stack->customerbook() : nullptr;
    }

    // The pending tab's load has ended: spinner stopped, touches back.
    bool pendingListIdle() const {
        auto* list = qobject_cast<PendingMessage*>(app->pending());
        return list && list->tableView() && !list->tableView()->isRefreshing() &&
               list->tableView()->isUserInteractionEnabled();
    }

    void waitForPage(CustomerDetail* page) {
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([page] { return !page->isLoading(); }));
        window()->layoutIfNeeded();
    }

    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(ScreenTour, EveryScreenASalespersonReachesIsPictured) {
    // ---- Signing in ----
    ASSERT_TRUE(waitFor([this] { return signInScreenShows(); }));
    saved(QStringLiteral("sign_in"));
    visitSignInFlow(QStringLiteral("注册新账号"), QStringLiteral("1 选择4S店"), QStringLiteral("register"));
    visitSignInFlow(QStringLiteral("忘记密码？"), QStringLiteral("1 验证手机"), QStringLiteral("forgot_password"));
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("手机号码"), FakeData::kDemoPhone));
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("密码（6-16位）"), FakeData::kDemoPassword));
    ASSERT_TRUE(Ui::press(window(), kLoginTitle));
    ASSERT_TRUE(waitFor([this] { return UserInfo::isLogin() && !app->allNav()->presentedViewController(); }));
    ASSERT_TRUE(waitFor([this] { return !Ui::shownOverlays(window()).isEmpty(); }));
    dismissGuide(QStringLiteral("tabs_guide"));

    // ---- The four tabs ----
    Finger::tap(app->penddingBtn());
    ASSERT_TRUE(waitFor([this] { return pendingListIdle(); }));
    saved(QStringLiteral("tab_pending"));

    Finger::tap(app->customerBtn());
    ASSERT_NE(book(), nullptr);
    ASSERT_TRUE(waitFor([this] { return !book()->uidata()->recentDatas.isEmpty() && !book()->isLocked(); }, 20000));
    auto* bookStack = qobject_cast<CustomerBookNavigationController*>(app->n2());
    const QStringList lists{QStringLiteral("book_recent"), QStringLiteral("book_by_level"),
                            QStringLiteral("book_by_name")};
    for (int list = 0; list < lists.size(); ++list) {
        tapSegment(bookStack->segmentedControl(), list, int(lists.size()));
        EXPECT_EQ(book()->curSelectSegmentIndex(), list);
        saved(lists.at(list));
    }
    tapSegment(bookStack->segmentedControl(), 0, int(lists.size()));
    const CustomerBookEntity customer = *book()->uidata()->recentDatas.first();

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
    ASSERT_TRUE(waitFor([&] { return search->results() && !search->results()->isSearching() &&
                                     !search->results()->datas().isEmpty(); }));
    saved(QStringLiteral("search_results"));
    TableView* results = search->results()->tableView();
    const QRectF firstRow = results->rectForRowAtIndexPath(IndexPath::forRow(0, 0));
    Finger::tap(window(), onScreen(results, QPointF(160, firstRow.center().y() - results->contentOffset().y())));
    ASSERT_TRUE(waitFor([] { return SearchDetailWindow::current() != nullptr; }));
    SearchDetailWindow* detailWindow = SearchDetailWindow::current();
    waitForPage(qobject_cast<CustomerDetail*>(detailWindow->detailNavi()->topViewController()));
    saved(QStringLiteral("search_detail_window"));
    Finger::tap(window(), centreOf(detailWindow->detailNavi()->topViewController()->navigationItem()->leftBarButtonItem()->customView()));
    ASSERT_TRUE(waitFor([] { return SearchDetailWindow::current() == nullptr; }));
    Finger::tap(window(), centreOf(search->cancelBtn()));

    Finger::tap(app->kuaisujiluBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("到店名称")));
    saved(QStringLiteral("tab_quick_record"));
    // The tab's own segments: the book's stay behind, hidden.
    SegmentedControl* dealSegments = nullptr;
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

    Finger::tap(app->myBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("退出登录")));
    saved(QStringLiteral("tab_user_center"));
    const QList<std::pair<QString, QString>> centerScreens{
        {QStringLiteral("星河汽车销售服务有限公司"), QStringLiteral("profile")},
        {QStringLiteral("修改密码"), QStringLiteral("password")},
        {QStringLiteral("关于我们"), QStringLiteral("about")},
        {QStringLiteral("系统公告"), QStringLiteral("notices")},
        {QStringLiteral("购车计算器"), QStringLiteral("calculator")},
        {QStringLiteral("日历"), QStringLiteral("calendar")},
    };
    for (const auto& [entry, name] : centerScreens) {
        ASSERT_NE(openByText(entry), nullptr) << entry.toStdString();
        saved(name);
        goBack();
    }

    // ---- The detail page and what it opens ----
    Finger::tap(app->customerBtn());
    window()->layoutIfNeeded();
    auto* page = qobject_cast<CustomerDetail*>(openByText(customer.showName()));
    waitForPage(page);
    dismissGuide(QStringLiteral("detail_guide"));
    saved(QStringLiteral("detail"));

    Finger::tap(window(), centreOf(page->moreBtn()));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("添加提醒")));
    saved(QStringLiteral("detail_more_menu"));
    ASSERT_NE(openByText(QStringLiteral("添加提醒")), nullptr);
    saved(QStringLiteral("reminder_editor"));
    goBack();

    Finger::tap(window(), centreOf(page->moreBtn()));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("转发客户")));
    ASSERT_NE(openByText(QStringLiteral("转发客户")), nullptr);
    const QList<FakeUser> colleagues = server.withData([](FakeData& data) {
        return data.colleaguesOf(data.userByPhone(FakeData::kDemoPhone)->id);
    });
    EXPECT_TRUE(waitFor([&] {
        return std::any_of(colleagues.begin(), colleagues.end(),
                           [&](const FakeUser& user) { return Ui::shows(window(), user.name); });
    })) << "the colleagues are listed";
    saved(QStringLiteral("colleague_list"));
    goBack();

    ASSERT_NE(openByTap(page->toolbar()->moreBtn()), nullptr);
    saved(QStringLiteral("follow_up_editor"));
    goBack();

    Finger::tap(window(), centreOf(page->toolbar()->smsBtn()));
    auto* picker = app->allNav()->view()->findChild<TemplateForSendingMessageView*>();
    ASSERT_NE(picker, nullptr);
    saved(QStringLiteral("sms_picker"));
    ASSERT_TRUE(Ui::press(picker, QStringLiteral("下次再用")));
    // The text counts as a contact: the walk ends when the server has it.
    ASSERT_TRUE(waitFor([this] { return server.receivedRequests(QStringLiteral("handleorder")).size() == 1; }));
    ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
}
