#include "data/sync/TimelineWeighing.h"
#include "sync/PlainStampOffsets.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Outcome = UploadLedgerSend::Outcome;

constexpr qint64 kSales = 1001;
constexpr qint64 kOtherSales = 1002;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kStart = 1000000;
constexpr qint64 kLate = ServerCopyFinder::kLate;

// How a seeded look-up is made.
struct Shape {
    const char* name;
    int seeds;
    int mostRecords;
    qint64 spread;      // the records' times lie this far apart at most
    int kinds;          // calls, SMS, and notes of one or two texts
    bool withNames;     // confirmations and finds name copies, edits change notes
    bool whileLive;     // some uploads may still be acted on when the timeline is read
};

// One look-up: the customer's timeline, the ledger (weighed by time) and the wider one that
// names copies, the clock the device knew and when it read.
struct LookUp {
    CustomerDetailEntity customer;
    QList<Entry> ledger;
    QList<Entry> named;
    ServerCopyFinder::Clock clock;
    qint64 readAt = 0;
    qint64 coveredSince = 0;
};

// A world where the stamps lie some way off the Date no copy told: each record's uploads went
// out with the Date known about as it was, or not at all; the server left copies of some, where
// the stamps put them, and a few copies came from elsewhere.
LookUp lookUpOf(const Shape& shape, quint32 seed) {
    QRandomGenerator random(seed);
    const auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
    LookUp made;
    made.customer.cid = kCustomer;
    const qint64 dateOff = random.bounded(600) - 300;
    const qint64 stampsOff = random.bounded(3600) - 1800;
    qint64 nextCopy = 500;
    qint64 nextSend = 1;
    qint64 latest = kStart;
    const auto leaveCopy = [&](const Entry& entry, qint64 at, qint64 sales) {
        const qint64 id = nextCopy++;
        if (entry.kind == Entry::Kind::Contact) {
            ContactDetailEntity contact;
            contact.ID = id;
            contact.time = at;
            contact.type = entry.contactType;
            contact.srcSalesID = sales;
            made.customer.contactdetails.append(contact);
        } else {
            TraceDetailEntity note;
            note.ID = id;
            note.time = at;
            note.salesID = sales;
            note.content = entry.content;
            made.customer.clienttracedetails.append(note);
        }
        return id;
    };
    const int records = 1 + int(random.bounded(shape.mostRecords));
    for (int record = 0; record < records; ++record) {
        Entry entry;
        entry.id = record + 1;
        entry.cid = kCustomer;
        const int kind = int(random.bounded(shape.kinds));
        entry.kind = kind < 2 ? Entry::Kind::Contact : Entry::Kind::Note;
        entry.contactType = kind < 2 ? kind + 1 : 0;
        entry.content = kind < 2 ? QString() : QStringLiteral("note %1").arg(kind);
        entry.time = kStart + random.bounded(shape.spread + 1);
        entry.waiting = true;
        const int sends = 1 + int(random.bounded(3));
        std::optional<qint64> ownCopy;
        qint64 sentAt = entry.time;
        for (int each = 0; each < sends; ++each) {
            Send send;
            send.id = nextSend++;
            send.sentAt = sentAt;
            if (!chance(10)) {
                send.offsetLowMs = dateOff * 1000 - 500;
                send.offsetHighMs = dateOff * 1000 + 500;
            }
            const int outcome = int(random.bounded(10));
            send.outcome = outcome < 6 ? Outcome::Unanswered
                           : outcome < 8 ? Outcome::Confirmed
                           : outcome < 9 ? Outcome::NotStored
                                         : Outcome::Disproven;
            const qint64 acting = send.outcome == Outcome::Confirmed ? random.bounded(4) : random.bounded(kLate);
            if (send.outcome == Outcome::Confirmed)
                send.answeredAt = sentAt + acting;
            if (send.outcome == Outcome::Confirmed || (send.outcome == Outcome::Unanswered && chance(60))) {
                const qint64 copy = leaveCopy(entry, std::min(entry.time, sentAt) + dateOff + stampsOff + acting, kSales);
                if (send.outcome == Outcome::Confirmed || !ownCopy)
                    ownCopy = copy;
            }
            if (send.outcome == Outcome::Confirmed && shape.withNames && chance(60))
                entry.serverId = ownCopy;
            entry.sends.append(send);
            latest = std::max(latest, sentAt);
            sentAt += 1 + random.bounded(300);
        }
        if (shape.withNames && !entry.isHeldByServer() && ownCopy && chance(20)) {
            entry.found = true;
            entry.serverId = chance(80) ? *ownCopy : nextCopy - 1;
        }
        made.ledger.append(entry);
    }
    // An edit of a note the server holds, and copies from elsewhere.
    if (shape.withNames && chance(30) && !made.customer.clienttracedetails.isEmpty()) {
        Entry edit;
        edit.id = records + 1;
        edit.cid = kCustomer;
        edit.kind = Entry::Kind::Note;
        edit.content = QStringLiteral("note 3");
        edit.editOf = made.customer.clienttracedetails.first().ID;
        edit.time = kStart;
        Send send;
        send.id = nextSend++;
        send.sentAt = kStart + random.bounded(shape.spread + 1);
        send.outcome = chance(50) ? Outcome::Unanswered : Outcome::Confirmed;
        if (send.outcome == Outcome::Confirmed)
            send.answeredAt = send.sentAt;
        edit.sends.append(send);
        made.ledger.append(edit);
    }
    for (int stray = int(random.bounded(3)); stray > 0; --stray) {
        const Entry& like = made.ledger.at(random.bounded(made.ledger.size()));
        if (!like.editOf)
            leaveCopy(like, kStart + dateOff + random.bounded(shape.spread + 4000) - 2000, chance(50) ? kSales : kOtherSales);
    }
    // A confirmed record of another boot, not weighed by time, naming its copy.
    made.named = made.ledger;
    if (shape.withNames && chance(30) && !made.customer.contactdetails.isEmpty()) {
        Entry other = made.ledger.first();
        other.id = records + 2;
        other.kind = Entry::Kind::Contact;
        other.contactType = made.customer.contactdetails.first().type.value_or(1);
        other.content.clear();
        other.editOf.reset();
        other.found = false;
        other.serverId = made.customer.contactdetails.first().ID;
        other.sends = {other.sends.first()};
        other.sends.first().id = nextSend++;
        other.sends.first().outcome = Outcome::Confirmed;
        other.sends.first().answeredAt = other.sends.first().sentAt;
        made.named.append(other);
    }
    made.readAt = shape.whileLive && chance(50) ? latest + random.bounded(kLate) : latest + kLate + 10;
    if (chance(50)) {
        made.clock.dates.append({dateOff * 1000 - 500, dateOff * 1000 + 500, kStart * 1000, made.readAt * 1000});
    }
    if (chance(30))
        made.coveredSince = kStart - random.bounded(2000) + 1000;
    return made;
}

QString described(const ServerCopyFinder::Weighing& weighing) {
    QStringList lines;
    QList<qint64> keys = weighing.verdicts.keys();
    std::sort(keys.begin(), keys.end());
    for (const qint64 key : keys) {
        const ServerCopyFinder::Verdict verdict = weighing.verdicts.value(key);
        lines.append(QStringLiteral("entry %1: kind %2 copy %3 wait %4")
                         .arg(key)
                         .arg(int(verdict.kind))
                         .arg(verdict.copy ? QString::number(*verdict.copy) : QStringLiteral("-"))
                         .arg(verdict.waitUntil ? QString::number(*verdict.waitUntil) : QStringLiteral("-")));
    }
    QStringList disproven;
    for (const qint64 send : weighing.disproven)
        disproven.append(QString::number(send));
    lines.append(QStringLiteral("disproven %1").arg(disproven.join(QLatin1Char(','))));
    return lines.join(QLatin1Char('\n'));
}

// With nothing placing the stamps, the look-up tells at each offset only what it must and reuses
// what did not change; what it settles is exactly what weighing every offset that matters whole
// settles: each verdict's kind, the copy it names and how long it waits, and the uploads
// disproven, in their order. Seeded worlds of every shape: one crowded chain, chains apart, many
// kinds, names given by confirmations, finds, edits and records not weighed by time, uploads
// still live at the read.
TEST(TimelineWeighing, SettlesWhatWeighingEveryOffsetWholeSettles) {
    const Shape shapes[] = {
        {"one crowded chain", 600, 14, 300, 1, false, false},
        {"chains apart", 400, 14, 8000, 2, false, false},
        {"every kind", 400, 14, 2000, 4, false, false},
        {"named copies", 600, 12, 1500, 4, true, false},
        {"live uploads", 400, 12, 1500, 4, true, true},
        {"many records", 60, 40, 3000, 2, true, true},
    };
    int compared = 0;
    for (const Shape& shape : shapes) {
        for (int seed = 1; seed <= shape.seeds; ++seed) {
            const LookUp lookUp = lookUpOf(shape, quint32(seed));
            const TimelineWeighing::Result result = TimelineWeighing::weigh(
                lookUp.customer, kSales, lookUp.ledger, lookUp.named, lookUp.clock, lookUp.readAt, lookUp.coveredSince);
            if (!result.stamps.isEmpty())
                continue;
            const std::optional<ServerCopyFinder::Weighing> plain = PlainStampOffsets::weigh(
                lookUp.customer, kSales, lookUp.ledger, lookUp.named, lookUp.clock, lookUp.readAt, lookUp.coveredSince);
            if (!plain)
                continue;
            ++compared;
            ASSERT_EQ(described(result.weighing).toStdString(), described(*plain).toStdString())
                << shape.name << ", seed " << seed;
        }
    }
    EXPECT_GT(compared, 1500) << "most worlds leave the stamps unplaced";
}

} // namespace
