// One look-up's weighing of a customer's calls whose answers were lost, with nothing yet placing
// the clock the server stamps with: every offset of the stamps off the Date that matters is
// weighed. Beside it, the reference: the same customer and ledger weighed once, the stamps placed
// by an earlier copy. The ratio is what the offsets cost over one weighing.
//
//   timeline_weighing_1000_uploads_one_span: 1,000 calls made in the same second, each sent once
//     and acted on, the server taking one of 250 delays; their spans are one.
//   timeline_weighing_2000_uploads_400_delays: 2,000 calls in five bursts three hours apart, each
//     burst's copies at 400 distinct delays.

#include "data/sync/TimelineWeighing.h"
#include "support/BenchFigure.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kSales = 1001;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kStart = 1000000;
constexpr qint64 kDateOffset = 90;
constexpr qint64 kBurstsApart = 3 * 3600;

struct Sample {
    CustomerDetailEntity customer;
    QList<UploadLedgerEntry> ledger;
    qint64 readAt = 0;
};

// `calls` in `bursts`, each call acted on after one of `delays` seconds, `delayStep` apart.
Sample sampleOf(int calls, int bursts, int delays, int delayStep) {
    Sample sample;
    sample.customer.cid = kCustomer;
    for (int call = 0; call < calls; ++call) {
        const qint64 madeAt = kStart + (call % bursts) * kBurstsApart;
        UploadLedgerSend send;
        send.id = call + 1;
        send.sentAt = madeAt;
        send.outcome = UploadLedgerSend::Outcome::Unanswered;
        send.offsetLowMs = kDateOffset * 1000 - 500;
        send.offsetHighMs = kDateOffset * 1000 + 500;
        UploadLedgerEntry entry;
        entry.id = call + 1;
        entry.cid = kCustomer;
        entry.contactType = 1;
        entry.time = madeAt;
        entry.sends.append(send);
        entry.waiting = true;
        sample.ledger.append(entry);
        ContactDetailEntity copy;
        copy.ID = 100000 + call;
        copy.time = madeAt + kDateOffset + (call / bursts % delays) * delayStep;
        copy.type = 1;
        copy.srcSalesID = kSales;
        sample.customer.contactdetails.append(copy);
        sample.readAt = std::max(sample.readAt, madeAt + ServerCopyFinder::kLate + 10);
    }
    return sample;
}

BenchFigure figureOf(const char* name, const Sample& sample) {
    // Placed by an earlier copy, whose upload had no Date about it: the stamps are the clock.
    ServerCopyFinder::Clock placed;
    placed.stamps.append({kDateOffset * 1000 - 500, kDateOffset * 1000 + 500, (kStart - 60) * 1000, (kStart - 59) * 1000});
    return {name,
            [sample] {
                const TimelineWeighing::Result result =
                    TimelineWeighing::weigh(sample.customer, kSales, sample.ledger, {}, sample.readAt, 0);
                benchmark::DoNotOptimize(result.weighing.verdicts.size());
            },
            [sample, placed] {
                const TimelineWeighing::Result result =
                    TimelineWeighing::weigh(sample.customer, kSales, sample.ledger, placed, sample.readAt, 0);
                benchmark::DoNotOptimize(result.weighing.verdicts.size());
            },
            20.0};
}

} // namespace

int main(int argc, char** argv) {
    return runBenchFigures(argc, argv,
                           {figureOf("timeline_weighing_1000_uploads_one_span", sampleOf(1000, 1, 250, 2)),
                            figureOf("timeline_weighing_2000_uploads_400_delays", sampleOf(2000, 5, 400, 1))});
}
