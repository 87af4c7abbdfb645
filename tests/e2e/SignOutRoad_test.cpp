#include "account/ChangePwdViewController.h"
#include "account/TableFooterView.h"
#include "account/UserCenter.h"
#include "app/AppDelegate.h"
#include "calendar/AddCalendarController.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerSearchController.h"
#include "customers/CustomerSearchResults.h"
#include "customers/SearchBar.h"
#include "customers/SearchDetailWindow.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/PendingMessageDB.h"
#include "deals/KuaiSuJiLuController.h"
#include "detail/AddNote.h"
#include "detail/CustomerDetail.h"
#include "detail/TemplateForSendingMessageView.h"
#include "detail/TodoDetailToolBarFix.h"
#include "fakeserver/FakeData.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/SmsComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/AppSteps.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/RoadFixture.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>

#include <gmock/gmock.h>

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

// A call and a follow-up made in a dead zone wait in the first salesperson's queues; the session
// expires on the page and a colleague works on the device meanwhile. Both records are still
// queued when the first salesperson signs in again and reach the server once.
TEST_F(SignOutRoad, WhatWasQueuedBeforeASignOutFromThePageGoesOutAfterTheNextSignIn) {
    const QString note = QStringLiteral("周六上午到店看星驰岚途");
    const FakeUser next = colleague();
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
    const auto callsReceived = [this] {
        return server.withData([this](FakeData& data) {
            return std::count_if(data.contacts.cbegin(), data.contacts.cend(),
                                 [this](const FakeContact& contact) {
                                     return contact.customerId == customer.cid && contact.type == 1;
                                 });
        });
    };
    const qsizetype callsBefore = callsReceived();
    networkGoes(QStringLiteral("handleorder"));
    server.setFault(QStringLiteral("updatetracerecord"), FakeFault::dropConnection());

    Finger::tap(page->toolbar()->phoneBtn());
    ASSERT_TRUE(waitFor([this] { return lastMadeContact() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(writeFollowUp(note));
    ASSERT_TRUE(waitFor([&] { return queuedContacts() == 1 && queuedNotes() == 1 && workerIdle(); }));

    // The session ends on the page; a colleague works on the device, still without a way through
    // for the records.
    server.setFault(QStringLiteral("getnoticelastidisnew"), FakeFault::sessionExpired().only(1));
    app->checkIsHadUpdate();
    ASSERT_TRUE(waitUntilShows(QStringLiteral("登录已过期，请重新登录")));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
    ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
    ASSERT_TRUE(waitFor([] { return workerIdle() && apiQuiet(); }));
    ASSERT_NO_FATAL_FAILURE(signOut());

    ASSERT_NO_FATAL_FAILURE(signIn(FakeData::kDemoPhone));
    ASSERT_TRUE(waitFor([] { return workerIdle(); }));
    EXPECT_EQ(queuedContacts(), 1) << "the call waited through both sessions";
    EXPECT_EQ(queuedNotes(), 1) << "the follow-up waited through both sessions";
    EXPECT_EQ(callsReceived(), callsBefore);
    EXPECT_EQ(serverNotes(note), 0);
    networkComesBack();
    ASSERT_TRUE(waitFor([&] { return queuedContacts() == 0 && queuedNotes() == 0 && workerIdle(); }));
    EXPECT_EQ(callsReceived(), callsBefore + 1) << "the call reached the server once";
    EXPECT_EQ(serverNotes(note), 1) << "the follow-up reached the server once";
}

// A request that goes out once nobody is signed in (here the notice check; on a busy device the
// first salesperson's last upload, ledgered just before they left) is refused for want of a
// session. No session ended with it: the sign-in screen stays clear, and the colleague who signs
// in next is not signed out by an expiry alert left over it.
TEST_F(SignOutRoad, ARefusalOfARequestSentAfterTheSignOutPutsNoExpiryAlertOverTheSignInScreen) {
    const FakeUser next = colleague();
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_TRUE(waitFor([] { return apiQuiet(); }));
    server.clearReceivedRequests();
    server.setFault(QStringLiteral("getnoticelastidisnew"), FakeFault::sessionExpired().only(1));

    app->checkIsHadUpdate();
    ASSERT_TRUE(waitFor([this] {
        return !server.receivedRequests(QStringLiteral("getnoticelastidisnew")).isEmpty() && apiQuiet();
    }));
    EXPECT_TRUE(
        server.receivedRequests(QStringLiteral("getnoticelastidisnew")).first().param("userToken").isEmpty())
        << "it went out with no session";
    EXPECT_THAT(Ui::shownOverlays(window()), testing::IsEmpty()) << "nothing over the sign-in screen";

    ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
    EXPECT_THAT(Ui::shownOverlays(window()), testing::IsEmpty());
    EXPECT_TRUE(UserInfo::isLogin());
}

// The salesperson has pressed "退出登录" and the sign-in screen is up, but the session lasts until
// the sign-out's answer. A request of it refused meanwhile ends nothing more: no expiry alert is
// left over the sign-in screen to sign the colleague out once they are in.
TEST_F(SignOutRoad, ARefusalAnsweredWhileTheSignOutIsOnItsWayPutsNoExpiryAlertOverTheSignInScreen) {
    const FakeUser next = colleague();
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    server.setFault(QStringLiteral("Logout"), FakeFault::hold());
    app->pressB3();
    auto* center = qobject_cast<UserCenter*>(app->n3()->viewControllers().value(0));
    ASSERT_NE(center, nullptr);
    Q_EMIT center->footerView()->exitButton()->touchUpInside();
    ASSERT_TRUE(waitFor([this] {
        return server.heldCount(QStringLiteral("Logout")) == 1 && AppSteps::signInScreenShows(*app);
    }));
    ASSERT_TRUE(UserInfo::isLogin()) << "the session lasts until the sign-out's answer";

    server.setFault(QStringLiteral("getnoticelastidisnew"), FakeFault::sessionExpired().only(1));
    app->checkIsHadUpdate();
    ASSERT_TRUE(waitFor([this] {
        return !server.receivedRequests(QStringLiteral("getnoticelastidisnew")).isEmpty() &&
               RKSHttpRequestClient::APPClient()->client()->operationCount() == 1;
    })) << "the refusal is answered; only the sign-out waits";
    EXPECT_THAT(Ui::shownOverlays(window()), testing::IsEmpty()) << "nothing over the sign-in screen";

    server.releaseHeld(QStringLiteral("Logout"));
    ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin() && apiQuiet(); }));
    ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
    EXPECT_THAT(Ui::shownOverlays(window()), testing::IsEmpty());
    EXPECT_TRUE(UserInfo::isLogin());
}

// The session ends while the customer's page waits for the server behind its "加载中..." (the
// evaluation row's terms, asked for on a tap). The page is let go, and with it whoever would have
// ended the wait: the wait ends with the session, and the colleague who signs in next finds
// nothing of it, not even once the answer comes.
TEST_F(SignOutRoad, AWaitThePageShowedEndsWithTheSessionItWasShownIn) {
    const QString waiting = QStringLiteral("加载中...");
    const FakeUser next = colleague();
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
    ASSERT_TRUE(waitFor([this] { return page->isAnalyseAnswered(); }));
    ASSERT_TRUE(page->commentBtn()->isEnabled());
    server.setFault(QStringLiteral("getappconf"), FakeFault::hold());
    Finger::tap(page->commentBtn());
    ASSERT_TRUE(waitFor([this] { return server.heldCount(QStringLiteral("getappconf")) == 1; }));
    ASSERT_TRUE(waitUntilShows(waiting));

    server.setFault(QStringLiteral("getnoticelastidisnew"), FakeFault::sessionExpired().only(1));
    app->checkIsHadUpdate();
    ASSERT_TRUE(waitUntilShows(QStringLiteral("登录已过期，请重新登录")));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
    EXPECT_FALSE(Ui::shows(window(), waiting)) << "the wait ended with the session";

    ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
    server.releaseHeld(QStringLiteral("getappconf"));
    ASSERT_TRUE(waitFor([this] { return server.heldCount() == 0 && apiQuiet(); }));
    EXPECT_THAT(Ui::shownOverlays(window()), testing::IsEmpty());
}

namespace {

// How the first salesperson leaves.
enum class WayOut {
    UserCenter,     // 我的 → 退出登录
    ExpiryAlert,    // a request is refused with -200 and the alert's "确定" is pressed
    PasswordChange, // a password change succeeds and its alert's "确定" is pressed
};

// Where they are when they leave.
enum class DeepPlace {
    CustomerPage,     // a customer's page, its load still on the way
    FollowUpEditor,   // the follow-up editor over a page, a note half written
    SearchedCustomer, // search mode with a customer's page open over it, its load on the way
    ReminderEditor,   // the reminder editor over a page
    DealForm,         // the quick record's deal form, a customer chosen, the car drawer open
    NoticeDetail,     // 我的 → 系统公告 → the newest notice
    SmsTemplates,     // the SMS template picker over a page
    SmsComposer,      // the message composer over a page
};

QString nameOf(WayOut way) {
    switch (way) {
    case WayOut::UserCenter:
        return QStringLiteral("UserCenter");
    case WayOut::ExpiryAlert:
        return QStringLiteral("ExpiryAlert");
    case WayOut::PasswordChange:
        return QStringLiteral("PasswordChange");
    }
    return {};
}

QString nameOf(DeepPlace place) {
    switch (place) {
    case DeepPlace::CustomerPage:
        return QStringLiteral("CustomerPage");
    case DeepPlace::FollowUpEditor:
        return QStringLiteral("FollowUpEditor");
    case DeepPlace::SearchedCustomer:
        return QStringLiteral("SearchedCustomer");
    case DeepPlace::ReminderEditor:
        return QStringLiteral("ReminderEditor");
    case DeepPlace::DealForm:
        return QStringLiteral("DealForm");
    case DeepPlace::NoticeDetail:
        return QStringLiteral("NoticeDetail");
    case DeepPlace::SmsTemplates:
        return QStringLiteral("SmsTemplates");
    case DeepPlace::SmsComposer:
        return QStringLiteral("SmsComposer");
    }
    return {};
}

using Leaving = std::tuple<WayOut, DeepPlace>;

constexpr int kColleagueLeads = 2;
const QString kNewPassword = QStringLiteral("xin2024ab");
const QString kExpiredMessage = QStringLiteral("登录已过期，请重新登录");

// A phone as the window may write it: blanks and dashes left out.
QString digitsOf(QString text) {
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
}

// The first salesperson leaves from deep inside the app, one way or another, and a colleague
// signs in on the same device. Whatever the first one had open (pushed and presented screens,
// overlays, search mode, pickers) is gone by then, and the replies still due to it when they
// left, held by the fake server until the colleague is in, put nothing of theirs on screen.
class SignOutFromAnywhere : public SignOutRoad, public testing::WithParamInterface<Leaving> {
protected:
    void SetUp() override {
        SignOutRoad::SetUp();
        firstUser_ = userIdOf(FakeData::kDemoPhone);
        next_ = colleague();
        // The colleague has leads of their own, which their first screen lists.
        server.withData([this](FakeData& data) {
            int given = 0;
            for (qsizetype i = data.leads.size() - 1; i >= 0 && given < kColleagueLeads; --i) {
                if (data.leads[i].salesId == firstUser_) {
                    data.leads[i].salesId = next_.id;
                    ++given;
                }
            }
        });
        collectConfidential();
    }

    // The names, aliases and phones of the first salesperson's customers and leads, but those
    // the colleague's own customers or leads share.
    void collectConfidential() {
        server.withData([this](FakeData& data) {
            QStringList ownNames;
            QSet<QString> ownPhones;
            auto aliasOf = [&data](const FakeCustomer& customer) {
                return data.profiles.value(customer.id).alias;
            };
            auto telephoneOf = [&data](const FakeCustomer& customer) {
                return digitsOf(data.profiles.value(customer.id).telphone);
            };
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == next_.id) {
                    ownNames << customer.name << aliasOf(customer);
                    ownPhones << customer.phone << telephoneOf(customer);
                }
            }
            for (const FakeLead& lead : data.leads) {
                if (lead.salesId == next_.id) {
                    ownNames << lead.name << lead.alias;
                    ownPhones << lead.phone;
                }
            }
            ownNames.removeAll(QString());
            auto keepName = [&](const QString& name) {
                const bool shared = std::any_of(ownNames.cbegin(), ownNames.cend(),
                                                [&name](const QString& own) { return own.contains(name); });
                if (!name.isEmpty() && !shared) {
                    names_.insert(name);
                }
            };
            auto keepPhone = [&](const QString& phone) {
                if (!phone.isEmpty() && !ownPhones.contains(phone)) {
                    phones_.insert(phone);
                }
            };
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == firstUser_) {
                    keepName(customer.name);
                    keepName(aliasOf(customer));
                    keepPhone(customer.phone);
                    keepPhone(telephoneOf(customer));
                }
            }
            for (const FakeLead& lead : data.leads) {
                if (lead.salesId == firstUser_) {
                    keepName(lead.name);
                    keepName(lead.alias);
                    keepPhone(lead.phone);
                    firstLeads_.append(lead.name);
                } else if (lead.salesId == next_.id) {
                    colleagueLeads_.append(lead.alias.isEmpty() ? lead.name : lead.alias);
                }
            }
        });
    }

    // Every text a visible widget holds (labels, buttons' titles, fields), in the window or in
    // any other top-level widget that shows; what covers what does not matter.
    static QStringList visibleTexts() {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) {
                continue;
            }
            QList<QWidget*> widgets = top->findChildren<QWidget*>();
            widgets.prepend(top);
            for (QWidget* widget : std::as_const(widgets)) {
                if (!widget->isVisible()) {
                    continue;
                }
                if (auto* label = qobject_cast<Label*>(widget)) {
                    texts << label->text();
                } else if (auto* button = qobject_cast<Button*>(widget)) {
                    texts << button->currentTitle();
                } else if (auto* field = qobject_cast<TextField*>(widget)) {
                    texts << field->text();
                } else if (auto* textView = qobject_cast<TextView*>(widget)) {
                    texts << textView->text();
                }
            }
        }
        return texts;
    }

    // The visible texts that name a customer or lead of the first salesperson or give a phone
    // of theirs.
    QStringList confidentialShown() const {
        QStringList found;
        for (const QString& text : visibleTexts()) {
            const QString digits = digitsOf(text);
            const bool names = std::any_of(names_.cbegin(), names_.cend(),
                                           [&text](const QString& name) { return text.contains(name); });
            const bool phones =
                std::any_of(phones_.cbegin(), phones_.cend(),
                            [&digits](const QString& phone) { return digits.contains(phone); });
            if (names || phones) {
                found << text;
            }
        }
        return found;
    }

    // Runs what the replies set going until two rounds in a row find nothing more under way:
    // every request answered and its callbacks run, the background pool and both databases'
    // queues drained, what they handed back and the timers of no delay run, and the deletions
    // due done, as the main event loop would.
    static void settle() {
        for (int calmRounds = 0; calmRounds < 2;) {
            ASSERT_TRUE(waitFor([] { return apiQuiet(); }));
            const bool poolIdle = Dispatch::waitForBackground(0);
            ASSERT_TRUE(Dispatch::waitForBackground(kWorkWaitMs));
            drain(DBHelper::sharedInstance()->contactQueueDB());
            drain(DBHelperCustomerBook::sharedInstance()->customerBookDB());
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            calmRounds = poolIdle && apiQuiet() ? calmRounds + 1 : 0;
        }
    }

    // Waits until the blocks handed to the table's database queue so far have run.
    template <class Table> static void drain(const std::shared_ptr<Table>& table) {
        if (const std::shared_ptr<DatabaseQueue> queue = table ? table->dbQueue().lock() : nullptr) {
            queue->inDatabase([](auto&) {});
        }
    }

    void holdFirstUsers(const QString& path) {
        server.setFault(path,
                        FakeFault::hold().whenParam(QStringLiteral("sid"), QString::number(firstUser_)));
    }

    template <class Shown> Shown* waitForTop(NavigationController* stack) {
        Shown* top = nullptr;
        EXPECT_TRUE(waitFor([&] {
            top = qobject_cast<Shown*>(stack->topViewController());
            return top && !stack->isTransitioning();
        }));
        window()->layoutIfNeeded();
        return top;
    }

    // ---- The places -----------------------------------------------------------------------

    void reach(DeepPlace place) {
        switch (place) {
        case DeepPlace::CustomerPage: {
            ASSERT_NO_FATAL_FAILURE(openBook());
            customer = *book()->uidata()->recentDatas.first();
            holdFirstUsers(QStringLiteral("getclientinfocps"));
            ASSERT_TRUE(Ui::press(window(), customer.showName()));
            ASSERT_TRUE(waitFor([this] {
                page = qobject_cast<CustomerDetail*>(app->allNav()->topViewController());
                return page && !app->allNav()->isTransitioning() &&
                       server.heldCount(QStringLiteral("getclientinfocps")) > 0;
            }));
            window()->layoutIfNeeded();
            letGo_ << page.data();
            break;
        }
        case DeepPlace::FollowUpEditor: {
            ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
            letGo_ << page.data();
            Finger::tap(page->toolbar()->moreBtn());
            auto* editor = waitForTop<AddNote>(app->allNav());
            ASSERT_NE(editor, nullptr);
            typeNote(editor, QStringLiteral("下周三带家人来店试驾"));
            letGo_ << editor;
            break;
        }
        case DeepPlace::SearchedCustomer: {
            ASSERT_NO_FATAL_FAILURE(openBook());
            customer = *book()->uidata()->recentDatas.first();
            holdFirstUsers(QStringLiteral("getclientinfocps"));
            ASSERT_NO_FATAL_FAILURE(searchTheBook(customer.name));
            tapFirstResult(book()->searchBar()->results());
            ASSERT_TRUE(waitFor([this] {
                SearchDetailWindow* opened = SearchDetailWindow::current();
                page = opened ? qobject_cast<CustomerDetail*>(opened->detailNavi()->topViewController())
                              : nullptr;
                return page && server.heldCount(QStringLiteral("getclientinfocps")) > 0;
            }));
            window()->layoutIfNeeded();
            letGo_ << page.data() << SearchDetailWindow::current();
            break;
        }
        case DeepPlace::ReminderEditor: {
            ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
            letGo_ << page.data();
            Finger::tap(page->moreBtn());
            ASSERT_TRUE(waitUntilShows(QStringLiteral("添加提醒")));
            auto* editor = qobject_cast<AddCalendarController*>(openByText(QStringLiteral("添加提醒")));
            ASSERT_NE(editor, nullptr);
            letGo_ << editor;
            break;
        }
        case DeepPlace::DealForm: {
            // The leads of the sign-in are stored, for the customer picker to find.
            const std::shared_ptr<PendingMessageDB> leads = DBHelper::sharedInstance()->pendingMessageDB();
            ASSERT_TRUE(
                waitFor([&] { return !leads->searchCustomersWithKeywords(firstLeads_.first()).isEmpty(); }));
            Finger::tap(app->kuaisujiluBtn());
            auto* quick = qobject_cast<KuaiSuJiLuController*>(app->n4()->viewControllers().value(0));
            ASSERT_NE(quick, nullptr);
            window()->layoutIfNeeded();
            SegmentedControl* segments = quick->segmentControl();
            Finger::tap(segments,
                        QPointF(segments->bounds().width() * 0.75, segments->bounds().height() / 2));
            ASSERT_TRUE(waitUntilShows(QStringLiteral("提交")));
            ASSERT_NE(openByText(QStringLiteral("选择客户")), nullptr);
            auto* picker = waitForTop<CustomerSearchController>(app->allNav());
            ASSERT_NE(picker, nullptr);
            Ui::typeInto(picker->textField(), firstLeads_.first());
            ASSERT_TRUE(waitFor([picker] {
                return !picker->results()->isSearching() && !picker->results()->datas().isEmpty();
            }));
            const QString chosen = CustomerSearchResults::showNameOf(picker->results()->datas().first());
            tapFirstResult(picker->results());
            ASSERT_TRUE(waitFor([this] {
                return app->allNav()->viewControllers().size() == 1 && !app->allNav()->isTransitioning();
            }));
            window()->layoutIfNeeded();
            ASSERT_TRUE(waitUntilShows(chosen)) << "the form shows the customer chosen";
            ASSERT_TRUE(Ui::press(window(), QStringLiteral("选择车型")));
            ASSERT_TRUE(waitUntilShows(QStringLiteral("星驰岚途"))) << "the car drawer is open";
            letGo_ << quick;
            break;
        }
        case DeepPlace::NoticeDetail: {
            Finger::tap(app->myBtn());
            ASSERT_TRUE(waitUntilShows(QStringLiteral("系统公告")));
            window()->layoutIfNeeded();
            ViewController* notices = openByText(QStringLiteral("系统公告"));
            ASSERT_NE(notices, nullptr);
            const QString newest = server.withData([](FakeData& data) { return data.notices.last().title; });
            ASSERT_TRUE(waitUntilShows(newest));
            ViewController* detail = openByText(newest);
            ASSERT_NE(detail, nullptr);
            ASSERT_TRUE(waitUntilShows(newest));
            letGo_ << notices << detail;
            break;
        }
        case DeepPlace::SmsTemplates:
        case DeepPlace::SmsComposer: {
            ASSERT_NO_FATAL_FAILURE(openFirstRecentCustomer());
            letGo_ << page.data();
            Finger::tap(page->toolbar()->smsBtn());
            TemplateForSendingMessageView* picker = nullptr;
            ASSERT_TRUE(waitFor([&] {
                picker = window()->findChild<TemplateForSendingMessageView*>();
                return picker && picker->isVisible();
            }));
            window()->layoutIfNeeded();
            letGo_ << picker;
            if (place == DeepPlace::SmsComposer) {
                ASSERT_TRUE(Ui::press(window(), QStringLiteral("自写短信")));
                ASSERT_TRUE(waitFor([this] {
                    const QList<View*> shown = Ui::shownOverlays(window());
                    return std::any_of(shown.cbegin(), shown.cend(),
                                       [](View* overlay) { return qobject_cast<::SmsComposer*>(overlay); });
                }));
                window()->layoutIfNeeded();
            }
            break;
        }
        }
    }

    // A push of new leads arrives: the pending-leads tab, which stays across sign-outs, asks for
    // the first salesperson's leads, and the reply is held.
    void leadsOnTheirWay() {
        holdFirstUsers(QStringLiteral("getuntreatedclientlist"));
        app->didReceiveRemoteNotification(QJsonObject{{"t", 209}, {"cn", 3}}, false);
        ASSERT_TRUE(
            waitFor([this] { return server.heldCount(QStringLiteral("getuntreatedclientlist")) > 0; }));
    }

    // ---- The ways out ---------------------------------------------------------------------

    void leave(WayOut way) {
        switch (way) {
        case WayOut::UserCenter: {
            // The place covers the tab; its sign-out button's press runs under it.
            app->pressB3();
            auto* center = qobject_cast<UserCenter*>(app->n3()->viewControllers().value(0));
            ASSERT_NE(center, nullptr);
            center->view();
            ASSERT_NE(center->footerView(), nullptr);
            Q_EMIT center->footerView()->exitButton()->touchUpInside();
            break;
        }
        case WayOut::ExpiryAlert: {
            // The notice check meets the end of the session.
            server.setFault(QStringLiteral("getnoticelastidisnew"),
                            FakeFault::sessionExpired(kExpiredMessage).only(1));
            app->checkIsHadUpdate();
            ASSERT_TRUE(waitUntilShows(kExpiredMessage));
            saveScreen(QStringLiteral("road_sign_out_expiry_over_") + nameOf(std::get<1>(GetParam())));
            ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
            break;
        }
        case WayOut::PasswordChange: {
            // The password change over the place, on the stack its top screen is in.
            SearchDetailWindow* search = SearchDetailWindow::current();
            NavigationController* stack = search ? search->detailNavi() : app->allNav();
            auto* change = new ChangePwdViewController;
            stack->pushViewController(change, false);
            window()->layoutIfNeeded();
            change->txfOriginalPassword()->setText(FakeData::kDemoPassword);
            change->txfNewPassword()->setText(kNewPassword);
            change->txfVerifyPassword()->setText(kNewPassword);
            change->pressDone();
            ASSERT_TRUE(waitUntilShows(QStringLiteral("密码修改成功")));
            ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
            break;
        }
        }
        ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
    }

    qint64 firstUser_ = 0;
    FakeUser next_;
    QStringList firstLeads_;
    QStringList colleagueLeads_; // as their rows show them
    QSet<QString> names_;
    QSet<QString> phones_;
    // The screens and views of the place, which the sign-out lets go.
    QList<QPointer<QObject>> letGo_;
};

} // namespace

TEST_P(SignOutFromAnywhere, TheColleagueWhoSignsInNextSeesNothingOfTheFirstSalespersonsCustomers) {
    const auto [way, place] = GetParam();
    const QString caseName = nameOf(way) + QLatin1Char('_') + nameOf(place);
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(reach(place));
    if (place != DeepPlace::NoticeDetail) {
        ASSERT_FALSE(confidentialShown().isEmpty()) << "the place shows a customer of the first salesperson";
    }
    ASSERT_NO_FATAL_FAILURE(leadsOnTheirWay());
    if (way == WayOut::UserCenter) {
        saveScreen(QStringLiteral("road_sign_out_place_") + nameOf(place));
    }
    const int heldBefore = server.heldCount();

    ASSERT_NO_FATAL_FAILURE(leave(way));
    ASSERT_NO_FATAL_FAILURE(signIn(next_.phone));
    window()->layoutIfNeeded();
    EXPECT_EQ(confidentialShown().join(QStringLiteral(" | ")), QString())
        << caseName.toStdString() << ", as the colleague is in";
    EXPECT_TRUE(waitUntilShows(colleagueLeads_.first())) << "the colleague's first screen lists their leads";
    window()->layoutIfNeeded();
    EXPECT_EQ(confidentialShown().join(QStringLiteral(" | ")), QString())
        << caseName.toStdString() << ", with the colleague's leads";
    saveScreen(QStringLiteral("road_sign_out_") + caseName + QStringLiteral("_colleague"));

    // The replies the first salesperson's screens were waiting for come now.
    EXPECT_GE(server.heldCount(), heldBefore);
    server.releaseHeld();
    ASSERT_TRUE(waitFor([this] { return server.heldCount() == 0 && apiQuiet(); }));
    ASSERT_NO_FATAL_FAILURE(settle());
    window()->layoutIfNeeded();
    EXPECT_EQ(confidentialShown().join(QStringLiteral(" | ")), QString())
        << caseName.toStdString() << ", after the held replies";
    EXPECT_TRUE(Ui::shows(window(), colleagueLeads_.first()));
    saveScreen(QStringLiteral("road_sign_out_") + caseName + QStringLiteral("_colleague_after_replies"));

    // Nothing is left over the tabs, and every stack is at its root.
    EXPECT_EQ(app->allNav()->viewControllers().size(), 1);
    EXPECT_EQ(app->allNav()->presentedViewController(), nullptr);
    EXPECT_EQ(SearchDetailWindow::current(), nullptr);
    EXPECT_THAT(Ui::shownOverlays(window()), testing::IsEmpty());
    for (int tab = AppDelegate::PendingTab; tab <= AppDelegate::QuickRecordTab; ++tab) {
        EXPECT_EQ(app->stackOfTab(AppDelegate::Tab(tab))->viewControllers().size(), 1) << tab;
    }
    EXPECT_EQ(app->allTabBar()->selectedIndex(), 0);
    // The screens let go are gone, and with them what they would have done with the replies.
    for (const QPointer<QObject>& gone : std::as_const(letGo_)) {
        EXPECT_TRUE(gone.isNull()) << (gone ? gone->metaObject()->className() : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    WaysOutAndPlaces, SignOutFromAnywhere,
    testing::Combine(testing::Values(WayOut::UserCenter, WayOut::ExpiryAlert, WayOut::PasswordChange),
                     testing::Values(DeepPlace::CustomerPage, DeepPlace::FollowUpEditor,
                                     DeepPlace::SearchedCustomer, DeepPlace::ReminderEditor,
                                     DeepPlace::DealForm, DeepPlace::NoticeDetail, DeepPlace::SmsTemplates,
                                     DeepPlace::SmsComposer)),
    [](const testing::TestParamInfo<Leaving>& info) {
        return (nameOf(std::get<0>(info.param)) + QLatin1Char('_') + nameOf(std::get<1>(info.param)))
            .toStdString();
    });
