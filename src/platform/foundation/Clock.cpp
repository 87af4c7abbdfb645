#include "platform/foundation/Clock.h"

#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

QMutex clockMutex;
std::optional<QDateTime> fixedNow;
// While a now is fixed: how far it was set by hand in all (no other clock moved with it), and
// the boot as the test drives it: its count of restarts, the wall clock less the settings at
// its start, and the wall clock then. Before any restart it is the machine's own boot (what
// another process of the test wrote belongs to it), begun at zero.
qint64 setByHandMs = 0;
int drivenRestarts = 0;
qint64 drivenBootStartMs = 0;
qint64 drivenBootLeadMs = 0;
std::optional<QTimeZone> fixedZone;
// The running clock's lead over the boot clock, once read in this process, and its boot.
QString leadBoot;
qint64 bootLeadMs = 0;

qint64 systemBootMSecs() {
#ifdef CLOCK_BOOTTIME
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
    // Elsewhere the nearest there is: the monotonic clock, counted from zero.
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString systemBootId() {
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        const QString read =
            file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(64)).trimmed() : QString();
        // Without one, each process is taken for a boot of its own: nothing it did not time
        // itself is taken as comparable.
        return read.isEmpty() ? QStringLiteral("process-%1").arg(QDateTime::currentMSecsSinceEpoch()) : read;
    }();
    return id;
}

// Called with `clockMutex` held.
qint64 currentMSecsLocked() {
    return fixedNow ? fixedNow->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

// Called with `clockMutex` held.
qint64 bootMSecsLocked() {
    return fixedNow ? fixedNow->toMSecsSinceEpoch() - setByHandMs - drivenBootStartMs : systemBootMSecs();
}

QString bootIdLocked() {
    return fixedNow && drivenRestarts > 0 ? QStringLiteral("driven-restart-%1").arg(drivenRestarts)
                                          : systemBootId();
}

// The running clock's lead for the boot of now. A driven boot's is the wall clock at its start,
// kept nowhere but here; the machine's is read from the user defaults, or set there at the first
// look in its boot. Called with `clockMutex` held.
qint64 leadLocked() {
    if (fixedNow)
        return drivenBootLeadMs;
    const QString boot = bootIdLocked();
    if (boot == leadBoot)
        return bootLeadMs;
    KeyValueFile& defaults = UserDefaults::standard();
    const QString leadKey = QString::fromLatin1(Clock::kRunningLeadKey);
    const QString bootKey = QString::fromLatin1(Clock::kRunningBootKey);
    if (defaults.string(bootKey) == boot && defaults.contains(leadKey)) {
        bootLeadMs = defaults.integer(leadKey);
    } else {
        bootLeadMs = QDateTime::currentMSecsSinceEpoch() - systemBootMSecs();
        defaults.set(leadKey, bootLeadMs);
        defaults.set(bootKey, boot);
    }
    leadBoot = boot;
    return bootLeadMs;
}

// Fixes the now at the current time when none is. Called with `clockMutex` held.
void fixNow() {
    if (!fixedNow)
        fixedNow = QDateTime::currentDateTime();
}

} // namespace

QDateTime Clock::now() {
    return QDateTime::fromMSecsSinceEpoch(currentMSecs(), timeZone());
}

qint64 Clock::currentMSecs() {
    QMutexLocker lock(&clockMutex);
    return currentMSecsLocked();
}

qint64 Clock::bootMSecs() {
    QMutexLocker lock(&clockMutex);
    return bootMSecsLocked();
}

QString Clock::bootId() {
    QMutexLocker lock(&clockMutex);
    return bootIdLocked();
}

qint64 Clock::runningMSecs() {
    QMutexLocker lock(&clockMutex);
    return bootMSecsLocked() + leadLocked();
}

qint64 Clock::runningSecondsAt(qint64 wallSeconds) {
    QMutexLocker lock(&clockMutex);
    return (bootMSecsLocked() + leadLocked()) / 1000 - (currentMSecsLocked() / 1000 - wallSeconds);
}

qint64 Clock::bootStartedAtMSecs() {
    QMutexLocker lock(&clockMutex);
    return leadLocked();
}

QTimeZone Clock::timeZone() {
    QMutexLocker lock(&clockMutex);
    return fixedZone ? *fixedZone : QTimeZone::systemTimeZone();
}

void Clock::setNow(std::optional<QDateTime> fixed) {
    QMutexLocker lock(&clockMutex);
    if (!fixed) {
        setByHandMs = 0;
        drivenRestarts = 0;
        drivenBootStartMs = 0;
        drivenBootLeadMs = 0;
        leadBoot.clear();
    }
    fixedNow = std::move(fixed);
}

void Clock::setByHand(qint64 ms) {
    QMutexLocker lock(&clockMutex);
    fixNow();
    fixedNow = fixedNow->addMSecs(ms);
    setByHandMs += ms;
}

void Clock::suspend(qint64 ms) {
    QMutexLocker lock(&clockMutex);
    fixNow();
    fixedNow = fixedNow->addMSecs(ms);
}

void Clock::restartMachine() {
    QMutexLocker lock(&clockMutex);
    fixNow();
    ++drivenRestarts;
    drivenBootStartMs = fixedNow->toMSecsSinceEpoch() - setByHandMs;
    drivenBootLeadMs = fixedNow->toMSecsSinceEpoch();
    leadBoot.clear();
}

void Clock::setTimeZone(std::optional<QTimeZone> zone) {
    QMutexLocker lock(&clockMutex);
    fixedZone = std::move(zone);
}

void Clock::setTimersDriven(bool driven) {
    Timer::setDriven(driven);
}

bool Clock::timersDriven() {
    return Timer::isDriven();
}

void Clock::advance(double seconds) {
    const std::optional<QDateTime> start = [] {
        QMutexLocker lock(&clockMutex);
        return fixedNow;
    }();
    Timer::advance(std::llround(seconds * 1000.0), [&start](qint64 reached) {
        if (start) {
            setNow(start->addMSecs(reached));
        }
    });
}

std::optional<qint64> Clock::untilNextTimer() {
    return Timer::untilNextDue();
}
