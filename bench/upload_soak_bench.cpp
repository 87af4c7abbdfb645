// Duplicates of calls and notes under upload faults: the seeded soak of the customer page's
// uploads (tests/support/UploadSoak), 300 records per setting, counting the copies the fake
// server stored of each record. One line per setting, the goal beside the figure:
//   bench NAME: D duplicates per 300 records (goal G), longest wait W s, lost L, still queued Q

#include "platform/ui/Animator.h"
#include "support/UploadSoak.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

constexpr int kRecords = 300;
constexpr quint32 kSeed = 20240506;

struct Setting {
    const char* name;
    int customers;
    double faultShare;
    int goal; // duplicates per kRecords, at most
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules("zelvaro.*.info=false\nqt.*=false");
    // As in the tests: an animation on the wall clock would make a run unlike the next, and a
    // prompt still fading out when a run closes its window would outlive it.
    Animator::setInstant(true);
    const Setting settings[] = {
        {"upload_soak_12_customers_10pct_faults", 12, 0.1, 1},
        {"upload_soak_3_customers_10pct_faults", 3, 0.1, 5},
        {"upload_soak_3_customers_50pct_faults", 3, 0.5, 40},
    };
    int status = 0;
    for (const Setting& setting : settings) {
        UploadSoak soak({kSeed, kRecords, setting.customers, setting.faultShare});
        const UploadSoak::Figures figures = soak.run();
        if (!figures.failure.isEmpty()) {
            std::printf("bench %s: failed, %s\n", setting.name, qPrintable(figures.failure));
            status = 1;
            continue;
        }
        std::printf("bench %s: %d duplicates per %d records (goal %d), longest wait %lld s, lost %d, still queued %d\n",
                    setting.name, figures.duplicates, figures.records, setting.goal,
                    static_cast<long long>(figures.longestWaitSeconds), figures.lost, figures.stillQueued);
        for (const QString& problem : figures.problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        std::fflush(stdout);
    }
    return status;
}
