#include "support/UploadRig.h"

#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/ServerClock.h"
#include "data/net/ServerStampClock.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactInfoData.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "detail/CustomerDetail.h"
#include "fakeserver/FakeSalesHistory.h"
#include "fakeserver/FakeServer.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/Dialler.h"
#include "platform/ui/Window.h"
#include "support/KeptConnections.h"
#include "support/TestPage.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 kFirstCustomer = 9101;
constexpr int kCallType = 1; // a contact's type: 1 a call, 2 an SMS
constexpr quint32 kOlderRecordsSeed = 20240506;

QString nameOf(int customer) {
    return QStringLiteral("试驾客户%1").arg(customer + 1);
}

QString phoneOf(int customer) {
    return QStringLiteral("1391234%1").arg(customer, 4, 10, QLatin1Char('0'));
}

} // namespace

UploadRig::UploadRig(Settings settings) : settings_(settings) {}

UploadRig::~UploadRig() {
    tearDown();
}

QDateTime UploadRig::start() {
    return QDateTime(QDate(2024, 5, 6), QTime(9, 0), QTimeZone("Asia/Shanghai"));
}

bool UploadRig::setUp() {
    Paths::setHome(home_.path());
    // What the process learnt of the server's clock came from an earlier rig's server.
    ServerClock::reset();
    ServerStampClock::reset();
    FakeData data = FakeData::demo();
    const auto me = std::find_if(data.users.begin(), data.users.end(),
                                 [](const FakeUser& user) { return user.phone == FakeData::kDemoPhone; });
    salesId_ = me->id;
    const qint64 startMs = start().toMSecsSinceEpoch();
    for (int i = 0; i < settings_.customers; ++i) {
        const qint64 cid = kFirstCustomer + i;
        customers_.append(cid);
        data.customers.append({cid, salesId_, nameOf(i), 1, phoneOf(i), 2, 1, startMs, startMs, QString()});
    }
    QRandomGenerator random(kOlderRecordsSeed);
    for (const qint64 cid : customers_)
        FakeSalesHistory::addOlderRecords(data, cid, settings_.olderRecords, startMs, random);
    data.clockOffsetMs = settings_.serverClockOffsetMs;
    server_ = std::make_unique<FakeServer>(std::move(data));
    if (!server_->start())
        return fail(QStringLiteral("the fake server does not start"));
    server_->pointAppHere();
    forgetKeptConnections();
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    Clock::setNow(start());
    Clock::setTimersDriven(true);

    bool answered = false;
    RKSHttpRequestLogin::loginWithPhone(
        FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo&) { answered = true; },
        [&](const QString&) { answered = true; });
    if (!waitFor([&] { return answered; }) || !UserInfo::isLogin() ||
        !UserInfo::createUserDirectory() || !DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) ||
        !DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()))
        return fail(QStringLiteral("the salesperson cannot sign in"));
    AnalyticsClient::sharedInstance().start(QStringLiteral("soak"), QStringLiteral("1"));
    UserDefaultOperation::setIsFirstLoad(false);
    Dialler::setOpener([](const QString&) { return true; });
    // The worker here is the only one that runs passes.
    AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();

    window_ = std::make_unique<Window>();
    stack_ = new BaseNavigationController(new TestPage(QStringLiteral("我的客户")));
    window_->setRootViewController(stack_);
    window_->makeKeyAndVisible();
    for (int i = 0; i < customers_.size(); ++i) {
        CustomerBookEntity entry;
        entry.cid = customers_.at(i);
        entry.name = nameOf(i);
        entry.phone = phoneOf(i);
        CustomerDetail* page = CustomerDetail::fromCustomerBook(entry, nullptr);
        stack_->pushViewController(page, false);
        if (!waitUntilLoaded(page))
            return false;
        pages_.append(page);
    }
    worker_ = std::make_unique<AsynQueueManagerStrategyA>();
    return true;
}

bool UploadRig::waitUntilLoaded(CustomerDetail* page) {
    const bool loaded = waitFor(
        [page] {
            if (page->loadStage() == CustomerDetail::LoadStage::Finishing)
                Clock::advance(CustomerDetail::kStopRefreshDelay);
            return !page->isLoading() && page->isAnalyseAnswered();
        });
    return loaded || fail(QStringLiteral("a customer's page does not load"));
}

void UploadRig::recordCall(int customer) {
    const CustomerDetail* page = pages_.at(customer);
    ContactInfoData record = ContactInfoData::mergeWithUser(
        UserInfo::User().value_or(MUserInfo()), page->customerBookEntity().value_or(CustomerBookEntity()),
        page->customerDetailEntity());
    record.contacttype = kCallType;
    record.contacttime = record.time;
    record.isnewclient = 0;
    CustomerBookEntity entry = page->getCustomerBookEntity();
    entry.lastupdatetime = record.time;
    entry.contacttime = record.time;
    entry.lasttracerecord = QStringLiteral("电话联系过");
    AsynQueueManagerStrategyA::shareInstance()->uploadContactInfoRightNow(record, entry);
}

bool UploadRig::reloadPage(int customer) {
    CustomerDetail* page = pages_.at(customer);
    page->loadData();
    return waitUntilLoaded(page);
}

void UploadRig::tearDown() {
    if (!server_)
        return;
    worker_.reset();
    server_->clearFaults();
    server_->releaseHeld();
    AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
    Dialler::setOpener(nullptr);
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    server_.reset();
    Clock::setTimersDriven(false);
    Clock::setNow(std::nullopt);
    Clock::setTimeZone(std::nullopt);
    Paths::setHome(previousHome_);
}

bool UploadRig::restart() {
    worker_.reset();
    DBHelper::sharedInstance()->Close();
    if (!DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()))
        return fail(QStringLiteral("the database does not open again"));
    worker_ = std::make_unique<AsynQueueManagerStrategyA>();
    return true;
}

int UploadRig::requestsInFlight() {
    return RKSHttpRequestClient::PushClient()->client()->operationCount() +
           RKSHttpRequestClient::APPClient()->client()->operationCount();
}

bool UploadRig::calm(const std::function<bool()>& waitingOnlyForTheServer) {
    // Twice in a row nothing new: the background pool had no work, the stores' queue has run
    // dry, and what they handed back started no request. Work still in the pool when the clock
    // moves on would start its requests at a later moment, and a run would not repeat itself.
    for (int calmRounds = 0; calmRounds < 2;) {
        if (!waitFor(waitingOnlyForTheServer))
            return fail(QStringLiteral("a request stays unanswered"));
        const int before = requestsInFlight();
        const bool poolIdle = Dispatch::waitForBackground(0);
        if (!Dispatch::waitForBackground(kWorkWaitMs))
            return fail(QStringLiteral("the background work does not end"));
        DBHelper::sharedInstance()->contactQueueDB()->isHaveData();
        QCoreApplication::processEvents();
        calmRounds =
            poolIdle && requestsInFlight() == before && waitingOnlyForTheServer() ? calmRounds + 1 : 0;
    }
    return true;
}

QSet<UploadRig::CallKey> UploadRig::queuedCalls() const {
    QSet<CallKey> calls;
    for (const ContactInfoData& call : DBHelper::sharedInstance()->contactQueueDB()->getAllContactData())
        calls.insert({call.cid, call.runningTime.value_or(call.time)});
    return calls;
}

QSet<QString> UploadRig::queuedNotes() const {
    QSet<QString> notes;
    for (const TraceDetailEntity& note : DBHelper::sharedInstance()->traceDB()->getAllData())
        notes.insert(note.content);
    return notes;
}

QHash<UploadRig::CallKey, int> UploadRig::callCopies() const {
    QHash<CallKey, int> calls;
    if (!server_)
        return calls;
    server_->withData([&](FakeData& data) {
        for (const FakeContact& contact : data.contacts) {
            if (contact.type == kCallType && contact.sourceSalesId == salesId_)
                ++calls[{contact.customerId, contact.deviceRunningTimeMs / 1000}];
        }
    });
    return calls;
}

QHash<QString, int> UploadRig::noteCopies() const {
    QHash<QString, int> notes;
    if (!server_)
        return notes;
    server_->withData([&](FakeData& data) {
        for (const FakeTrace& trace : data.traces)
            ++notes[trace.content];
    });
    return notes;
}

bool UploadRig::fail(const QString& why) {
    if (failure_.isEmpty())
        failure_ = why;
    return false;
}
