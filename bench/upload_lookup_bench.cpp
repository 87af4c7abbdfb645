// The upload worker's look-up of calls whose answers were lost. Calls to one customer are
// recorded as the customer's page records them (tests/support/UploadRig: the real worker,
// stores, page and fake server, the device's clock driven) while the fake server acts on every
// upload and then closes the connection before its answer; the page is then loaded anew, to show
// them as it would. Once the server can no longer act on the last of them, the worker's passes
// run until nothing waits, each call looked up on the customer's timeline before it may go
// again. Afterwards the copies the server stored of every call are counted.
//
// A customer worked for a long time is the heavy case: the look-up reads the customer's whole
// timeline, 5,000 older records from the fake server beside the calls, and the stores lie on
// disk as the app has them, so that the writes the passes make wait for the disk as they do on
// the phone.
//
// One line per setting, each figure beside its goal:
//   bench upload_lookup_N_calls[_K_older_on_disk]: T s look-up passes (goal G s), [S syncs and C
//     commits per call (goal 2 syncs),] longest main-thread gap M ms (goal 50 ms), duplicates D
//     (goal 0), lost L (goal 0), still queued Q (goal 0)
//   bench upload_lookup_chain_50_calls_1_min_apart: D duplicates (goal 0), lost L (goal 0),
//     still queued Q (goal 0)
// The passes' time is the wall time from the first pass's start to the end of the pass after
// which nothing waits. With the stores on disk, what the disk costs stands beside it: the flushes
// to the disk the process made meanwhile (fsync, fdatasync: see DiskSyncs) and the commits of the
// user's database file, each per call looked up; the gap is the longest the main thread's event loop went without running
// a 1 ms timer meanwhile. Each setting runs in a process of its own and is bounded: set-up and
// calls by kMakingBoundSeconds, the passes by kPassesBoundSeconds (kPassesOnDiskBoundSeconds
// with the stores on disk); past it, its line says it is over and what it reached (see
// WallBound), and the next setting runs.

#include "data/store/DBHelper.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/AsynQueueManagerStrategyADelegate.h"
#include "data/sync/SyncNotifications.h"
#include "fakeserver/FakeServer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "support/DiskSyncs.h"
#include "support/MainThreadGaps.h"
#include "support/SettingProcesses.h"
#include "support/UploadRig.h"
#include "support/WaitFor.h"
#include "support/WallBound.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// A server whose clock runs ahead of the device's, as the app learns from its answers' Date.
constexpr qint64 kServerClockOffsetMs = 90 * 1000;
// The server may act on an upload that went unanswered up to ten minutes after it went out
// (src/data/README.md); the passes start once that is over for the last call.
constexpr double kPastTheLateWindowSeconds = 10 * 60 + 5;
constexpr int kMakingBoundSeconds = 180;
constexpr int kPassesBoundSeconds = 120;
// Each settled call waits for the disk's flushes of its queue and ledger.
constexpr int kPassesOnDiskBoundSeconds = 300;
// Set-up of the process and the counting at its end, beside the two bounds.
constexpr int kProcessSlackSeconds = 60;
// Passes a timer interval apart: enough for a look-up that waits out the late window twice.
constexpr int kMostPasses = 20;
constexpr qint64 kGapGoalMs = 50;
// A call looked up leaves its queue without a request: what the disk must hold before a
// request goes out (its ledger entry) is the one flush a record sent needs.
constexpr double kSyncsPerCallGoal = 2;
// The stores' files lie in memory where the system has a folder of it, unless a setting wants
// them on disk: on a machine shared with builds, each flush of a disk takes tens of
// milliseconds and would swamp the calls' set-up and the passes' time alike. The app's writes
// are made all the same; only the disk's wait is gone.
const char* const kMemoryFolder = "/dev/shm";

enum class Stores { InMemory, OnDisk };

struct Setting {
    const char* name;
    int calls;
    double apartSeconds;
    std::optional<double> passesGoalSeconds; // the timed settings'
    int olderRecords = 0;                    // on the customer's timeline before the calls
    Stores stores = Stores::InMemory;

    int passesBoundSeconds() const {
        return stores == Stores::OnDisk ? kPassesOnDiskBoundSeconds : kPassesBoundSeconds;
    }
};

const Setting kSettings[] = {
    {"upload_lookup_200_calls", 200, 3, 2.0},
    {"upload_lookup_1000_calls", 1000, 3, 20.0},
    {"upload_lookup_chain_50_calls_1_min_apart", 50, 60, std::nullopt},
    {"upload_lookup_1000_calls_5000_older_on_disk", 1000, 3, 20.0, 5000, Stores::OnDisk},
};

// Counts the worker's passes as they end, and the calls that leave the queue; the count of
// calls is read by the bound's thread too.
class PassWatch : public QObject, public AsynQueueManagerStrategyADelegate {
public:
    PassWatch() {
        NotificationCenter::defaultCenter().addObserver(this, kHandleOrderRightNotification,
                                                        [this](const Notification&) { ++left; });
    }
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { ++finished; }

    int finished = 0;
    std::atomic<int> left = 0;
};

// The commits of the user's database file from the moment it is made on, counted on its
// queue's thread as SQLite makes them.
class Commits {
public:
    bool watch() {
        const std::shared_ptr<DatabaseQueue> queue = DBHelper::sharedInstance()->database();
        return queue && queue->inDatabase([this](SQLite::Database& database) {
                   ::sqlite3_commit_hook(database.getHandle(), &Commits::counted, this);
               });
    }
    qint64 count() const { return count_.load(); }

private:
    static int counted(void* commits) {
        ++static_cast<Commits*>(commits)->count_;
        return 0; // the commit goes on
    }

    std::atomic<qint64> count_ = 0;
};

struct Copies {
    int duplicates = 0;
    int lost = 0;
    QStringList problems;
};

// Safe on any thread: the server's data is read under its lock.
Copies copiesOf(const UploadRig& rig, const QList<qint64>& madeAt) {
    const QHash<UploadRig::CallKey, int> calls = rig.callCopies();
    Copies copies;
    for (const qint64 time : madeAt) {
        const int count = calls.value({rig.customerId(0), time});
        copies.duplicates += std::max(0, count - 1);
        copies.lost += count == 0 ? 1 : 0;
        if (count != 1)
            copies.problems.append(QStringLiteral("the call made at %1 has %2 copies").arg(time).arg(count));
    }
    return copies;
}

std::string line(const Setting& setting, const QString& text) {
    return QStringLiteral("bench %1: %2").arg(QLatin1String(setting.name), text).toStdString();
}

int failed(const Setting& setting, const QString& why) {
    std::printf("%s\n", line(setting, QStringLiteral("failed, ") + why).c_str());
    return 1;
}

int runSetting(const Setting& setting) {
    std::atomic<int> made = 0;
    QList<qint64> madeAt;
    UploadRig rig({1, kServerClockOffsetMs, setting.olderRecords});
    PassWatch watch;
    MainThreadGaps gaps;
    // Ends first, so that what its line reads outlives it.
    WallBound bound;
    bound.arm(kMakingBoundSeconds, [&] {
        return line(setting, QStringLiteral("over, set-up and calls ran past %1 s: %2 of %3 calls made")
                                 .arg(kMakingBoundSeconds)
                                 .arg(made.load())
                                 .arg(setting.calls));
    });
    if (!rig.setUp())
        return failed(setting, rig.failure());

    // Every upload is acted on and its answer lost; each call is answered (its connection
    // closed) before the clock moves on to the next.
    rig.server().setFault(QStringLiteral("handleorder"), FakeFault::actThenDrop());
    QElapsedTimer making;
    making.start();
    for (int i = 0; i < setting.calls; ++i) {
        if (i > 0)
            Clock::advance(setting.apartSeconds);
        madeAt.append(Clock::runningMSecs() / 1000);
        rig.recordCall(0);
        if (!rig.calm([] { return UploadRig::requestsInFlight() == 0; }))
            return failed(setting, rig.failure());
        ++made;
    }
    if (!rig.reloadPage(0))
        return failed(setting, rig.failure());
    std::fprintf(stderr, "%s: %d calls made in %.1f s, %lld syncs\n", setting.name, setting.calls,
                 double(making.elapsed()) / 1000, static_cast<long long>(DiskSyncs::count()));
    rig.server().clearFaults();
    const Copies before = copiesOf(rig, madeAt);
    if (before.duplicates != 0 || before.lost != 0 || rig.queuedCalls().size() != setting.calls)
        return failed(setting, QStringLiteral("the calls did not each leave one copy and stay queued"));
    Clock::advance(kPastTheLateWindowSeconds);

    rig.worker().setDelegate(&watch);
    Commits commits;
    if (!commits.watch())
        return failed(setting, QStringLiteral("the user's database is not open"));
    bound.arm(setting.passesBoundSeconds(), [&] {
        return line(setting, QStringLiteral(
                                 "over, the look-up passes ran past %1 s%2: %3 of %4 calls left the queue, "
                                 "longest main-thread gap %5 ms (goal %6 ms), duplicates so far %7 (goal 0)")
                                 .arg(setting.passesBoundSeconds())
                                 .arg(setting.passesGoalSeconds
                                          ? QStringLiteral(" (goal %1 s)").arg(*setting.passesGoalSeconds)
                                          : QString())
                                 .arg(watch.left.load())
                                 .arg(setting.calls)
                                 .arg(gaps.longestMs())
                                 .arg(kGapGoalMs)
                                 .arg(copiesOf(rig, madeAt).duplicates));
    });
    QElapsedTimer wall;
    qint64 passesNs = 0;
    int passes = 0;
    int seen = watch.finished;
    const std::int64_t syncsBefore = DiskSyncs::count();
    const qint64 commitsBefore = commits.count();
    gaps.start();
    wall.start();
    rig.worker().startUploadTimer();
    for (;;) {
        const bool ended = waitFor(
            [&] {
                return watch.finished > seen && UploadRig::requestsInFlight() == 0 &&
                       !rig.worker().isUploading();
            },
            2 * setting.passesBoundSeconds() * 1000);
        passesNs += wall.nsecsElapsed();
        gaps.pause();
        if (!ended)
            return failed(setting, QStringLiteral("a pass does not end"));
        ++passes;
        if (rig.queuedCalls().isEmpty())
            break;
        if (passes == kMostPasses)
            return failed(setting, QStringLiteral("calls still wait after %1 passes").arg(passes));
        // The next pass starts as the worker's timer falls due.
        seen = watch.finished;
        gaps.start();
        wall.restart();
        Clock::advance(AsynQueueManagerStrategyA::kUploadIntervalSeconds);
    }
    bound.disarm();
    const double syncsPerCall = double(DiskSyncs::count() - syncsBefore) / setting.calls;
    const double commitsPerCall = double(commits.count() - commitsBefore) / setting.calls;

    const Copies after = copiesOf(rig, madeAt);
    const int stillQueued = int(rig.queuedCalls().size());
    QString figures;
    if (setting.passesGoalSeconds) {
        const QString disk = setting.stores == Stores::OnDisk
                                 ? QStringLiteral("%1 syncs and %2 commits per call (goal %3 syncs), ")
                                       .arg(syncsPerCall, 0, 'f', 3)
                                       .arg(commitsPerCall, 0, 'f', 3)
                                       .arg(kSyncsPerCallGoal)
                                 : QString();
        figures =
            QStringLiteral("%1 s look-up passes (goal %2 s), %3longest main-thread gap %4 ms (goal %5 ms), "
                           "duplicates %6 (goal 0), lost %7 (goal 0), still queued %8 (goal 0)")
                .arg(double(passesNs) / 1e9, 0, 'f', 2)
                .arg(*setting.passesGoalSeconds)
                .arg(disk)
                .arg(gaps.longestMs())
                .arg(kGapGoalMs)
                .arg(after.duplicates)
                .arg(after.lost)
                .arg(stillQueued);
    } else {
        figures = QStringLiteral("%1 duplicates (goal 0), lost %2 (goal 0), still queued %3 (goal 0)")
                      .arg(after.duplicates)
                      .arg(after.lost)
                      .arg(stillQueued);
    }
    std::printf("%s\n", line(setting, figures).c_str());
    std::fprintf(stderr, "%s: %d passes\n", setting.name, passes);
    for (const QString& problem : after.problems)
        std::fprintf(stderr, "%s: %s\n", setting.name, qPrintable(problem));
    std::fflush(stdout);
    return after.duplicates == 0 && after.lost == 0 && stillQueued == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<QString> name = SettingProcesses::settingOf(argc, argv)) {
        QApplication app(argc, argv);
        QLoggingCategory::setFilterRules("zelvaro.*.info=false\nqt.*=false");
        // As in the tests: an animation on the wall clock would make a run unlike the next.
        Animator::setInstant(true);
        const auto setting =
            std::find_if(std::begin(kSettings), std::end(kSettings),
                         [&](const Setting& each) { return *name == QLatin1String(each.name); });
        if (setting == std::end(kSettings)) {
            std::fprintf(stderr, "no setting %s\n", qPrintable(*name));
            return 2;
        }
        return runSetting(*setting);
    }
    QCoreApplication app(argc, argv);
    const QFileInfo memory(QString::fromLatin1(kMemoryFolder));
    const QString inMemory = memory.isDir() && memory.isWritable() ? memory.filePath() : QString();
    int status = 0;
    for (const Stores stores : {Stores::InMemory, Stores::OnDisk}) {
        QStringList names;
        int passesBound = 0;
        for (const Setting& setting : kSettings) {
            if (setting.stores == stores) {
                names.append(QLatin1String(setting.name));
                passesBound = std::max(passesBound, setting.passesBoundSeconds());
            }
        }
        // Files on disk go to the system's temporary folder.
        status |= SettingProcesses::runEach(names, kMakingBoundSeconds + passesBound + kProcessSlackSeconds,
                                            stores == Stores::InMemory ? inMemory : QString());
    }
    return status;
}
