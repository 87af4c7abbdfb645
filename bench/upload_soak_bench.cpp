// Duplicates of calls and notes under upload faults: the seeded soak of the customer page's
// uploads (tests/support/UploadSoak), 300 records per setting, counting the copies the fake
// server stored of each record. One line per setting, the goal beside the figure:
//   bench NAME: D duplicates per 300 records (goal G), longest wait W s, lost L (goal 0),
//   still queued Q (goal 0)
// A setting whose server writes a Date minutes off the clock it stamps with says so in its name,
// and so does one whose device's clock is set by hand or whose machine sleeps.

#include "platform/ui/Animator.h"
#include "support/UploadSoak.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

constexpr quint32 kSeed = 20240506;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules("zelvaro.*.info=false\nqt.*=false");
    // As in the tests: an animation on the wall clock would make a run unlike the next, and a
    // prompt still fading out when a run closes its window would outlive it.
    Animator::setInstant(true);
    int status = 0;
    for (const UploadSoak::Goal& goal : UploadSoak::kGoals) {
        QString name = QStringLiteral("upload_soak_%1_customers_%2pct_faults")
                           .arg(goal.customers)
                           .arg(qRound(goal.faultShare * 100));
        if (goal.dateOffsetMs != 0)
            name += QStringLiteral("_date_%1_min_off_the_stamps").arg(qAbs(goal.dateOffsetMs) / 60000);
        if (goal.deviceClockSetMs != 0)
            name += goal.deviceClockSetMs < 0 ? QStringLiteral("_device_clock_set_back")
                                              : QStringLiteral("_device_clock_set_on");
        if (goal.machineSleepMs != 0)
            name += QStringLiteral("_asleep_%1_min").arg(goal.machineSleepMs / 60000);
        UploadSoak soak({kSeed, UploadSoak::kGoalRecords, goal.customers, goal.faultShare, goal.dateOffsetMs,
                         goal.deviceClockSetMs, goal.machineSleepMs});
        const UploadSoak::Figures figures = soak.run();
        if (!figures.failure.isEmpty()) {
            std::printf("bench %s: failed, %s\n", qPrintable(name), qPrintable(figures.failure));
            status = 1;
            continue;
        }
        std::printf("bench %s: %d duplicates per %d records (goal %d), longest wait %lld s, lost %d (goal 0), "
                    "still queued %d (goal 0)\n",
                    qPrintable(name), figures.duplicates, figures.records,
                    UploadSoak::duplicatesAllowed(goal, figures.records),
                    static_cast<long long>(figures.longestWaitSeconds), figures.lost, figures.stillQueued);
        for (const QString& problem : figures.problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        std::fflush(stdout);
    }
    return status;
}
