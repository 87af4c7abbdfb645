#include "data/sync/ServerCopyFinder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Copy = ServerCopyFinder::Copy;
using Entry = UploadLedgerEntry;

constexpr qint64 kSales = 1001;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kTime = 1433124000;
constexpr qint64 kSkew = ServerCopyFinder::kClockSkew;
constexpr qint64 kLate = ServerCopyFinder::kLate;

// A call of the ledger: made at `time`, sent `sends` times that were not refused.
Entry call(qint64 id, qint64 time, qint64 sends, bool confirmed) {
    Entry entry;
    entry.id = id;
    entry.cid = kCustomer;
    entry.contactType = 1;
    entry.time = time;
    entry.sends = sends;
    entry.confirmed = confirmed;
    entry.waiting = !confirmed;
    return entry;
}

// A call sent at once whose answer never came: it has no queue row, and is not sent again.
Entry sentAtOnce(qint64 id, qint64 time) {
    Entry entry = call(id, time, 1, false);
    entry.waiting = false;
    return entry;
}

// The unanswered call in question is always id 1.
const Entry kAsked = call(1, kTime, 1, false);

TEST(ServerCopyFinder, TheCopiesAreSharedOutSoThatNoRecordIsTakenAsStoredOnAGuess) {
    const struct {
        const char* name;
        QList<Entry> others;
        QList<Copy> copies;
        std::optional<qint64> found;
    } cases[] = {
        {"its copy, clocks equal", {}, {{71, kTime}}, 71},
        {"its copy, server clock ten minutes behind", {}, {{71, kTime - kSkew}}, 71},
        {"its copy, server clock ahead and acted late", {}, {{71, kTime + kSkew + kLate}}, 71},
        {"no copy", {}, {}, std::nullopt},
        {"a copy before its span", {}, {{71, kTime - kSkew - 3}}, std::nullopt},
        {"a copy after its span", {}, {{71, kTime + kSkew + kLate + 3}}, std::nullopt},
        {"the one copy is a confirmed redial's", {call(2, kTime + 16, 1, true)}, {{71, kTime + 16}}, std::nullopt},
        {"a confirmed record made before it takes the copy first",
         {call(2, kTime - 5, 1, true)},
         {{71, kTime + 1}},
         std::nullopt},
        // Which of two copies of one kind is whose cannot be told: one is left for it.
        {"one copy for it and one for a confirmed redial",
         {call(2, kTime + 16, 1, true)},
         {{71, kTime}, {72, kTime + 16}},
         72},
        {"a confirmed record sent twice may have left two copies",
         {call(2, kTime - 60, 2, true)},
         {{71, kTime - 60}, {72, kTime - 40}},
         std::nullopt},
        {"an older unanswered record takes the one copy first",
         {call(2, kTime - 8, 1, false)},
         {{71, kTime + 100}},
         std::nullopt},
        {"a newer unanswered record comes after it", {call(2, kTime + 8, 1, false)}, {{71, kTime + 100}}, 71},
        {"a newer call sent at once without an answer may have left the copy",
         {sentAtOnce(2, kTime + 5)},
         {{71, kTime + 5}},
         std::nullopt},
        {"a record refused each time accounts for nothing", {call(2, kTime - 8, 0, false)}, {{71, kTime}}, 71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerCopyFinder::copyOf(c.copies, c.others + QList<Entry>{kAsked}, kAsked), c.found);
    }
}

TEST(ServerCopyFinder, ARecordSentTwiceWithoutAnAnswerAccountsForTwoCopies) {
    const Entry twice = call(1, kTime, 2, false);
    const Entry other = call(2, kTime + 30, 1, false);
    // One copy: it may be one of the first record's two uploads or the second record's. Either
    // may be missing from the server, so both are sent again.
    EXPECT_EQ(ServerCopyFinder::copyOf({{71, kTime + 30}}, {twice, other}, twice), std::nullopt);
    EXPECT_EQ(ServerCopyFinder::copyOf({{71, kTime + 30}}, {twice, other}, other), std::nullopt);
    // Two copies: both may be the first record's; it is on the server, the second is sent again.
    const QList<Copy> two{{71, kTime}, {72, kTime + 200}};
    EXPECT_EQ(ServerCopyFinder::copyOf(two, {twice, other}, twice), 72);
    EXPECT_EQ(ServerCopyFinder::copyOf(two, {twice, other}, other), std::nullopt);
}

// A look-up cannot see a copy the server has not made yet: while an upload of the kind that was
// not confirmed may still be acted on, it waits.
TEST(ServerCopyFinder, ALookUpWaitsWhileAnUnconfirmedUploadOfItsKindMayStillBeActedOn) {
    const qint64 sent = kTime + 100;
    const qint64 settledAt = sent + kLate + ServerCopyFinder::kSecondsSlack;
    auto sentAt = [sent](Entry entry) {
        entry.lastSent = sent;
        return entry;
    };
    const struct {
        const char* name;
        Entry entry;
        qint64 now;
        bool waits;
    } cases[] = {
        {"unanswered, just sent", sentAt(call(1, kTime, 1, false)), sent + 15, true},
        {"unanswered, the late span not over", sentAt(call(1, kTime, 1, false)), settledAt - 1, true},
        {"unanswered, the late span over", sentAt(call(1, kTime, 1, false)), settledAt, false},
        {"confirmed at its only upload", sentAt(call(1, kTime, 1, true)), sent + 15, false},
        {"confirmed after an unanswered upload", sentAt(call(1, kTime, 2, true)), sent + 15, true},
        {"refused each time", sentAt(call(1, kTime, 0, false)), sent + 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerCopyFinder::mayStillBeActedOn({c.entry}, c.now), c.waits);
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
    Entry sms = call(0, kTime, 1, false);
    sms.contactType = 2;
    Entry noted;
    noted.kind = Entry::Kind::Note;
    noted.content = QStringLiteral("试驾");
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, call(0, kTime, 1, false))), QList<qint64>{1});
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, sms)), QList<qint64>{2});
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, noted)), QList<qint64>{5});
}

// Many random days of one customer's calls: uploads answered, lost after the server acted, lost
// before it, acted on late, queued or sent at once, under a server clock off by up to the
// allowed skew. However the
// copies fall, the records taken as stored never outnumber the ones the server really holds.
TEST(ServerCopyFinder, RandomUploadsNeverLeaveARecordTakenAsStoredThatTheServerLacks) {
    QRandomGenerator random(53);
    for (int day = 0; day < 400; ++day) {
        const qint64 skew = random.bounded(int(2 * kSkew + 1)) - kSkew;
        QList<Entry> entries;
        QList<Copy> copies;
        QList<bool> stored; // whether the server holds entry i at least once
        qint64 time = kTime;
        const int records = 1 + random.bounded(6);
        for (int i = 0; i < records; ++i) {
            time += random.bounded(900);
            const qint64 sends = 1 + random.bounded(3);
            Entry entry = call(i + 1, time, sends, false);
            bool held = false;
            for (qint64 send = 0; send < sends; ++send) {
                const bool acted = random.bounded(2) == 0;
                if (acted) {
                    held = true;
                    copies.append({qint64(copies.size() + 100), time + skew + random.bounded(int(kLate + 1))});
                }
                // The last upload may have been confirmed, only when it was acted on.
                if (send == sends - 1 && acted && random.bounded(2) == 0)
                    entry.confirmed = true;
            }
            // Some were sent at once and never queued: they only account for copies.
            entry.waiting = !entry.confirmed && random.bounded(4) != 0;
            entries.append(entry);
            stored.append(held);
        }
        // Records of one kind cannot be told apart: a record without a copy taken for stored is
        // a loss only when more are taken for stored than the server holds.
        int takenAsStored = 0;
        int reallyStored = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries.at(i);
            if (!entry.isUnanswered() || !entry.waiting)
                continue;
            reallyStored += stored.at(i) ? 1 : 0;
            takenAsStored += ServerCopyFinder::copyOf(copies, entries, entry) ? 1 : 0;
        }
        ASSERT_LE(takenAsStored, reallyStored) << "day " << day;
    }
}

} // namespace
