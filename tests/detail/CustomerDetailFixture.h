#pragma once

#include "customers/CustomerBookEntity.h"
#include "customers/PendingMessageEntity.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "detail/CustomerDetail.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "session/GlobalManager.h"
#include "support/FakeServerFixture.h"
#include "support/RecordedEvents.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TestPage.h"
#include "support/WaitFor.h"

#include <QDir>

// A signed-in salesperson (the demo account, id 1001) with both databases open, a window whose
// main stack holds a stand-in of the tab bar, and on the fake server one customer of theirs,
// 林海 (id 9001), with a timeline of three days: orders, contacts, follow-ups and deals, some
// written by a colleague. Timers are driven by the test.
class CustomerDetailFixture : public FakeServerFixture {
protected:
    static constexpr qint64 kMe = 1001;
    static constexpr qint64 kColleague = 1777;
    static constexpr qint64 kCustomer = 9001;
    static constexpr qint64 kOwnTraceId = 5102;
    static constexpr qint64 kColleagueTraceId = 5101;
    static constexpr qint64 kOwnDealId = 5201;

    void SetUp() override {
        FakeServerFixture::SetUp();
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        signInThroughServer();
        const QString directory = QDir(Paths::home()).filePath(FakeData::kDemoPhone);
        QDir().mkpath(directory);
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(directory));
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(directory));
        AnalyticsClient::sharedInstance().start(QStringLiteral("test"), QStringLiteral("1"));
        UserDefaultOperation::setIsFirstLoad(false);
        alerts = RecordingAlertPresenter::install();
        server.withData([](FakeData& data) { addCustomer(data); });
        Clock::setTimersDriven(true);
        tabs = new TestPage(QStringLiteral("我的客户"));
        stack = new BaseNavigationController(tabs);
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        window.setRootViewController(stack);
        window.makeKeyAndVisible();
    }

    void TearDown() override {
        settle();
        Clock::setTimersDriven(false);
        GlobalManager::shareInstance().setPendingData(nullptr);
        AlertPresenter::setCurrent(nullptr);
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
        Clock::setTimeZone(std::nullopt);
    }

    static qint64 ms(const char* text) {
        const QDateTime local =
            QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
        return QDateTime(local.date(), local.time(), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch();
    }

    static void addCustomer(FakeData& data) {
        data.customers.append({kCustomer, kMe, QStringLiteral("林海"), 1, QStringLiteral("13912345678"), 2, 1,
                               ms("2024-05-03 18:00"), ms("2024-05-03 18:00"), QString()});
        FakeCustomerProfile profile;
        profile.mobileLocation = QStringLiteral("北京");
        profile.forecastLevel = 2;
        data.profiles.insert(kCustomer, profile);
        data.orders.append(
            {5001, kCustomer, ms("2024-05-01 09:30"), 1, QStringLiteral("星驰岚途 2024款 1.5T 运动版")});
        data.orders.append(
            {5002, kCustomer, ms("2024-05-01 09:45"), 2, QStringLiteral("星驰岚途 2024款 1.5T 运动版")});
        data.contacts.append({5003, kCustomer, ms("2024-05-01 10:05"), 1, QStringLiteral("电话联系"), kMe,
                              QStringLiteral("王晓明"), 0, QString()});
        data.traces.append({kColleagueTraceId, kCustomer, kColleague, QStringLiteral("李雷"),
                            ms("2024-05-01 11:00"), 2, 1, QStringLiteral("客户想了解置换补贴。")});
        data.traces.append({kOwnTraceId, kCustomer, kMe, QStringLiteral("王晓明"), ms("2024-05-02 16:00"), 3,
                            1, QStringLiteral("周末带家人试驾，倾向混动版本。")});
        data.contacts.append({5004, kCustomer, ms("2024-05-02 17:30"), 2, QStringLiteral("短信联系"), kMe,
                              QStringLiteral("王晓明"), 0, QString()});
        FakeDeal deal;
        deal.id = kOwnDealId;
        deal.customerId = kCustomer;
        deal.salesId = kMe;
        deal.specId = 301;
        deal.specName = QStringLiteral("星驰岚途 2024款 1.5T");
        deal.uploadTime = ms("2024-05-03 18:00");
        data.deals.append(deal);
    }

    static CustomerBookEntity bookEntry(const QString& phone = QStringLiteral("13912345678")) {
        CustomerBookEntity entry;
        entry.cid = kCustomer;
        entry.name = QStringLiteral("林海");
        entry.phone = phone;
        entry.marklevel = QStringLiteral("A级");
        entry.tracestate = QStringLiteral("跟进中");
        entry.mobilelocation = QStringLiteral("北京");
        return entry;
    }

    static PendingMessageEntity lead() {
        PendingMessageEntity lead;
        lead.cid = kCustomer;
        lead.name = QStringLiteral("林海");
        lead.phone = QStringLiteral("13912345678");
        lead.marklevel = QStringLiteral("A级");
        lead.tracestate = QStringLiteral("跟进中");
        return lead;
    }

    // Puts the customer among the pending leads the pending screen last loaded.
    static void markPending() {
        auto pending = std::make_shared<PendingMessageData>();
        pending->pendingMessageEntityList.append(lead());
        GlobalManager::shareInstance().setPendingData(pending);
    }

    // Until no load runs and the evaluation has answered; the clock is moved on only past the
    // pause that ends a merged load, so requests never time out on it.
    static bool settled(CustomerDetail* page) {
        return waitFor([page] {
            if (page->loadStage() == CustomerDetail::LoadStage::Finishing) {
                Clock::advance(CustomerDetail::kStopRefreshDelay);
            }
            return !page->isLoading() && page->isAnalyseAnswered();
        });
    }

    // Pushes the page on the main stack and waits until its first load is done.
    CustomerDetail* open(CustomerDetail* page) {
        stack->pushViewController(page, false);
        EXPECT_TRUE(settled(page));
        window.layoutIfNeeded();
        return page;
    }

    // Opens the book entry's page as the customer book does; the requests its load made are
    // forgotten, so a test counts only what comes after.
    CustomerDetail* openPage() {
        CustomerDetail* opened = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
        server.clearReceivedRequests();
        return opened;
    }

    // Lets timed prompts run out and drops a waiting one, so none reaches the next test.
    static void settle() {
        Clock::advance(10);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
        Clock::advance(10);
    }

    static qsizetype recorded(const QString& name) { return recordedEventCount(name); }

    template <typename Screen = ViewController> Screen* top() const {
        return qobject_cast<Screen*>(stack->topViewController());
    }

    static std::optional<ZRPromptEntity> prompt() { return ZRPrompt::shareInstance().currentPromptInfo(); }

    Window window;
    BaseNavigationController* stack = nullptr;
    TestPage* tabs = nullptr;
    std::shared_ptr<RecordingAlertPresenter> alerts;
};
