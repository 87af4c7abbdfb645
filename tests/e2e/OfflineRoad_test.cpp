#include "account/AccountScreens.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/ui/CloudManager.h"
#include "detail/AddNote.h"
#include "detail/ContactDetailEntity.h"
#include "detail/CustomerDetail.h"
#include "detail/TodoDetailToolBarFix.h"
#include "detail/TraceDetailEntity.h"
#include "fakeserver/FakeData.h"
#include "platform/services/Dialler.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "shell/app/AppDelegate.h"
#include "shell/base/BaseNavigationController.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

#include <memory>

namespace {

const QString kLoginTitle = QStringLiteral("登 录");

// The salesperson's road through the real window: a customer opened from the book is called,
// or given a follow-up, where the network is gone; the record waits, marked, in its queue, and
// when the network is back the worker's pass sends it once and the mark goes.
class OfflineRoad : public EndToEndFixture {
protected:
    OfflineRoad() : EndToEndFixture(FakeData::generated(40)) {}

    void SetUp() override {
        EndToEndFixture::SetUp();
        Dialler::setOpener([this](const QString& url) {
            dialled.append(url);
            return true;
        });
    }

    void TearDown() override {
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        app.reset();
        Dialler::setOpener(nullptr);
        Reachability::shared().setStatus(Reachability::ViaWiFi);
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    void signIn() {
        AccountScreens::registerAll();
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
        app->window()->layoutIfNeeded();
        ASSERT_TRUE(waitUntilShows(kLoginTitle));
        ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("手机号码"), FakeData::kDemoPhone));
        ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("密码（6-16位）"), FakeData::kDemoPassword));
        ASSERT_TRUE(Ui::press(window(), kLoginTitle));
        ASSERT_TRUE(
            waitFor([this] { return UserInfo::isLogin() && !app->allNav()->presentedViewController(); }));
        // The first sign-in lays the guide over the tabs; a tap takes it away.
        ASSERT_TRUE(waitFor([this] { return !Ui::shownOverlays(window()).isEmpty(); }));
        Finger::tap(window());
        ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    }

    CustomerBook* book() const {
        auto* stack = qobject_cast<CustomerBookNavigationController*>(app->n2());
        return stack ? stack->customerbook() : nullptr;
    }

    // Opens "我的客户", waits for its lists and opens the first customer of "最近联系".
    void openFirstRecentCustomer() {
        Finger::tap(app->customerBtn());
        ASSERT_NE(book(), nullptr);
        ASSERT_TRUE(waitFor([this] { return !book()->uidata()->recentDatas.isEmpty() && !book()->isLocked(); },
                            20000));
        window()->layoutIfNeeded();
        customer = *book()->uidata()->recentDatas.first();
        ASSERT_TRUE(Ui::press(window(), customer.showName()));
        ASSERT_TRUE(waitFor([this] {
            page = qobject_cast<CustomerDetail*>(app->allNav()->topViewController());
            return page && !app->allNav()->isTransitioning() && !page->isLoading();
        }));
        // The first detail page on a device lays its guide over the window; a tap takes it away.
        if (!Ui::shownOverlays(window()).isEmpty()) {
            Finger::tap(window());
            ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
        }
        window()->layoutIfNeeded();
    }

    void goBackToBook() {
        app->allNav()->popToRootViewControllerAnimated(false);
        ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
    }

    // The network goes: its status says so and every connection to `path` is dropped.
    void networkGoes(const QString& path) {
        server.setFault(path, FakeFault::dropConnection());
        Reachability::shared().setStatus(Reachability::NotReachable);
    }

    // The network comes back: the change of status starts the worker's pass.
    void networkComesBack() {
        server.clearFaults();
        server.clearReceivedRequests();
        // Any answer meanwhile may have reported the network back already; the status goes
        // through a change either way.
        Reachability::shared().setStatus(Reachability::NotReachable);
        Reachability::shared().setStatus(Reachability::ViaWiFi);
    }

    // The passes that followed a failure have ended.
    static bool workerIdle() {
        return !AsynQueueManagerStrategyA::shareInstance()->isUploading() &&
               !CloudManager::shareInstance()->isCloudUploaded();
    }

    std::shared_ptr<ContactDetailEntity> lastMadeContact() const {
        for (qsizetype i = page->cells().size() - 1; i >= 0; --i) {
            if (const auto contact = page->cells().at(i).as<ContactDetailEntity>(); contact && contact->ID == -1) {
                return contact;
            }
        }
        return nullptr;
    }

    std::shared_ptr<TraceDetailEntity> noteWith(const QString& content) const {
        for (const DetailRecord& record : page->cells()) {
            if (const auto trace = record.as<TraceDetailEntity>(); trace && trace->content == content) {
                return trace;
            }
        }
        return nullptr;
    }

    qsizetype queuedContacts() const {
        return DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(customer.cid).size();
    }
    qsizetype queuedNotes() const {
        return DBHelper::sharedInstance()->traceDB()->getAllDataWithCid(customer.cid).size();
    }

    int serverNotes(const QString& content) {
        return server.withData([&](FakeData& data) {
            return int(std::count_if(data.traces.begin(), data.traces.end(), [&](const FakeTrace& trace) {
                return trace.customerId == customer.cid && trace.content == content;
            }));
        });
    }

    std::unique_ptr<AppDelegate> app;
    CustomerBookEntity customer;
    CustomerDetail* page = nullptr;
    QStringList dialled;
};

} // namespace

TEST_F(OfflineRoad, ACallInADeadZoneWaitsMarkedAndReachesTheServerOnceWhenTheNetworkComesBack) {
    signIn();
    openFirstRecentCustomer();
    networkGoes(QStringLiteral("handleorder"));

    Finger::tap(page->toolbar()->phoneBtn());
    EXPECT_EQ(dialled, QStringList{Dialler::telUrl(customer.phone)});
    ASSERT_NE(lastMadeContact(), nullptr) << "the contact row shows at once";
    const qint64 callTime = lastMadeContact()->time;
    ASSERT_TRUE(waitFor([this] { return lastMadeContact()->noUploaded && workerIdle(); }, 10000));
    EXPECT_EQ(queuedContacts(), 1);
    saveScreen(QStringLiteral("road_call_waiting"));

    networkComesBack();
    ASSERT_TRUE(waitFor([this] { return !lastMadeContact()->noUploaded && queuedContacts() == 0 && workerIdle(); },
                        10000));
    const QList<FakeRequest> sent = server.receivedRequests(QStringLiteral("handleorder"));
    ASSERT_EQ(sent.size(), 1) << "the record reached the server once";
    EXPECT_EQ(sent.first().param("cid"), QString::number(customer.cid));
    EXPECT_EQ(sent.first().param("contacttype"), "1");
    EXPECT_EQ(lastMadeContact()->time, callTime);

    goBackToBook();
    ASSERT_TRUE(waitFor([&] {
        const auto first = book()->uidata()->recentDatas.value(0);
        return first && first->cid == customer.cid && first->contacttime >= callTime;
    }));
}

TEST_F(OfflineRoad, AFollowUpWrittenInADeadZoneWaitsMarkedAndReachesTheServerOnceWhenTheNetworkComesBack) {
    const QString note = QStringLiteral("周末带家人到店试驾星驰岚途");
    signIn();
    openFirstRecentCustomer();
    networkGoes(QStringLiteral("updatetracerecord"));

    Finger::tap(page->toolbar()->moreBtn());
    AddNote* editor = nullptr;
    ASSERT_TRUE(waitFor([&] {
        editor = qobject_cast<AddNote*>(app->allNav()->topViewController());
        return editor && !app->allNav()->isTransitioning();
    }));
    window()->layoutIfNeeded();
    Finger::tap(editor->textview());
    QInputMethodEvent commit;
    commit.setCommitString(note);
    QCoreApplication::sendEvent(editor->textview()->editor(), &commit);
    saveScreen(QStringLiteral("road_follow_up_editor"));
    Finger::tap(editor->saveBtn());
    ASSERT_TRUE(waitFor([this] { return app->allNav()->topViewController() == page && !app->allNav()->isTransitioning(); }));

    ASSERT_NE(noteWith(note), nullptr) << "the note shows at once";
    ASSERT_TRUE(waitFor([&] { return noteWith(note)->noUploaded && workerIdle(); }, 10000));
    EXPECT_EQ(queuedNotes(), 1);
    EXPECT_EQ(serverNotes(note), 0);
    window()->layoutIfNeeded();
    saveScreen(QStringLiteral("road_follow_up_waiting"));

    networkComesBack();
    ASSERT_TRUE(waitFor([&] { return !noteWith(note)->noUploaded && queuedNotes() == 0 && workerIdle(); }, 10000));
    EXPECT_EQ(server.receivedRequests(QStringLiteral("updatetracerecord")).size(), 1);
    EXPECT_EQ(serverNotes(note), 1) << "the note reached the server once";

    goBackToBook();
    ASSERT_TRUE(waitFor([&] {
        const auto first = book()->uidata()->recentDatas.value(0);
        return first && first->cid == customer.cid && first->lasttracerecord.startsWith(note);
    }));
}
