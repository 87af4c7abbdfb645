#include "support/UploadSoak.h"

#include "data/net/ZRHttpClient.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/ServerCopyFinder.h"
#include "detail/CustomerDetail.h"
#include "fakeserver/FakeServer.h"
#include "platform/foundation/Clock.h"
#include "support/UploadRig.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr qint64 kMaxServerClockOffsetMs = 5 * 60 * 1000;
constexpr qint64 kServerClockStepMs = 10 * 60 * 1000;
constexpr qint64 kShortestLateSeconds = 20;
constexpr qint64 kLongestLateSeconds = 9 * 60;
constexpr qint64 kShortestStepSeconds = ZRHttpClient::kDefaultTimeoutSeconds + 1;
constexpr qint64 kLongestStepSeconds = 3 * 60;
constexpr int kRestartOneIn = 40;
// The worker's passes after the last record: each waits out the span in which the server may
// still act on an upload that went unanswered.
constexpr int kClosingRounds = 12;
constexpr qint64 kClosingRoundSeconds = ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1;
const QStringList kUploadPaths = {QStringLiteral("handleorder"), QStringLiteral("updatetracerecord")};

qint64 nowMs() { return Clock::currentMSecs(); }

} // namespace

int UploadSoak::duplicatesAllowed(const Goal& goal, int records) {
    return (goal.duplicates * records + kGoalRecords - 1) / kGoalRecords;
}

UploadSoak::UploadSoak(Settings settings) : settings_(settings), random_(settings.seed) {}

// The server's fault plan calls back into this soak: the rig, and the server with it, ends first.
UploadSoak::~UploadSoak() { rig_.reset(); }

UploadSoak::Figures UploadSoak::run() {
    Figures figures;
    if (setUp()) {
        for (int i = 0; i < settings_.records && rig_->failure().isEmpty(); ++i) {
            if (i == clockStepBefore_)
                stepServerClock();
            if (settings_.deviceClockSetMs != 0 && i == deviceClockSetBefore_)
                setDeviceClock();
            if (settings_.machineSleepMs != 0 && !slept_ && i >= sleepFrom_)
                sleepMachine();
            makeRecord(i);
            if (random_() % kRestartOneIn == 0)
                rig_->restart();
            passTime(std::uniform_int_distribution<qint64>(kShortestStepSeconds, kLongestStepSeconds)(random_));
        }
        rig_->server().clearFaults();
        for (int round = 0; round < kClosingRounds && rig_->failure().isEmpty(); ++round) {
            if (std::all_of(records_.begin(), records_.end(), [](const Record& r) { return r.settledAt; }))
                break;
            passTime(kClosingRoundSeconds);
        }
    }
    count(figures);
    figures.failure = rig_->failure();
    if (figures.failure.isEmpty() && figures.stray > 0)
        figures.failure = QStringLiteral("%1 copies of calls lie at moments no call was made: the clock moved while "
                                         "their uploads were on their way")
                              .arg(figures.stray);
    return figures;
}

bool UploadSoak::setUp() {
    const qint64 offset =
        std::uniform_int_distribution<qint64>(-kMaxServerClockOffsetMs, kMaxServerClockOffsetMs)(random_);
    clockStepBefore_ = std::uniform_int_distribution<int>(1, std::max(1, settings_.records - 1))(random_);
    clockStepMs_ = random_() % 2 == 0 ? kServerClockStepMs : -kServerClockStepMs;
    std::uniform_int_distribution<int> aRecord(1, std::max(1, settings_.records - 1));
    if (settings_.deviceClockSetMs != 0)
        deviceClockSetBefore_ = aRecord(random_);
    if (settings_.machineSleepMs != 0)
        sleepFrom_ = aRecord(random_);
    rig_ = std::make_unique<UploadRig>(UploadRig::Settings{settings_.customers, offset});
    if (!rig_->setUp())
        return false;
    rig_->server().withData([this](FakeData& data) { data.dateOffsetMs = settings_.dateOffsetMs; });
    callsBefore_ = rig_->callCopies();
    for (const QString& path : kUploadPaths)
        rig_->server().planFaults(path, [this](const FakeRequest& request) { return faultFor(request); });
    return true;
}

// The server's clock is set anew; the app hears of it only from the Date of its next answer.
void UploadSoak::stepServerClock() {
    rig_->server().withData([this](FakeData& data) { data.clockOffsetMs += clockStepMs_; });
}

// The salesperson sets the device's clock by hand, whatever waits or is on its way. The server's
// clock stays where it was, and so do the moments of the replies it holds.
void UploadSoak::setDeviceClock() {
    const qint64 ms = settings_.deviceClockSetMs;
    Clock::setByHand(ms);
    rig_->server().withData([ms](FakeData& data) { data.clockOffsetMs -= ms; });
    QMutexLocker lock(&heldMutex_);
    for (Held& held : held_) {
        held.arrivedAt += ms;
        held.releaseAt += ms;
    }
}

// The lid closes once nothing the app sent is held at the server (a request on its way while the
// machine sleeps is not one the server acts on an hour later): the device's clocks and the
// server's run on, the app's timers wait.
void UploadSoak::sleepMachine() {
    {
        QMutexLocker lock(&heldMutex_);
        if (std::any_of(held_.begin(), held_.end(), [](const Held& held) { return !held.released; }))
            return;
    }
    Clock::suspend(settings_.machineSleepMs);
    slept_ = true;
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
    const int customer = int(random_() % rig_->customers());
    Record record;
    record.kind = random_() % 2 == 0 ? Kind::Call : Kind::Note;
    record.cid = rig_->customerId(customer);
    record.madeAt = Clock::runningMSecs() / 1000;
    if (record.kind == Kind::Call) {
        rig_->page(customer)->pressPhone();
    } else {
        record.text = QStringLiteral("试驾回访 %1-%2").arg(settings_.seed).arg(index);
        rig_->page(customer)->addNoteWithID(std::nullopt, 2, 1, record.text);
    }
    records_.append(record);
    if (quiet())
        noteSettled();
}

bool UploadSoak::passTime(qint64 seconds) {
    const qint64 end = nowMs() + seconds * 1000;
    rig_->worker().startUploadTimer();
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
        // No further than the next timer: what it starts reaches the server, and its answer the
        // app, before the clock moves on, however slowly the machine runs them.
        if (const std::optional<qint64> timer = Clock::untilNextTimer())
            next = std::min(next, now + *timer);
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
        rig_->server().releaseHeldRequest(number);
    // A request released to be acted on late is acted on now, not once the clock has moved on.
    if (!due.isEmpty())
        rig_->server().finishReleased();
}

// Requests the server holds whose sender still waits for them: until its time-out. The clock
// stands still while a request is on its way, so it arrived at the moment it was sent, and its
// time-out has run by the moment the clock reaches its end (a sender that has not yet heard of
// it is waited for as one whose answer is on its way).
int UploadSoak::liveHeld() const {
    const qint64 now = nowMs();
    QMutexLocker lock(&heldMutex_);
    return int(std::count_if(held_.begin(), held_.end(), [now](const Held& held) {
        return !held.released && now < held.arrivedAt + ZRHttpClient::kDefaultTimeoutSeconds * 1000;
    }));
}

bool UploadSoak::quiet() {
    return rig_->calm([this] {
        if (UploadRig::requestsInFlight() > liveHeld())
            return false;
        const QList<qint64> atServer = rig_->server().heldRequestNumbers();
        QMutexLocker lock(&heldMutex_);
        return std::all_of(held_.begin(), held_.end(),
                           [&](const Held& held) { return held.released || atServer.contains(held.number); });
    });
}

void UploadSoak::noteSettled() {
    const QSet<UploadRig::CallKey> calls = rig_->queuedCalls();
    const QSet<QString> notes = rig_->queuedNotes();
    const qint64 now = Clock::runningMSecs() / 1000;
    for (Record& record : records_) {
        const bool queued = record.kind == Kind::Call ? calls.contains({record.cid, record.madeAt})
                                                      : notes.contains(record.text);
        if (!queued && !record.settledAt)
            record.settledAt = now;
    }
}

void UploadSoak::count(Figures& figures) const {
    const QHash<UploadRig::CallKey, int> calls = rig_->callCopies();
    const QHash<QString, int> notes = rig_->noteCopies();
    figures.records = int(records_.size());
    QSet<UploadRig::CallKey> made;
    for (const Record& record : records_) {
        if (record.kind == Kind::Call)
            made.insert({record.cid, record.madeAt});
    }
    for (auto copy = calls.begin(); copy != calls.end(); ++copy) {
        if (!made.contains(copy.key()) && !callsBefore_.contains(copy.key()))
            figures.stray += copy.value();
    }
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
