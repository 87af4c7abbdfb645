#include "app/AppDelegate.h"
#include "calendar/AddCalendarController.h"
#include "customers/CustomerBook.h"
#include "detail/CustomerDetail.h"
#include "fakeserver/FakeData.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"

#include <QDateTime>
#include <QSet>
#include <QSignalSpy>

namespace {

constexpr int kColleagueCustomers = 5;

// One salesperson signs out through "我" and someone signs in on the same device: what the
// first one left under way or set up must neither leak into the next session nor be lost for
// their own next one.
class SignOutRoad : public RoadFixture {
protected:
    SignOutRoad() : RoadFixture(withColleagueCustomers(FakeData::generated(40))) {}

    // The last customers of the demo salesperson belong to their first colleague instead.
    static FakeData withColleagueCustomers(FakeData data) {
        const FakeUser colleague = data.colleaguesOf(data.userByPhone(FakeData::kDemoPhone)->id).first();
        for (qsizetype i = data.customers.size() - kColleagueCustomers; i < data.customers.size(); ++i) {
            data.customers[i].salesId = colleague.id;
        }
        return data;
    }

    FakeUser colleague() {
        return server.withData([](FakeData& data) {
            return data.colleaguesOf(data.userByPhone(FakeData::kDemoPhone)->id).first();
        });
    }

    QList<FakeCustomer> customersOf(qint64 salesId) {
        return server.withData([salesId](FakeData& data) {
            QList<FakeCustomer> own;
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == salesId)
                    own.append(customer);
            }
            return own;
        });
    }

    QSet<qint64> shownCustomerIds() const {
        QSet<qint64> ids;
        for (const auto& entry : book()->uidata()->recentDatas) {
            ids.insert(entry->cid);
        }
        return ids;
    }

    // Presses what shows `text` and waits for the screen it pushes on the main stack.
    ViewController* openByText(const QString& text) {
        const qsizetype depth = app->allNav()->viewControllers().size();
        if (!Ui::press(window(), text) || !waitFor([&] {
                return !app->allNav()->isTransitioning() &&
                       app->allNav()->viewControllers().size() == depth + 1;
            })) {
            return nullptr;
        }
        window()->layoutIfNeeded();
        return app->allNav()->topViewController();
    }
};

} // namespace

TEST_F(SignOutRoad, ASignOutDuringTheBookDownloadLeavesTheColleagueTheirOwnBookAndItsBarEnds) {
    const FakeUser next = colleague();
    const qint64 firstUser = userIdOf(FakeData::kDemoPhone);
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    // The first salesperson's pages are on their way when they sign out.
    server.setFault(QStringLiteral("getclientsbyincrementalupdate"),
                    FakeFault::hold().whenParam(QStringLiteral("sid"), QString::number(firstUser)));
    Finger::tap(app->customerBtn());
    ASSERT_TRUE(
        waitFor([this] { return server.heldCount(QStringLiteral("getclientsbyincrementalupdate")) > 0; }));
    ASSERT_NE(book()->downloadProgressBar(), nullptr);
    saveScreen(QStringLiteral("road_sign_out_downloading"));

    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
    ASSERT_NO_FATAL_FAILURE(openBook());
    EXPECT_EQ(book()->downloadProgressBar(), nullptr) << "the bar ended and went";
    QSet<qint64> own;
    QSet<QString> ownNames;
    for (const FakeCustomer& customer : customersOf(next.id)) {
        own.insert(customer.id);
        ownNames.insert(customer.name);
    }
    ASSERT_EQ(own.size(), kColleagueCustomers);
    EXPECT_EQ(shownCustomerIds(), own);
    window()->layoutIfNeeded();
    for (const FakeCustomer& customer : customersOf(firstUser)) {
        if (!ownNames.contains(customer.name)) {
            EXPECT_FALSE(Ui::shows(window(), customer.name)) << customer.name.toStdString();
        }
    }
    saveScreen(QStringLiteral("road_sign_out_colleague_book"));
}

TEST_F(SignOutRoad, AReminderSetBeforeASignOutIsDeliveredAfterTheNextSignIn) {
    Clock::setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0, 30), Clock::timeZone()));
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    app->applicationDidBecomeActive();
    ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
    Finger::tap(page->moreBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("添加提醒")));
    auto* editor = qobject_cast<AddCalendarController*>(openByText(QStringLiteral("添加提醒")));
    ASSERT_NE(editor, nullptr);
    const QString shownName = editor->name()->text();
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("试驾")));
    // The event opens at the clock's minute; a tap on the day below the band makes it tomorrow.
    DatePicker* picker = editor->datePicker();
    editor->scrollview()->scrollRectToVisible(picker->frame(), false);
    window()->layoutIfNeeded();
    Finger::tap(picker, picker->rowRect(DatePicker::Column::Day, 1).center());
    EXPECT_EQ(editor->curDate(), QDateTime(QDate(2026, 6, 2), QTime(10, 0), Clock::timeZone()));
    editor->scrollview()->scrollRectToVisible(editor->NoticeBtns().last()->frame(), false);
    window()->layoutIfNeeded();
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("提前1小时")));
    saveScreen(QStringLiteral("road_reminder_editor"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([this] {
        return app->allNav()->topViewController() == page.data() && !app->allNav()->isTransitioning();
    })) << "the editor closed";
    LocalNotificationService& notifications = LocalNotificationService::sharedInstance();
    ASSERT_EQ(notifications.scheduledLocalNotifications().size(), 1);

    goBackToBook();
    ASSERT_NO_FATAL_FAILURE(signOut());
    EXPECT_TRUE(notifications.scheduledLocalNotifications().isEmpty()) << "nobody to remind while signed out";
    ASSERT_NO_FATAL_FAILURE(signIn(FakeData::kDemoPhone));
    ASSERT_EQ(notifications.scheduledLocalNotifications().size(), 1);

    QSignalSpy delivered(&notifications, &LocalNotificationService::localNotificationReceived);
    Clock::setNow(QDateTime(QDate(2026, 6, 2), QTime(9, 0, 30), Clock::timeZone()));
    notifications.checkDue();
    ASSERT_EQ(delivered.count(), 1);
    const QString body = delivered.at(0).at(0).value<LocalNotification>().alertBody;
    EXPECT_EQ(body, shownName + QStringLiteral("试驾 今天10:00"));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("事件通知")));
    EXPECT_TRUE(Ui::shows(window(), body));
    saveScreen(QStringLiteral("road_reminder_delivered"));

    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<CustomerDetail*>(app->allNav()->topViewController()) &&
               !app->allNav()->isTransitioning();
    })) << "the alert opens the customer";
}
