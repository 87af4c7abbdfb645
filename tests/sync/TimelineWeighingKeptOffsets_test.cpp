#include "data/sync/TimelineWeighing.h"

#include "sync/EveryStampExplanation.h"
#include "sync/EveryStampOffset.h"

#include <gtest/gtest.h>

// With nothing placing the stamps, the weighing tries only the offsets of them off the Date
// where a copy comes into or goes out of a span. What it keeps, and what it settles, must be
// what weighing every whole second of the bound on its own gives.

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Outcome = UploadLedgerSend::Outcome;

constexpr qint64 kSales = 1001;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kTime = 1433124000;
constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;
// Long after every upload below could still be acted on.
constexpr qint64 kReadAt = kTime + 3 * 3600;

// A call made at `time` and sent then, knowing the Date to match the device's clock, its answer
// lost; found on `found` when a look-up named its copy.
Entry call(qint64 id, qint64 time, std::optional<qint64> found = std::nullopt) {
    Send send;
    send.id = id * 10;
    send.sentAt = time;
    send.offsetLowMs = -500;
    send.offsetHighMs = 500;
    Entry entry;
    entry.id = id;
    entry.cid = kCustomer;
    entry.contactType = 1;
    entry.time = time;
    entry.sends = {send};
    entry.found = found.has_value();
    entry.serverId = found;
    entry.waiting = !found;
    return entry;
}

// The server's calls of the salesperson, by id and time.
CustomerDetailEntity timeline(const QList<std::pair<qint64, qint64>>& copies) {
    CustomerDetailEntity customer;
    for (const auto& [id, time] : copies) {
        ContactDetailEntity contact;
        contact.ID = id;
        contact.time = time;
        contact.type = 1;
        contact.srcSalesID = kSales;
        customer.contactdetails.append(contact);
    }
    return customer;
}

TEST(TimelineWeighing, KeepsTheOffsetsThatWeighingEverySecondKeeps) {
    const struct {
        const char* name;
        QList<std::pair<qint64, qint64>> copies;
        QList<Entry> ledger;
        // How many whole seconds every offset keeps, at least and at most.
        qsizetype fewest;
        qsizetype most;
    } cases[] = {
        {"a call and its copy 100 s after", {{71, kTime + 100}}, {call(1, kTime)}, 500, 620},
        {"two calls 10 min apart, one copy between", {{71, kTime + 300}}, {call(1, kTime), call(2, kTime + 600)}, 1000,
         1300},
        {"three calls, two copies", {{71, kTime + 300}, {72, kTime + 900}},
         {call(1, kTime - 600), call(2, kTime), call(3, kTime + 600)}, 600, 1900},
        {"a found call named on its copy, an unanswered one after",
         {{71, kTime + 40}, {72, kTime + 700}},
         {call(1, kTime, 71), call(2, kTime + 600)},
         500,
         1300},
        {"two copies of one call: none explains them, so none is ruled out",
         {{71, kTime + 10}, {72, kTime + 20}},
         {call(1, kTime)},
         2 * kBound + 1,
         2 * kBound + 1},
        {"a copy no upload can have left", {{71, kTime + 2500}}, {call(1, kTime)}, 2 * kBound + 1, 2 * kBound + 1},
    };
    for (const auto& world : cases) {
        SCOPED_TRACE(world.name);
        const CustomerDetailEntity customer = timeline(world.copies);
        const ServerCopyFinder::Clock clock{{{-500, 500, (kTime - 60) * 1000, (kTime - 59) * 1000}}, {}};
        const TimelineWeighing::Result weighed = TimelineWeighing::weigh(customer, kSales, world.ledger, clock, kReadAt, 0);
        ASSERT_TRUE(weighed.stamps.isEmpty()) << "nothing places the stamps";
        const QList<qint64> kept = EveryStampOffset::secondsOf(weighed.keptOffsets);
        EXPECT_EQ(kept, EveryStampOffset::possible(customer, kSales, world.ledger, clock, kReadAt));
        EXPECT_GE(kept.size(), world.fewest);
        EXPECT_LE(kept.size(), world.most);
        EXPECT_EQ(EveryStampOffset::disagreement(customer, kSales, world.ledger, clock, kReadAt, weighed), QString());
    }
}

// The ledger complete from kTime: a call made 100 s before it was stored, the stamps 25 min ahead
// of the Date; a call of the ledger made 1,500 s after it never reached the server. Its copy lies
// in the second call's span with the stamps 98 s to 702 s behind the Date; from 198 s ahead on it
// lies where a record made before the ledger was complete may have left it, and the second call
// left nothing. Between the two no offset explains it. Both ranges stay possible, so the second
// call is sent again.
TEST(TimelineWeighing, ACopyPassingWhereTheLedgerIsIncompleteWithinOneSpanKeepsEveryOffsetBeyond) {
    const qint64 truth = 1500;
    const CustomerDetailEntity customer = timeline({{71, kTime - 100 + truth}});
    const QList<Entry> ledger{call(2, kTime + 1500)};
    const ServerCopyFinder::Clock clock{{{-500, 500, (kTime - 60) * 1000, (kTime - 59) * 1000}}, {}};
    const TimelineWeighing::Result weighed = TimelineWeighing::weigh(customer, kSales, ledger, clock, kReadAt, kTime);
    ASSERT_TRUE(weighed.stamps.isEmpty()) << "nothing places the stamps";
    const QList<qint64> kept = EveryStampOffset::secondsOf(weighed.keptOffsets);
    EXPECT_TRUE(kept.contains(-400)) << "the copy in the second call's span";
    EXPECT_TRUE(kept.contains(truth)) << "the copy where a record before the ledger may have left it";
    EXPECT_FALSE(kept.contains(0)) << "the copy in no span, after the ledger was complete";
    EXPECT_EQ(weighed.weighing.verdicts.value(2).kind, ServerCopyFinder::Verdict::Kind::Unsure);
    EXPECT_EQ(EveryStampExplanation::check(customer, kSales, ledger, ledger, clock, kReadAt, kTime, weighed).settledPast,
              QString());
}

} // namespace
