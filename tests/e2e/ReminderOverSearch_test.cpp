#include "account/SystemNoticeViewController.h"
#include "customers/CustomerBook.h"
#include "customers/SearchBar.h"
#include "customers/SearchDetailWindow.h"
#include "data/net/UserInfo.h"
#include "detail/CustomerDetail.h"
#include "detail/TodoDetailToolBarFix.h"
#include "fakeserver/FakeData.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "support/Finger.h"
#include "support/NotificationPeer.h"
#include "support/RoadFixture.h"

#include <QImage>
#include <QJsonObject>

#include <memory>

namespace {

// A reminder answered while a customer's page opened from the search is in front: the customer
// it names shows in front of the salesperson, and no page is left where it cannot be seen to
// take a tap meant for another screen.
class ReminderOverSearch : public RoadFixture {
protected:
    ReminderOverSearch() : RoadFixture(FakeData::generated(40)) {}

    // Signs in, types the first recent customer's name into the book's search, picks
    // "我的客户" and opens the first result: their page, loaded, in the search's window.
    void openFromSearch() {
        ASSERT_NO_FATAL_FAILURE(signInFirstTime());
        ASSERT_NO_FATAL_FAILURE(openBook());
        customer = *book()->uidata()->recentDatas.first();
        other = *book()->uidata()->recentDatas.last();
        ASSERT_NE(other.cid, customer.cid);
        ASSERT_NO_FATAL_FAILURE(searchTheBook(customer.name));
        window()->layoutIfNeeded();
        stripBefore = stripSides();
        ASSERT_NO_FATAL_FAILURE(openFirstSearchResult());
        ASSERT_EQ(page->customerDetailEntity().cid, customer.cid);
        app->applicationDidBecomeActive();
        window()->layoutIfNeeded();
    }

    // What the window shows of the search's segment strip beside the segments, left and right.
    QList<QImage> stripSides() const {
        window()->layoutIfNeeded();
        SearchBar* search = book()->searchBar();
        const QImage shown = window()->snapshot(1);
        View* strip = search->segmentView();
        SegmentedControl* segments = search->segmentedControl();
        const QRect rows = strip->convertRect(strip->bounds(), nullptr).toAlignedRect();
        const QRect control = segments->convertRect(segments->bounds(), nullptr).toAlignedRect();
        return {shown.copy(QRect(QPoint(0, rows.top()), QPoint(control.left() - 1, rows.bottom()))),
                shown.copy(QRect(QPoint(control.right() + 1, rows.top()),
                                 QPoint(shown.width() - 1, rows.bottom())))};
    }

    // The salesperson's own reminder of customer `cid`, due now.
    void deliverReminder(qint64 cid) {
        LocalNotification notification;
        notification.fireDate = QDateTime::currentDateTime().addSecs(-1);
        notification.alertBody = QStringLiteral("试驾 今天15:00");
        notification.alertAction = QStringLiteral("打开");
        notification.hasAction = true;
        notification.userInfo = {{"NotificationID", 5}, {"cId", cid}, {"sId", *UserInfo::User()->userId}};
        LocalNotificationService& service = LocalNotificationService::sharedInstance();
        service.scheduleLocalNotification(notification);
        service.checkDue();
        window()->layoutIfNeeded();
    }

    AlertView* reminderAlert() const {
        for (auto* alert : window()->findChildren<AlertView*>()) {
            if (alert->isVisible() && alert->title() == QStringLiteral("事件通知"))
                return alert;
        }
        return nullptr;
    }

    // The customers' pages on the main stack.
    qsizetype pagesOnMainStack() const {
        const QList<ViewController*> screens = app->allNav()->viewControllers();
        return std::count_if(screens.cbegin(), screens.cend(),
                             [](ViewController* screen) { return qobject_cast<CustomerDetail*>(screen); });
    }

    // Whether a finger on the page's "通话" touches that very button: the page is in front.
    bool inFront(CustomerDetail* shown) const {
        window()->layoutIfNeeded();
        Button* call = shown->toolbar()->phoneBtn();
        QWidget* touched = Finger::targetAt(window(), call->convertPoint(call->bounds().center(), nullptr));
        return touched == call || call->isAncestorOf(touched);
    }

    // The page's back button, as a finger presses it.
    void pressBack(CustomerDetail* shown) {
        window()->layoutIfNeeded();
        View* back = shown->navigationItem()->leftBarButtonItem()->customView();
        Finger::tap(window(), back->convertPoint(back->bounds().center(), nullptr));
        window()->layoutIfNeeded();
    }

    // After the reminder: the page in front on the main stack goes back, the search's page goes
    // back and the search is cancelled, as the salesperson sees them; then a finger taps the tab
    // bar's "待联系". A page left where it could not be seen would show now and take the tap.
    void leaveWhatShowsAndTapTheTabBar() {
        auto* shown = qobject_cast<CustomerDetail*>(app->allNav()->topViewController());
        if (shown && inFront(shown)) {
            pressBack(shown);
            ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
        }
        if (BaseNavigationController* stack = searchStack()) {
            pressBack(qobject_cast<CustomerDetail*>(stack->topViewController()));
            ASSERT_TRUE(waitFor([] { return SearchDetailWindow::current() == nullptr; }));
        }
        SearchBar* search = book()->searchBar();
        if (search->isShow()) {
            Button* cancel = search->cancelBtn();
            Finger::tap(window(), cancel->convertPoint(cancel->bounds().center(), nullptr));
            ASSERT_TRUE(waitFor([search] { return !search->isShow(); }));
        }
        window()->layoutIfNeeded();
        Button* pending = app->penddingBtn();
        Finger::tap(window(), pending->convertPoint(pending->bounds().center(), nullptr));
        window()->layoutIfNeeded();
    }

    CustomerBookEntity other;
    QList<QImage> stripBefore;
};

enum class Answer { AlertInTheApp, DesktopNotice };

struct ReminderCase {
    const char* name;
    bool sameCustomer;
    Answer answer;
};

const ReminderCase kCases[] = {
    {"SameCustomerInTheApp", true, Answer::AlertInTheApp},
    {"SameCustomerFromTheDesktop", true, Answer::DesktopNotice},
    {"OtherCustomerInTheApp", false, Answer::AlertInTheApp},
    {"OtherCustomerFromTheDesktop", false, Answer::DesktopNotice},
};

class EachReminder : public ReminderOverSearch, public testing::WithParamInterface<ReminderCase> {
protected:
    // Delivers the reminder of `cid` and answers it as the case says.
    void answerReminder(qint64 cid, Answer answer) {
        if (answer == Answer::AlertInTheApp) {
            deliverReminder(cid);
            AlertView* alert = reminderAlert();
            ASSERT_NE(alert, nullptr);
            Finger::tap(alert->buttonAtIndex(1));
        } else {
            desktop_ = std::make_unique<NotificationPeer>();
            ASSERT_TRUE(desktop_->isReady());
            window()->showMinimized();
            deliverReminder(cid);
            ASSERT_TRUE(waitFor([this] { return !desktop_->notices().isEmpty(); }));
            ASSERT_TRUE(desktop_->activate(desktop_->notices().constLast().id));
            ASSERT_TRUE(waitFor([this] { return reminderAlert() == nullptr; }));
        }
        window()->layoutIfNeeded();
    }

private:
    // The desktop's notification service, for the cases answered there.
    std::unique_ptr<NotificationPeer> desktop_;
};

} // namespace

TEST_F(ReminderOverSearch, APageClosedLeavesTheSearchsSegmentStripAsItWas) {
    ASSERT_NO_FATAL_FAILURE(openFromSearch());
    ASSERT_EQ(stripBefore.size(), 2);
    pressBack(page);
    ASSERT_TRUE(waitFor([] { return SearchDetailWindow::current() == nullptr; }));
    ASSERT_TRUE(book()->searchBar()->isShow());
    saveScreen(QStringLiteral("road_search_after_a_page_closed"));

    const QList<QImage> after = stripSides();
    EXPECT_EQ(after[0], stripBefore[0]) << "left of the segments";
    EXPECT_EQ(after[1], stripBefore[1]) << "right of the segments";
}

// A system notice opened from the desktop while the search is up shows in front as well.
TEST_F(ReminderOverSearch, ANoticeOpenedFromThePushShowsInFrontOfTheSearch) {
    ASSERT_NO_FATAL_FAILURE(openFromSearch());
    app->p_pushStuffWithPushMessage(QJsonObject{{"t", 208}, {"nid", "57"}}, false);
    ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));

    EXPECT_EQ(SearchDetailWindow::current(), nullptr) << "the search closed first";
    EXPECT_FALSE(book()->searchBar()->isShow());
    auto* notice = qobject_cast<SystemNoticeViewController*>(app->allNav()->topViewController());
    ASSERT_NE(notice, nullptr);
    window()->layoutIfNeeded();
    const QPoint middle = notice->view()->convertPoint(notice->view()->bounds().center(), nullptr).toPoint();
    QWidget* touched = Finger::targetAt(window(), middle);
    EXPECT_TRUE(touched == notice->view() || notice->view()->isAncestorOf(touched)) << "the notice is in front";
    saveScreen(QStringLiteral("road_notice_over_search"));
}

TEST_P(EachReminder, ShowsItsCustomerInFrontAndLeavesNoHiddenPage) {
    const ReminderCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFromSearch());
    const qint64 cid = c.sameCustomer ? customer.cid : other.cid;

    ASSERT_NO_FATAL_FAILURE(answerReminder(cid, c.answer));
    ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
    saveScreen(QStringLiteral("road_reminder_over_search_") + c.name);

    if (c.sameCustomer) {
        EXPECT_EQ(SearchDetailWindow::current() ? searchStack()->viewControllers().size() : 0, 1)
            << "the page from the search stays, alone in its window";
        EXPECT_EQ(pagesOnMainStack(), 0) << "nothing more opens";
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(inFront(page));
    } else {
        EXPECT_EQ(SearchDetailWindow::current(), nullptr) << "the search closed first";
        EXPECT_FALSE(book()->searchBar()->isShow());
        ASSERT_EQ(pagesOnMainStack(), 1);
        QPointer<CustomerDetail> opened = qobject_cast<CustomerDetail*>(app->allNav()->topViewController());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->customerDetailEntity().cid, other.cid);
        ASSERT_TRUE(
            waitFor([&] { return !opened || opened->loadStage() != CustomerDetail::LoadStage::Requesting; }));
        // The first page of the main stack on a device lays its guide over the window; a tap
        // takes it away.
        if (!Ui::shownOverlays(window()).isEmpty()) {
            Finger::tap(window());
            ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
        }
        ASSERT_FALSE(opened.isNull());
        saveScreen(QStringLiteral("road_reminder_over_search_") + c.name + "_page");
        EXPECT_TRUE(inFront(opened));
    }

    ASSERT_NO_FATAL_FAILURE(leaveWhatShowsAndTapTheTabBar());
    EXPECT_EQ(pagesOnMainStack(), 0) << "no page was left under the search";
    EXPECT_EQ(app->allTabBar()->selectedIndex(), 0) << "the tab bar took the tap";
    EXPECT_TRUE(dialled.isEmpty()) << "no call was made";
    saveScreen(QStringLiteral("road_reminder_over_search_") + c.name + "_left");
}

INSTANTIATE_TEST_SUITE_P(WhileAPageFromTheSearchIsInFront, EachReminder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReminderCase>& info) {
                             return std::string(info.param.name);
                         });
