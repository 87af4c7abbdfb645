#include "data/sync/ServerCopyFinder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Copy = ServerCopyFinder::Copy;
using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Outcome = UploadLedgerSend::Outcome;
using Kind = ServerCopyFinder::Verdict::Kind;

constexpr qint64 kSales = 1001;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kTime = 1433124000;
constexpr qint64 kMinute = 60;
constexpr qint64 kSkew = ServerCopyFinder::kClockSkew;
constexpr qint64 kLate = ServerCopyFinder::kLate;
// Long after every upload below could still be acted on.
constexpr qint64 kReadAt = kTime + 3 * 3600;

// An upload that went out the moment its record was made, knowing the server's clock to be
// `offset` seconds off within half a second, or knowing nothing of it.
Send upload(qint64 id, qint64 sentAt, Outcome outcome, std::optional<qint64> offset = 0) {
    Send send;
    send.id = id;
    send.sentAt = sentAt;
    send.outcome = outcome;
    if (outcome == Outcome::Confirmed)
        send.answeredAt = sentAt;
    if (offset) {
        send.offsetLowMs = *offset * 1000 - 500;
        send.offsetHighMs = *offset * 1000 + 500;
    }
    return send;
}

// A call of the ledger made at `time`, with its uploads.
Entry call(qint64 id, qint64 time, QList<Send> sends) {
    Entry entry;
    entry.id = id;
    entry.cid = kCustomer;
    entry.contactType = 1;
    entry.time = time;
    entry.sends = std::move(sends);
    entry.waiting = true;
    return entry;
}

// A call sent once when it was made: confirmed, or without an answer.
Entry confirmed(qint64 id, qint64 time, std::optional<qint64> offset = 0) {
    return call(id, time, {upload(id * 10, time, Outcome::Confirmed, offset)});
}
Entry unanswered(qint64 id, qint64 time, std::optional<qint64> offset = 0) {
    return call(id, time, {upload(id * 10, time, Outcome::Unanswered, offset)});
}

ServerCopyFinder::Verdict judged(const QList<Copy>& copies, const QList<Entry>& entries, qint64 id) {
    const Entry record = *std::find_if(entries.cbegin(), entries.cend(), [id](const Entry& e) { return e.id == id; });
    return ServerCopyFinder::judge(copies, entries, record, kReadAt);
}

// A record is taken as stored only when every way the copies can have come from the uploads
// gives it one; taken as not stored only when none does; else it is sent again.
TEST(ServerCopyFinder, ARecordIsTakenAsStoredOnlyWhenEveryExplanationOfTheCopiesGivesItOne) {
    const struct {
        const char* name;
        QList<Entry> entries; // the record asked about is id 1
        QList<Copy> copies;
        Kind kind;
        std::optional<qint64> copy;
    } cases[] = {
        {"its copy, clocks equal", {unanswered(1, kTime)}, {{71, kTime}}, Kind::Stored, 71},
        {"its copy acted on 9 min late", {unanswered(1, kTime)}, {{71, kTime + 9 * kMinute}}, Kind::Stored, 71},
        {"its copy, no estimate, server 10 min behind",
         {unanswered(1, kTime, std::nullopt)},
         {{71, kTime - kSkew}},
         Kind::Stored,
         71},
        {"no copy", {unanswered(1, kTime)}, {}, Kind::NotStored, std::nullopt},
        {"a copy where it lies only under the bound", {unanswered(1, kTime)}, {{71, kTime - 60}}, Kind::Stored, 71},
        // Only another device can have left it: nothing is certain.
        {"a copy no upload of the ledger can have left",
         {unanswered(1, kTime)},
         {{79, kTime - 15 * kMinute}, {71, kTime}},
         Kind::Unsure,
         std::nullopt},
        // Two uploads of the kind unanswered seconds apart, one copy: whose it is cannot be told,
        // and neither is taken for stored.
        {"the older of two unanswered, 5 s apart, one copy",
         {unanswered(1, kTime), unanswered(2, kTime + 5)},
         {{71, kTime + 5}},
         Kind::Unsure,
         std::nullopt},
        {"the older of two unanswered, 15 min apart, only the younger stored",
         {unanswered(1, kTime), unanswered(2, kTime + 15 * kMinute)},
         {{71, kTime + 15 * kMinute}},
         Kind::NotStored,
         std::nullopt},
        // A confirmed call takes exactly one copy, the one where it lies.
        {"unanswered 11 min after a confirmed one, both stored",
         {confirmed(2, kTime - 11 * kMinute), unanswered(1, kTime)},
         {{72, kTime - 11 * kMinute}, {71, kTime}},
         Kind::Stored,
         71},
        {"unanswered 11 min after a confirmed one, no estimate",
         {confirmed(2, kTime - 11 * kMinute, std::nullopt), unanswered(1, kTime, std::nullopt)},
         {{72, kTime - 11 * kMinute}, {71, kTime}},
         Kind::Stored,
         71},
        {"confirmed neighbours before it",
         {confirmed(2, kTime - 60), confirmed(3, kTime - 30), unanswered(1, kTime)},
         {{72, kTime - 60}, {73, kTime - 30}, {71, kTime + 2}},
         Kind::Stored,
         71},
        {"the one copy is a confirmed redial's",
         {unanswered(1, kTime, std::nullopt), confirmed(2, kTime + 16, std::nullopt)},
         {{72, kTime + 16}},
         Kind::NotStored,
         std::nullopt},
        // An upload shown to have left nothing takes no copy of a later record.
        {"a disproven upload, then confirmed, before an unanswered one",
         {call(2, kTime - 13 * kMinute,
               {upload(20, kTime - 13 * kMinute, Outcome::Disproven, std::nullopt),
                upload(21, kTime - 2 * kMinute, Outcome::Confirmed, std::nullopt)}),
          unanswered(1, kTime, std::nullopt)},
         {{72, kTime - 13 * kMinute}, {71, kTime}},
         Kind::Stored,
         71},
        {"a refused upload accounts for nothing",
         {call(2, kTime - 8, {upload(20, kTime - 8, Outcome::NotStored)}), unanswered(1, kTime)},
         {{71, kTime}},
         Kind::Stored,
         71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerCopyFinder::Verdict verdict = judged(c.copies, c.entries, 1);
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.copy, c.copy);
    }
}

// Copies and uploads beyond the weighed span change nothing, and every upload that reaches into
// it takes part: an older record's late copy inside it is that record's to take.
TEST(ServerCopyFinder, TheWholeSpanIsWeighedAndNothingBeyondIt) {
    const Entry asked = unanswered(1, kTime);
    const Entry older = unanswered(2, kTime - 8 * kMinute, std::nullopt);
    // The older call's copy could lie where the asked one's does: either may be missing.
    EXPECT_EQ(judged({{71, kTime + 1}}, {older, asked}, 1).kind, Kind::Unsure);
    // Far copies of the kind, confirmed where they lie, do not bear on it.
    const Entry far = confirmed(3, kTime - 5 * 3600);
    EXPECT_EQ(judged({{73, kTime - 5 * 3600}, {71, kTime}}, {far, asked}, 1).kind, Kind::Stored);
    // A copy no upload of the ledger can have left makes nothing certain.
    EXPECT_EQ(judged({{79, kTime - 40 * kMinute}, {71, kTime}}, {asked}, 1).kind, Kind::Stored)
        << "outside the span weighed";
}

// An upload that every explanation leaves without a copy, once the server can no longer act on
// it, is shown to have left none; one that may still be acted on, or may have left one, is not.
TEST(ServerCopyFinder, AnUploadThatCannotHaveLeftACopyIsDisproven) {
    const Entry first = unanswered(1, kTime);
    const Entry redial = confirmed(2, kTime + 20 * kMinute);
    const ServerCopyFinder::Verdict verdict = judged({{72, kTime + 20 * kMinute}}, {first, redial}, 1);
    EXPECT_EQ(verdict.kind, Kind::NotStored);
    EXPECT_EQ(verdict.disproven, QList<qint64>{10});

    const ServerCopyFinder::Verdict early =
        ServerCopyFinder::judge({}, {first}, first, kTime + kLate - 5);
    EXPECT_TRUE(early.disproven.isEmpty()) << "the server may still act on it";
    EXPECT_EQ(early.kind, Kind::Unsure);
}

// A look-up waits only while an upload that could leave a copy where the record's own could lie
// may still be acted on.
TEST(ServerCopyFinder, ALookUpWaitsOnlyForUploadsThatCanConfuseIt) {
    const qint64 now = kTime + kLate + ServerCopyFinder::kSecondsSlack + 30;
    const Entry asked = unanswered(1, kTime);
    const struct {
        const char* name;
        QList<Entry> entries;
        QList<Entry> onItsWay;
        std::optional<qint64> until;
    } cases[] = {
        {"nothing else", {asked}, {}, std::nullopt},
        {"its own upload may still be acted on",
         {call(1, kTime, {upload(10, now - 60, Outcome::Unanswered)})},
         {},
         now - 60 + kLate + ServerCopyFinder::kSecondsSlack + 1},
        {"a neighbour sent a minute ago",
         {asked, call(2, kTime + 60, {upload(20, now - 60, Outcome::Unanswered)})},
         {},
         now - 60 + kLate + ServerCopyFinder::kSecondsSlack + 1},
        {"a neighbour sent a minute ago, its copy far from where the asked one's lies",
         {asked, call(2, kTime + 25 * kMinute, {upload(20, now - 60, Outcome::Unanswered)})},
         {},
         std::nullopt},
        {"a confirmed neighbour", {asked, confirmed(2, kTime + 60)}, {}, std::nullopt},
        {"a neighbour on its way", {asked}, {call(2, kTime + 60, {})}, now},
        {"a far record on its way", {asked}, {call(2, kTime + 2 * 3600, {})}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerCopyFinder::waitUntil(c.entries, c.onItsWay, c.entries.first(), now), c.until);
    }
}

TEST(ServerCopyFinder, TheCopiesOfAKindAreTheSalespersonsOfTheSameTypeOrText) {
    CustomerDetailEntity customer;
    auto contact = [](qint64 id, qint64 type, qint64 sales) {
        ContactDetailEntity made;
        made.ID = id;
        made.time = kTime;
        made.type = type;
        made.srcSalesID = sales;
        return made;
    };
    auto note = [](qint64 id, const QString& text, qint64 sales) {
        TraceDetailEntity made;
        made.ID = id;
        made.time = kTime;
        made.salesID = sales;
        made.content = text;
        return made;
    };
    customer.contactdetails = {contact(1, 1, kSales), contact(2, 2, kSales), contact(3, 1, 1777),
                               contact(4, 7, kSales)};
    customer.clienttracedetails = {note(5, "试驾", kSales), note(6, "试驾", 1777), note(7, "报价", kSales)};
    auto ids = [](const QList<Copy>& copies) {
        QList<qint64> found;
        for (const Copy& copy : copies)
            found.append(copy.id);
        return found;
    };
    Entry sms = unanswered(0, kTime);
    sms.contactType = 2;
    Entry noted;
    noted.kind = Entry::Kind::Note;
    noted.content = QStringLiteral("试驾");
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, unanswered(0, kTime))), QList<qint64>{1});
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, sms)), QList<qint64>{2});
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, noted)), QList<qint64>{5});
}

// Many random days of one customer's calls: uploads answered, lost after the server acted, lost
// before it, acted on late, with the server's clock known or not. However the copies fall, a
// record taken as stored is on the server, one taken as not stored is not, and an upload shown
// to have left nothing left nothing.
TEST(ServerCopyFinder, RandomUploadsNeverLeadToAWrongCertainty) {
    QRandomGenerator random(57);
    int certain = 0;
    for (int day = 0; day < 400; ++day) {
        const qint64 offset = random.bounded(int(2 * kSkew + 1)) - kSkew;
        QList<Entry> entries;
        QList<Copy> copies;
        QSet<qint64> actedSends;
        QSet<qint64> storedEntries;
        qint64 time = kTime;
        const int records = 1 + random.bounded(6);
        for (int i = 1; i <= records; ++i) {
            time += random.bounded(900);
            Entry entry = call(i, time, {});
            const int sends = 1 + random.bounded(3);
            qint64 sentAt = time;
            for (int s = 0; s < sends; ++s) {
                sentAt += random.bounded(600);
                const bool known = random.bounded(3) != 0;
                const bool acted = random.bounded(2) == 0;
                const bool answered = acted && random.bounded(2) == 0;
                const qint64 late = answered ? 0 : random.bounded(int(kLate + 1));
                Send send = upload(i * 10 + s, sentAt, answered ? Outcome::Confirmed : Outcome::Unanswered,
                                   known ? std::optional<qint64>(offset) : std::nullopt);
                if (acted) {
                    copies.append({qint64(copies.size() + 100), time + offset + late});
                    actedSends.insert(send.id);
                    storedEntries.insert(entry.id);
                }
                entry.sends.append(send);
            }
            entries.append(entry);
        }
        for (const Entry& entry : entries) {
            if (!entry.hasUnanswered() || entry.isHeldByServer())
                continue;
            const ServerCopyFinder::Verdict verdict = ServerCopyFinder::judge(copies, entries, entry, kReadAt);
            if (verdict.kind == Kind::Stored) {
                ASSERT_TRUE(storedEntries.contains(entry.id)) << "day " << day << " record " << entry.id;
            }
            if (verdict.kind == Kind::NotStored) {
                ASSERT_FALSE(storedEntries.contains(entry.id)) << "day " << day << " record " << entry.id;
            }
            for (const qint64 send : verdict.disproven)
                ASSERT_FALSE(actedSends.contains(send)) << "day " << day << " upload " << send;
            certain += verdict.kind != Kind::Unsure ? 1 : 0;
        }
    }
    EXPECT_GT(certain, 200) << "most records are settled one way or the other";
}

} // namespace
