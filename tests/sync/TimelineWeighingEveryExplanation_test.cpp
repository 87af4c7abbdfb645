#include "data/sync/TimelineWeighing.h"
#include "sync/EveryStampExplanation.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

// Small seeded look-ups, each held against every explanation of its copies found the slow way:
// while no copy placed the stamps, every whole second of the bound as one offset and every history
// of one step of the stamps alone; once one did, the stamps where placed and every history of a
// step before it. The look-up never settles a record, names a copy or disproves an upload where
// one explanation the copies admit disagrees.

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Outcome = UploadLedgerSend::Outcome;

constexpr qint64 kSales = 1001;
constexpr qint64 kOtherSales = 1002;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kTime = 1433124000;
constexpr qint64 kLate = ServerCopyFinder::kLate;
constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;

struct LookUp {
    CustomerDetailEntity customer;
    QList<Entry> ledger;
    ServerCopyFinder::Clock clock;
    qint64 readAt = 0;
    qint64 coveredSince = 0;
};

// Calls, SMS and notes of one text, sent once or twice, confirmed, refused, or unanswered (acted
// on at once, late, or never); the Date minutes or two hours off the device, the stamps anywhere
// within the bound off the Date, stepping alone once in some worlds; a note confirmed with its id,
// or a lone confirmed call, placing them in some; the ledger complete only from a time after
// records whose copies lie near in some; a copy of another device's now and then.
LookUp lookUpOf(quint32 seed) {
    QRandomGenerator random(seed);
    const auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
    const auto between = [&random](qint64 from, qint64 to) { return from + qint64(random.bounded(quint32(to - from + 1))); };
    LookUp made;
    made.customer.cid = kCustomer;
    const qint64 dateOff = chance(20) ? 7200 : between(-300, 300);
    const qint64 stampsOff = between(-kBound, kBound);
    const bool steps = chance(40);
    const qint64 stepAt = kTime + between(0, 2400);
    const qint64 steppedOff = between(-kBound, kBound);
    const auto stampsAt = [&](qint64 time) { return dateOff + (steps && time >= stepAt ? steppedOff : stampsOff); };
    qint64 nextCopy = 500;
    const auto leaveCopy = [&](int kind, qint64 at, qint64 sales) {
        const qint64 id = nextCopy;
        if (kind < 2) {
            ContactDetailEntity contact;
            contact.ID = nextCopy++;
            contact.time = at;
            contact.type = kind + 1;
            contact.srcSalesID = sales;
            made.customer.contactdetails.append(contact);
        } else {
            TraceDetailEntity note;
            note.ID = nextCopy++;
            note.time = at;
            note.salesID = sales;
            note.content = QStringLiteral("试驾");
            made.customer.clienttracedetails.append(note);
        }
        return id;
    };
    const int kinds = chance(50) ? 1 : 3;
    qint64 nextSend = 1;
    qint64 latest = kTime;
    const int records = int(between(2, 4));
    for (int record = 0; record < records; ++record) {
        Entry entry;
        entry.id = record + 1;
        entry.cid = kCustomer;
        const int kind = int(random.bounded(kinds));
        entry.kind = kind < 2 ? Entry::Kind::Contact : Entry::Kind::Note;
        entry.contactType = kind < 2 ? kind + 1 : 0;
        entry.content = kind < 2 ? QString() : QStringLiteral("试驾");
        entry.time = kTime + between(0, 2400);
        entry.waiting = true;
        qint64 sentAt = entry.time;
        for (int each = int(between(1, 2)); each > 0; --each) {
            Send send;
            send.id = nextSend++;
            send.sentAt = sentAt;
            send.offsetLowMs = dateOff * 1000 - 500;
            send.offsetHighMs = dateOff * 1000 + 500;
            const int fate = int(random.bounded(20));
            send.outcome = fate < 6 ? Outcome::Confirmed : fate < 8 ? Outcome::NotStored : Outcome::Unanswered;
            std::optional<qint64> acting;
            if (send.outcome == Outcome::Confirmed) {
                acting = between(0, 2);
                send.answeredAt = sentAt + *acting + 1;
            } else if (send.outcome == Outcome::Unanswered && fate < 17) {
                acting = fate < 13 ? between(0, 2) : between(3, kLate - 5);
            }
            if (acting) {
                const qint64 copy = leaveCopy(kind, std::min(entry.time, sentAt) + stampsAt(sentAt + *acting) + *acting, kSales);
                // A note confirmed with the id of its copy places the stamps.
                if (kind == 2 && send.outcome == Outcome::Confirmed && chance(50))
                    entry.serverId = copy;
            }
            entry.sends.append(send);
            latest = std::max(latest, sentAt);
            sentAt += between(60, 900);
        }
        made.ledger.append(entry);
    }
    if (chance(30)) {
        // Records made before the ledger was complete, their copies near its start.
        made.coveredSince = kTime + between(-600, 600);
        for (int before = int(between(1, 2)); before > 0; --before) {
            const qint64 time = made.coveredSince - between(0, 900);
            leaveCopy(int(random.bounded(kinds)), time + stampsAt(time) + between(0, 2), kSales);
        }
    }
    if (chance(10))
        leaveCopy(int(random.bounded(kinds)), kTime + dateOff + between(-kBound, 2400 + kBound), chance(50) ? kSales : kOtherSales);
    made.readAt = chance(80) ? latest + kLate + 10 : latest + between(1, kLate);
    made.clock.dates.append({dateOff * 1000 - 500, dateOff * 1000 + 500, (kTime - 3600) * 1000, made.readAt * 1000});
    return made;
}

// The look-up as a failure shows it: each upload and copy, in seconds from kTime.
std::string described(const LookUp& lookUp) {
    QStringList lines;
    for (const Entry& entry : lookUp.ledger) {
        QStringList sends;
        for (const Send& send : entry.sends)
            sends.append(QStringLiteral("#%1 at %2 %3%4")
                             .arg(send.id)
                             .arg(send.sentAt - kTime)
                             .arg(int(send.outcome))
                             .arg(send.answeredAt ? QStringLiteral(" answered %1").arg(*send.answeredAt - kTime) : QString()));
        lines.append(QStringLiteral("entry %1 (%2 %3) at %4: %5")
                         .arg(entry.id)
                         .arg(int(entry.kind))
                         .arg(entry.contactType)
                         .arg(entry.time - kTime)
                         .arg(sends.join(QStringLiteral(", "))));
    }
    for (const ContactDetailEntity& contact : lookUp.customer.contactdetails)
        lines.append(QStringLiteral("copy %1 (contact %2) at %3").arg(contact.ID).arg(contact.type.value_or(0)).arg(contact.time - kTime));
    for (const TraceDetailEntity& note : lookUp.customer.clienttracedetails)
        lines.append(QStringLiteral("copy %1 (note) at %2").arg(note.ID).arg(note.time - kTime));
    lines.append(QStringLiteral("Date %1 ms, read at %2, complete from %3")
                     .arg(lookUp.clock.dates.first().lowMs + 500)
                     .arg(lookUp.readAt - kTime)
                     .arg(lookUp.coveredSince ? lookUp.coveredSince - kTime : 0));
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Two thousand look-ups a run, in eight shards of seeds that the test runner spreads over the
// machine's cores.
constexpr quint32 kShards = 8;
constexpr quint32 kSeedsPerShard = 250;

class TimelineWeighingShard : public testing::TestWithParam<quint32> {};

TEST_P(TimelineWeighingShard, NeverSettlesPastAnExplanationThatEverySecondAndEveryStepAdmit) {
    const quint32 firstSeed = 1 + GetParam() * kSeedsPerShard;
    int weighed = 0;
    int placed = 0;
    int withHistories = 0;
    int placedWithHistories = 0;
    int settled = 0;
    qint64 historiesWeighed = 0;
    QList<quint32> failing;
    for (quint32 seed = firstSeed; seed < firstSeed + kSeedsPerShard; ++seed) {
        const LookUp lookUp = lookUpOf(seed);
        const TimelineWeighing::Result result = TimelineWeighing::weigh(
            lookUp.customer, kSales, lookUp.ledger, lookUp.clock, lookUp.readAt, lookUp.coveredSince);
        ++weighed;
        const bool placing = !result.stamps.isEmpty();
        placed += placing ? 1 : 0;
        const EveryStampExplanation::Check check =
            EveryStampExplanation::check(lookUp.customer, kSales, lookUp.ledger, lookUp.ledger, lookUp.clock,
                                         lookUp.readAt, lookUp.coveredSince, result);
        if (!check.settledPast.isEmpty()) {
            if (failing.size() < 3)
                ADD_FAILURE() << "seed " << seed << ": " << check.settledPast.toStdString() << "\n" << described(lookUp);
            failing.append(seed);
            continue;
        }
        historiesWeighed += check.historiesTried;
        withHistories += check.historiesAdmitted > 0 ? 1 : 0;
        placedWithHistories += placing && check.historiesAdmitted > 0 ? 1 : 0;
        settled += int(std::count_if(result.weighing.verdicts.cbegin(), result.weighing.verdicts.cend(),
                                     [](const ServerCopyFinder::Verdict& verdict) {
                                         return verdict.kind != ServerCopyFinder::Verdict::Kind::Unsure;
                                     }));
    }
    EXPECT_TRUE(failing.isEmpty()) << failing.size() << " look-ups settle past an explanation";
    EXPECT_GT(placed, weighed / 10) << "copies place the stamps in some";
    EXPECT_LT(placed, weighed / 2) << "no copy places the stamps in most";
    EXPECT_GT(withHistories, weighed / 4) << "histories of a step explain the copies of many";
    EXPECT_GT(placedWithHistories, placed / 10) << "histories of a step before the copy that placed the stamps";
    EXPECT_GT(settled, weighed / 2) << "the look-ups settle records";
    RecordProperty("recordsSettled", settled);
    RecordProperty("historiesWeighed", QString::number(historiesWeighed).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TimelineWeighingShard, testing::Range<quint32>(0, kShards));

// A note sent once unanswered and again confirmed with the id of its copy: that copy is the one
// the confirmed upload left, so the histories of a step that move it out of that upload's span
// are ruled out, and a call lost before the step is settled as one offset for all would settle
// it. Without the id, those histories stand and leave the call open.
TEST(TimelineWeighing, ANoteConfirmedWithItsIdAfterAnUnansweredUploadRulesOutHistoriesThatMoveItsCopy) {
    const LookUp lookUp = lookUpOf(1074);
    ASSERT_TRUE(lookUp.ledger.at(2).serverId) << described(lookUp);
    ASSERT_EQ(lookUp.ledger.at(2).sends.size(), 2) << described(lookUp);
    ASSERT_EQ(lookUp.ledger.at(2).sends.first().outcome, Outcome::Unanswered) << described(lookUp);
    LookUp withoutId = lookUp;
    withoutId.ledger[2].serverId.reset();
    const struct {
        const char* name;
        const LookUp& lookUp;
        ServerCopyFinder::Verdict::Kind call;
    } cases[] = {
        {"the id names the confirmed upload's copy", lookUp, ServerCopyFinder::Verdict::Kind::Stored},
        {"no id", withoutId, ServerCopyFinder::Verdict::Kind::Unsure},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const TimelineWeighing::Result result =
            TimelineWeighing::weigh(each.lookUp.customer, kSales, each.lookUp.ledger, each.lookUp.clock,
                                    each.lookUp.readAt, each.lookUp.coveredSince);
        EXPECT_TRUE(result.stamps.isEmpty()) << "no copy places the stamps";
        EXPECT_EQ(result.weighing.verdicts.value(1).kind, each.call);
        EXPECT_EQ(EveryStampExplanation::check(each.lookUp.customer, kSales, each.lookUp.ledger, each.lookUp.ledger,
                                               each.lookUp.clock, each.lookUp.readAt, each.lookUp.coveredSince, result)
                      .settledPast,
                  QString());
    }
}

// Look-ups whose ledger is complete only from a time near their copies, under a history whose two
// sides lie far apart: the latest time a record made before may have left a copy moves with the
// side furthest ahead, and passes the start of a span on the other side there, more than 1,500 s
// off the Date in some. Each once settled a record, disproved an upload or named a copy where such
// a history (or, where a copy placed the stamps, one of a step before it) leaves it open; each as
// the seed draws it, and `entry` left open where given.
TEST(TimelineWeighing, WhereTheIncompleteLedgersBoundPassesASpansStartFarAheadNothingIsSettledPastIt) {
    const struct {
        const char* name;
        quint32 seed;
        qint64 entry;
    } kept[] = {
        {"1,618 s behind before the step, 1,717 s ahead after it: a note named", 184, 2},
        {"1,644 s ahead before the step, 1,800 s behind after it: a note stored", 3587, 3},
        {"313 s behind before the step, 1,505 s ahead after it: a call stored", 12813, 0},
        {"1,800 s behind before the step, 15 s ahead after it: an upload disproven", 2827, 0},
        {"1,800 s behind before the step, 13 s ahead after it: an upload disproven", 16170, 0},
        {"placed, 1,169 s ahead before the step: an upload disproven", 2852, 0},
        {"placed, 1,798 s ahead before the step: a note named", 6669, 0},
        {"placed, 1,512 s ahead before the step: an upload disproven", 14213, 0},
        {"placed, 1,647 s ahead before the step: a record settled", 16127, 0},
    };
    for (const auto& each : kept) {
        SCOPED_TRACE(each.name);
        const LookUp lookUp = lookUpOf(each.seed);
        ASSERT_NE(lookUp.coveredSince, 0) << described(lookUp);
        const TimelineWeighing::Result result = TimelineWeighing::weigh(
            lookUp.customer, kSales, lookUp.ledger, lookUp.clock, lookUp.readAt, lookUp.coveredSince);
        if (each.entry != 0) {
            const ServerCopyFinder::Verdict verdict = result.weighing.verdicts.value(each.entry);
            EXPECT_EQ(verdict.kind, ServerCopyFinder::Verdict::Kind::Unsure) << described(lookUp);
            EXPECT_FALSE(verdict.copy) << described(lookUp);
        }
        EXPECT_EQ(EveryStampExplanation::check(lookUp.customer, kSales, lookUp.ledger, lookUp.ledger, lookUp.clock,
                                               lookUp.readAt, lookUp.coveredSince, result)
                      .settledPast,
                  QString())
            << described(lookUp);
    }
}

} // namespace
