#include "support/UploadSoak.h"

#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/ServerCopyFinder.h"
#include "detail/CustomerDetail.h"
#include "fakeserver/FakeServer.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/Dialler.h"
#include "platform/ui/Window.h"
#include "support/TestPage.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 kFirstCustomer = 9101;
constexpr qint64 kMaxServerClockOffsetMs = 5 * 60 * 1000;
constexpr qint64 kShortestLateSeconds = 20;
constexpr qint64 kLongestLateSeconds = 9 * 60;
constexpr qint64 kShortestStepSeconds = ZRHttpClient::kDefaultTimeoutSeconds + 1;
constexpr qint64 kLongestStepSeconds = 3 * 60;
constexpr int kRestartOneIn = 40;
// The worker's passes after the last record: each waits out the span in which the server may
// still act on an upload that went unanswered.
constexpr int kClosingRounds = 12;
constexpr qint64 kClosingRoundSeconds = ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1;
// Wall-clock bound of one wait, only against a run that hangs; no figure depends on it.
constexpr int kHangMs = 60000;
const QStringList kUploadPaths = {QStringLiteral("handleorder"), QStringLiteral("updatetracerecord")};

qint64 nowMs() { return Clock::currentMSecs(); }

int requestsInFlight() {
    return RKSHttpRequestClient::PushClient()->client()->operationCount() +
           RKSHttpRequestClient::APPClient()->client()->operationCount();
}

} // namespace

UploadSoak::UploadSoak(Settings settings) : settings_(settings), random_(settings.seed) {}

UploadSoak::~UploadSoak() { tearDown(); }

UploadSoak::Figures UploadSoak::run() {
    Figures figures;
    if (setUp()) {
        for (int i = 0; i < settings_.records && failure_.isEmpty(); ++i) {
            makeRecord(i);
            if (random_() % kRestartOneIn == 0)
                restart();
            passTime(std::uniform_int_distribution<qint64>(kShortestStepSeconds, kLongestStepSeconds)(random_));
        }
        server_->clearFaults();
        for (int round = 0; round < kClosingRounds && failure_.isEmpty(); ++round) {
            if (std::all_of(records_.begin(), records_.end(), [](const Record& r) { return r.settledAt; }))
                break;
            passTime(kClosingRoundSeconds);
        }
    }
    count(figures);
    figures.failure = failure_;
    return figures;
}

bool UploadSoak::setUp() {
    Paths::setHome(home_.path());
    FakeData data = FakeData::demo();
    const auto me = std::find_if(data.users.begin(), data.users.end(),
                                 [](const FakeUser& user) { return user.phone == FakeData::kDemoPhone; });
    salesId_ = me->id;
    const QDateTime start(QDate(2024, 5, 6), QTime(9, 0), QTimeZone("Asia/Shanghai"));
    for (int i = 0; i < settings_.customers; ++i) {
        const qint64 cid = kFirstCustomer + i;
        customers_.append(cid);
        data.customers.append({cid, salesId_, QStringLiteral("试驾客户%1").arg(i + 1), 1,
                               QStringLiteral("1391234%1").arg(i, 4, 10, QLatin1Char('0')), 2, 1,
                               start.toMSecsSinceEpoch(), start.toMSecsSinceEpoch(), QString()});
    }
    data.clockOffsetMs =
        std::uniform_int_distribution<qint64>(-kMaxServerClockOffsetMs, kMaxServerClockOffsetMs)(random_);
    server_ = std::make_unique<FakeServer>(std::move(data));
    if (!server_->start())
        return fail(QStringLiteral("the fake server does not start"));
    server_->pointAppHere();
    // A connection kept from an earlier server of the same port would fail the first request.
    for (RKSHttpRequestClient* client : {RKSHttpRequestClient::APPClient(), RKSHttpRequestClient::PushClient()})
        client->client()->baseClient()->clearConnectionCache();
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    Clock::setNow(start);
    Clock::setTimersDriven(true);

    bool answered = false;
    RKSHttpRequestLogin::loginWithPhone(
        FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo&) { answered = true; },
        [&](const QString&) { answered = true; });
    if (!waitFor([&] { return answered; }, kHangMs) || !UserInfo::isLogin() || !UserInfo::createUserDirectory() ||
        !DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) ||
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
        entry.name = QStringLiteral("试驾客户%1").arg(i + 1);
        entry.phone = QStringLiteral("1391234%1").arg(i, 4, 10, QLatin1Char('0'));
        CustomerDetail* page = CustomerDetail::fromCustomerBook(entry, nullptr);
        stack_->pushViewController(page, false);
        const bool loaded = waitFor(
            [page] {
                if (page->loadStage() == CustomerDetail::LoadStage::Finishing)
                    Clock::advance(CustomerDetail::kStopRefreshDelay);
                return !page->isLoading() && page->isAnalyseAnswered();
            },
            kHangMs);
        if (!loaded)
            return fail(QStringLiteral("a customer's page does not load"));
        pages_.append(page);
    }
    worker_ = std::make_unique<AsynQueueManagerStrategyA>();
    for (const QString& path : kUploadPaths)
        server_->planFaults(path, [this](const FakeRequest& request) { return faultFor(request); });
    return true;
}

void UploadSoak::tearDown() {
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

// Drawn from the request itself, so a run meets the same faults whatever order its requests
// arrive in: the same upload made at the same moment meets the same fault.
std::optional<FakeFault> UploadSoak::faultFor(const FakeRequest& request) {
    const std::optional<qint64> signedAt = request.signedAt();
    std::seed_seq seed{quint32(settings_.seed), quint32(qHash(request.path)), quint32(request.integerParam("cid")),
                       quint32(request.integerParam("interval")), quint32(qHash(request.param("content"))),
                       quint32(signedAt.value_or(0))};
    std::mt19937 draw(seed);
    if (std::uniform_real_distribution<double>(0, 1)(draw) >= settings_.faultShare)
        return std::nullopt;
    const qint64 arrived = nowMs();
    QMutexLocker lock(&heldMutex_);
    switch (draw() % 4) {
    case 0:
        return FakeFault::dropConnection();
    case 1:
        return FakeFault::actThenDrop();
    case 2: {
        const qint64 late = std::uniform_int_distribution<qint64>(kShortestLateSeconds, kLongestLateSeconds)(draw);
        held_.append({request.number, arrived, arrived + late * 1000});
        return FakeFault::actLate();
    }
    default:
        held_.append({request.number, arrived, arrived + (ZRHttpClient::kDefaultTimeoutSeconds + 1) * 1000});
        return FakeFault::hold();
    }
}

void UploadSoak::makeRecord(int index) {
    const int customer = int(random_() % customers_.size());
    Record record;
    record.kind = random_() % 2 == 0 ? Kind::Call : Kind::Note;
    record.cid = customers_.at(customer);
    record.madeAt = nowMs() / 1000;
    if (record.kind == Kind::Call) {
        pages_.at(customer)->pressPhone();
    } else {
        record.text = QStringLiteral("试驾回访 %1-%2").arg(settings_.seed).arg(index);
        pages_.at(customer)->addNoteWithID(std::nullopt, 2, 1, record.text);
    }
    records_.append(record);
    if (quiet())
        noteSettled();
}

// The app quits and starts again: the user's database is closed and opened, and a new worker
// takes over; what the server holds stays held.
void UploadSoak::restart() {
    worker_.reset();
    DBHelper::sharedInstance()->Close();
    if (!DBHelper::sharedInstance()->Open(UserInfo::UserDirectory())) {
        fail(QStringLiteral("the database does not open again"));
        return;
    }
    worker_ = std::make_unique<AsynQueueManagerStrategyA>();
}

bool UploadSoak::passTime(qint64 seconds) {
    const qint64 end = nowMs() + seconds * 1000;
    worker_->startUploadTimer();
    while (quiet()) {
        releaseDue();
        if (!quiet())
            return false;
        noteSettled();
        const qint64 now = nowMs();
        if (now >= end)
            return true;
        qint64 next = end;
        {
            QMutexLocker lock(&heldMutex_);
            for (const Held& held : held_) {
                if (!held.released)
                    next = std::min(next, std::max(held.releaseAt, now));
            }
        }
        Clock::advance(double(next - now) / 1000.0);
    }
    return false;
}

void UploadSoak::releaseDue() {
    QList<qint64> due;
    {
        QMutexLocker lock(&heldMutex_);
        for (Held& held : held_) {
            if (!held.released && held.releaseAt <= nowMs()) {
                held.released = true;
                due.append(held.number);
            }
        }
    }
    for (const qint64 number : due)
        server_->releaseHeldRequest(number);
}

// Requests the server holds whose sender may still wait for them: until its time-out, and a
// second beyond, so a time-out that is due but not yet run counts as waiting.
int UploadSoak::liveHeld() const {
    const qint64 now = nowMs();
    QMutexLocker lock(&heldMutex_);
    return int(std::count_if(held_.begin(), held_.end(), [now](const Held& held) {
        return !held.released && now <= held.arrivedAt + (ZRHttpClient::kDefaultTimeoutSeconds + 1) * 1000;
    }));
}

bool UploadSoak::quiet() {
    const auto waitingOnlyForTheServer = [this] {
        if (requestsInFlight() > liveHeld())
            return false;
        const QList<qint64> atServer = server_->heldRequestNumbers();
        QMutexLocker lock(&heldMutex_);
        return std::all_of(held_.begin(), held_.end(),
                           [&](const Held& held) { return held.released || atServer.contains(held.number); });
    };
    // Twice in a row nothing new: the background pool had no work, the stores' queue has run
    // dry, and what they handed back started no request. Work still in the pool when the clock
    // moves on would start its requests at a later moment, and a run would not repeat itself.
    for (int calm = 0; calm < 2;) {
        if (!waitFor(waitingOnlyForTheServer, kHangMs))
            return fail(QStringLiteral("a request stays unanswered"));
        const int before = requestsInFlight();
        const bool poolIdle = Dispatch::waitForBackground(0);
        if (!Dispatch::waitForBackground(kHangMs))
            return fail(QStringLiteral("the background work does not end"));
        DBHelper::sharedInstance()->contactQueueDB()->isHaveData();
        QCoreApplication::processEvents();
        calm = poolIdle && requestsInFlight() == before && waitingOnlyForTheServer() ? calm + 1 : 0;
    }
    return true;
}

void UploadSoak::noteSettled() {
    QSet<QPair<qint64, qint64>> calls;
    for (const ContactInfoData& call : DBHelper::sharedInstance()->contactQueueDB()->getAllContactData())
        calls.insert({call.cid, call.time});
    QSet<QString> notes;
    for (const TraceDetailEntity& note : DBHelper::sharedInstance()->traceDB()->getAllData())
        notes.insert(note.content);
    const qint64 now = nowMs() / 1000;
    for (Record& record : records_) {
        const bool queued = record.kind == Kind::Call ? calls.contains({record.cid, record.madeAt})
                                                      : notes.contains(record.text);
        if (!queued && !record.settledAt)
            record.settledAt = now;
    }
}

void UploadSoak::count(Figures& figures) const {
    QHash<QPair<qint64, qint64>, int> calls;
    QHash<QString, int> notes;
    if (server_) {
        server_->withData([&](FakeData& data) {
            for (const FakeContact& contact : data.contacts) {
                if (contact.type == 1 && contact.sourceSalesId == salesId_)
                    ++calls[{contact.customerId, contact.deviceRecordTimeMs / 1000}];
            }
            for (const FakeTrace& trace : data.traces)
                ++notes[trace.content];
        });
    }
    figures.records = int(records_.size());
    for (int i = 0; i < records_.size(); ++i) {
        const Record& record = records_.at(i);
        const bool call = record.kind == Kind::Call;
        const int copies = call ? calls.value({record.cid, record.madeAt}) : notes.value(record.text);
        figures.lost += copies == 0 ? 1 : 0;
        figures.duplicates += std::max(0, copies - 1);
        figures.stillQueued += record.settledAt ? 0 : 1;
        if (record.settledAt)
            figures.longestWaitSeconds = std::max(figures.longestWaitSeconds, *record.settledAt - record.madeAt);
        if (copies != 1 || !record.settledAt)
            figures.problems.append(QStringLiteral("seed %1, record %2: %3 to %4 made at %5: %6 copies%7")
                                        .arg(settings_.seed)
                                        .arg(i)
                                        .arg(call ? QStringLiteral("call") : QStringLiteral("note"))
                                        .arg(record.cid)
                                        .arg(record.madeAt)
                                        .arg(copies)
                                        .arg(record.settledAt ? QString() : QStringLiteral(", still queued")));
    }
}

bool UploadSoak::fail(const QString& why) {
    if (failure_.isEmpty())
        failure_ = why;
    return false;
}
