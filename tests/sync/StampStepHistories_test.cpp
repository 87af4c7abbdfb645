#include "data/sync/TimelineWeighing.h"
#include "sync/ContactsTimeline.h"
#include "sync/EveryStampOffset.h"

#include <gtest/gtest.h>

// Before any copy placed the stamps, the clock that stamps may step alone between two uploads (a
// proxy writes the Date): one offset true for none of them can explain every copy and settle a
// record on a copy it never made. Each world is weighed through the look-up, and held against
// what every single offset agreed on.

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Outcome = UploadLedgerSend::Outcome;
using Kind = ServerCopyFinder::Verdict::Kind;

constexpr qint64 kSales = 1001;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kTime = 1433124000;
constexpr qint64 kReadAt = kTime + 4 * 3600;
constexpr qint64 kSecondMs = 1000;
constexpr int kCall = 1;
constexpr int kSms = 2;
const QString kWords = QStringLiteral("周六到店试驾");

// An upload sent at `sentAt`, the Date known within half a second to be the device's clock.
Send sent(qint64 id, qint64 sentAt, Outcome outcome) {
    Send send;
    send.id = id;
    send.sentAt = sentAt;
    send.outcome = outcome;
    if (outcome == Outcome::Confirmed)
        send.answeredAt = sentAt + 1;
    send.offsetLowMs = -500;
    send.offsetHighMs = 500;
    return send;
}

// A contact of `type` made at `time`, with its uploads.
Entry contact(qint64 id, int type, qint64 time, QList<Send> sends) {
    Entry entry;
    entry.id = id;
    entry.cid = kCustomer;
    entry.contactType = type;
    entry.time = time;
    entry.sends = std::move(sends);
    entry.waiting = std::none_of(entry.sends.cbegin(), entry.sends.cend(),
                                 [](const Send& send) { return send.outcome == Outcome::Confirmed; });
    return entry;
}

// A note of kWords made at `time`, with its uploads, confirmed with the id of its copy.
Entry note(qint64 id, qint64 time, QList<Send> sends, qint64 serverId) {
    Entry entry;
    entry.id = id;
    entry.kind = Entry::Kind::Note;
    entry.cid = kCustomer;
    entry.content = kWords;
    entry.time = time;
    entry.serverId = serverId;
    entry.sends = std::move(sends);
    return entry;
}

// An edit, made at `time`, of the server's note `of`: its level changed, its words kept.
Entry edit(qint64 id, qint64 of, qint64 time, QList<Send> sends) {
    Entry entry = note(id, time, std::move(sends), of);
    entry.editOf = of;
    return entry;
}

struct World {
    const char* name;
    QList<Entry> ledger;
    QList<std::tuple<qint64, int, qint64>> copies; // id, type, time as stamped
    QList<std::pair<qint64, Kind>> expected;       // by entry id
    QList<std::pair<qint64, Kind>> everyOffset;    // what one offset for all would settle
    QList<std::pair<qint64, qint64>> notes = {};   // id, time as stamped, of kWords
};

CustomerDetailEntity timeline(const World& world) {
    CustomerDetailEntity customer = contactsTimeline(world.copies, kSales);
    customer.cid = kCustomer;
    for (const auto& [id, time] : world.notes) {
        TraceDetailEntity copy;
        copy.ID = id;
        copy.salesID = kSales;
        copy.content = kWords;
        copy.time = time;
        customer.clienttracedetails.append(copy);
    }
    return customer;
}

TEST(StampStepHistories, ARecordIsSettledOnlyWhereEveryHistoryOfAStepOfTheStampsAgrees) {
    const World worlds[] = {
        // The first SMS acted on at once, its answer lost; the stamps step 641 s on; its second
        // upload acted on, its answer lost too; the second SMS never reaches the server. Under any
        // one offset the first SMS's spans cannot hold both its copies, so one would be the second's.
        {"two SMS, the first acted on on both sides of a step on",
         {contact(1, kSms, kTime, {sent(11, kTime, Outcome::Unanswered), sent(12, kTime + 300, Outcome::Unanswered)}),
          contact(2, kSms, kTime + 600, {sent(21, kTime + 600, Outcome::Unanswered)})},
         {{71, kSms, kTime + 1}, {72, kSms, kTime + 641 + 1}},
         {{2, Kind::Unsure}},
         {{2, Kind::Stored}}},
        // The same with calls and a step back, the call never reaching the server made before.
        {"calls, the first acted on on both sides of a step back",
         {contact(1, kCall, kTime, {sent(11, kTime, Outcome::Unanswered), sent(12, kTime + 300, Outcome::Unanswered)}),
          contact(2, kCall, kTime - 700, {sent(21, kTime - 700, Outcome::Unanswered)})},
         {{71, kCall, kTime + 1}, {72, kCall, kTime - 641 + 1}},
         {{2, Kind::Unsure}},
         {{2, Kind::Stored}}},
        // The same, beside a note confirmed with the id of its copy before the step and edited
        // since: the edit stamped its copy anew, so where that copy lies tells nothing of the
        // stamps when the note went, and no history is ruled out by it.
        {"two SMS as above, beside a note whose copy an edit stamped anew",
         {contact(1, kSms, kTime, {sent(11, kTime, Outcome::Unanswered), sent(12, kTime + 300, Outcome::Unanswered)}),
          contact(2, kSms, kTime + 600, {sent(21, kTime + 600, Outcome::Unanswered)}),
          note(3, kTime - 100, {sent(31, kTime - 100, Outcome::Confirmed)}, 80),
          edit(4, 80, kTime + 2500, {sent(41, kTime + 2500, Outcome::Confirmed)})},
         {{71, kSms, kTime + 1}, {72, kSms, kTime + 641 + 1}},
         {{2, Kind::Unsure}},
         {{2, Kind::Stored}},
         {{80, kTime + 2500}}},
        // Two hours apart, no history within the bound puts one call's copy where the other's
        // upload could have left it: both stay settled.
        {"calls hours apart",
         {contact(1, kCall, kTime, {sent(11, kTime, Outcome::Unanswered)}),
          contact(2, kCall, kTime + 7200, {sent(21, kTime + 7200, Outcome::Unanswered)})},
         {{71, kCall, kTime + 1}},
         {{1, Kind::Stored}, {2, Kind::NotStored}},
         {{1, Kind::Stored}, {2, Kind::NotStored}}},
        // Confirmed calls on both sides of every step pin the stamps on each side: no history
        // moves the lost call's span onto the other's copy.
        {"confirmed calls around, an honest server",
         {contact(1, kCall, kTime, {sent(11, kTime, Outcome::Confirmed)}),
          contact(2, kCall, kTime + 300, {sent(21, kTime + 300, Outcome::Unanswered)}),
          contact(3, kCall, kTime + 1500, {sent(31, kTime + 1500, Outcome::Unanswered)}),
          contact(4, kCall, kTime + 2400, {sent(41, kTime + 2400, Outcome::Confirmed)}),
          contact(5, kCall, kTime + 3000, {sent(51, kTime + 3000, Outcome::Confirmed)})},
         {{71, kCall, kTime + 1}, {72, kCall, kTime + 301}, {74, kCall, kTime + 2401}, {75, kCall, kTime + 3001}},
         {{2, Kind::Stored}, {3, Kind::NotStored}},
         {{2, Kind::Stored}, {3, Kind::NotStored}}},
    };
    const ServerCopyFinder::Clock clock{{{-500, 500, (kTime - 3600) * kSecondMs, kReadAt * kSecondMs}}, {}};
    for (const World& world : worlds) {
        SCOPED_TRACE(world.name);
        const CustomerDetailEntity customer = timeline(world);
        const TimelineWeighing::Result result = TimelineWeighing::weigh(customer, kSales, world.ledger, clock, kReadAt, 0);
        ASSERT_TRUE(result.stamps.isEmpty()) << "no copy places the stamps";
        for (const auto& [entry, kind] : world.everyOffset)
            EXPECT_EQ(result.agreedAtEveryOffset.verdicts.value(entry).kind, kind) << "entry " << entry;
        for (const auto& [entry, kind] : world.expected) {
            EXPECT_EQ(result.weighing.verdicts.value(entry).kind, kind) << "entry " << entry;
            if (kind == Kind::Unsure) {
                EXPECT_FALSE(result.weighing.verdicts.value(entry).copy) << "entry " << entry;
            }
        }
        EXPECT_EQ(EveryStampOffset::disagreement(customer, kSales, world.ledger, clock, kReadAt, result), QString());
    }
}

} // namespace
