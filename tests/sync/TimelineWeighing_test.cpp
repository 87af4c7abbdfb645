#include "data/sync/TimelineWeighing.h"
#include "sync/ContactsTimeline.h"
#include "sync/EveryStampOffset.h"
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
            ASSERT_EQ(described(result.agreedAtEveryOffset).toStdString(), described(*plain).toStdString())
                << shape.name << ", seed " << seed;
        }
    }
    EXPECT_GT(compared, 1500) << "most worlds leave the stamps unplaced";
}

// The look-up's weighing with the stamps placed by what the copies told, or, before they are,
// over every offset of the stamps off the Date, in small worlds that each show one fault.

using Kind = ServerCopyFinder::Verdict::Kind;
using Stretch = ServerClock::Stretch;

constexpr qint64 kTime = 1433124000;
constexpr qint64 kMinute = 60;
constexpr qint64 kSecondMs = 1000;
constexpr qint64 kReadAt = kTime + 4 * 3600;
constexpr int kCall = 1;
constexpr int kSms = 2;

// An offset of the server's clock of `seconds`, known within half a second, observed from `from`
// to `to` (device seconds).
Stretch observed(qint64 seconds, qint64 from, qint64 to) {
    return {seconds * kSecondMs - 500, seconds * kSecondMs + 500, from * kSecondMs, to * kSecondMs};
}

// A contact of `type` made at `time` and sent once then, the Date known `offset` seconds off.
Entry contact(qint64 id, int type, qint64 time, Outcome outcome, qint64 offset = 0) {
    Send send;
    send.id = id * 10;
    send.sentAt = time;
    send.outcome = outcome;
    if (outcome == Outcome::Confirmed)
        send.answeredAt = time;
    send.offsetLowMs = offset * kSecondMs - 500;
    send.offsetHighMs = offset * kSecondMs + 500;
    Entry entry;
    entry.id = id;
    entry.cid = kCustomer;
    entry.contactType = type;
    entry.time = time;
    entry.sends = {send};
    entry.waiting = outcome != Outcome::Confirmed;
    return entry;
}

// The customer's timeline: the salesperson's contacts, each of a type at a time, by id.
CustomerDetailEntity timeline(const QList<std::tuple<qint64, int, qint64>>& contacts) {
    return contactsTimeline(contacts, kSales);
}

// Where no offset of the stamps explains the copies of every kind at once (the calls' only at
// +20 min, the SMS' only at -20 min: copies the device did not make among them), the weighing
// rules every offset out, and so settles nothing: not even an SMS every offset would find not
// stored, nor any upload as having left nothing.
TEST(TimelineWeighing, WhereNoOffsetExplainsEveryKindNothingIsSettled) {
    const QList<Entry> ledger{
        contact(1, kCall, kTime, Outcome::Confirmed),
        contact(2, kCall, kTime + 5 * kMinute, Outcome::Confirmed),
        contact(3, kSms, kTime + 40 * kMinute, Outcome::Confirmed),
        contact(4, kSms, kTime + 45 * kMinute, Outcome::Confirmed),
        contact(5, kSms, kTime + 120 * kMinute, Outcome::Unanswered),
    };
    const CustomerDetailEntity customer = timeline({{71, kCall, kTime + 20 * kMinute},
                                                    {72, kCall, kTime + 25 * kMinute},
                                                    {81, kSms, kTime + 20 * kMinute},
                                                    {82, kSms, kTime + 25 * kMinute}});
    const ServerCopyFinder::Clock clock{{observed(0, kTime - 3600, kReadAt)}, {}};
    const TimelineWeighing::Result result = TimelineWeighing::weigh(customer, kSales, ledger, clock, kReadAt, 0);
    ASSERT_TRUE(result.stamps.isEmpty()) << "no copy places the stamps";
    EXPECT_EQ(result.weighing.verdicts.value(5).kind, Kind::Unsure);
    EXPECT_TRUE(result.weighing.disproven.isEmpty());
    EXPECT_EQ(EveryStampOffset::disagreement(customer, kSales, ledger, clock, kReadAt, result), QString());
}

// Once a copy placed the stamps, they lie off the Date by every distance the observations allow:
// each observation's stamps less every offset the Date may have shown about it, and the hull of
// all of them, as the stamps may have stepped between. A waiting call whose copy lies at the far
// end of that is found there.
TEST(TimelineWeighing, TheStampsLieOffTheDateByAllEveryObservationAllows) {
    constexpr qint64 kFar = 20 * kMinute;
    const qint64 made = kTime + 3600;
    const struct {
        const char* name;
        QList<Stretch> dates; // besides the Date about the waiting call
        QList<Stretch> stamps;
        qint64 dateAtTheCall;
        qint64 copyAfter; // the waiting call's copy, after it
    } cases[] = {
        {"the Date about the observation anywhere from 0 to 20 min, at the call 20 min; the stamps with it",
         {{0, kFar * kSecondMs, (kTime - 60) * kSecondMs, (kTime + 60) * kSecondMs}},
         {observed(0, kTime, kTime + 1)},
         kFar,
         kFar},
        {"the stamps on the Date, then 20 min behind it, then on it again",
         {observed(0, kTime - 60, kTime + 60), observed(0, kTime + 30 * kMinute - 60, kTime + 30 * kMinute + 60)},
         {observed(0, kTime, kTime + 1), observed(-kFar, kTime + 30 * kMinute, kTime + 30 * kMinute + 1)},
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Entry> ledger{contact(1, kCall, made, Outcome::Unanswered, c.dateAtTheCall)};
        const CustomerDetailEntity customer = timeline({{70, kCall, made + c.copyAfter}});
        ServerCopyFinder::Clock clock{c.dates, c.stamps};
        clock.dates.append(observed(c.dateAtTheCall, made - 60, kReadAt));
        const ServerCopyFinder::Verdict verdict =
            TimelineWeighing::weigh(customer, kSales, ledger, clock, kReadAt, 0).weighing.verdicts.value(1);
        EXPECT_EQ(verdict.kind, Kind::Stored);
        EXPECT_EQ(verdict.copy, 70);
    }
}

// Before a copy placed the stamps, the weighing tries only the offsets where a copy comes into or
// goes out of an upload's span: it agrees with trying every whole second up to the bound where a
// copy lies in a span only at an offset of the bound itself, or one second within it, and where
// two spans share a second.
TEST(TimelineWeighing, TheOffsetsTriedAgreeWithEverySecondAtTheEdgesOfSpansAndOfTheBound) {
    constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;
    // An unanswered call's span, from its time, with the Date known within half a second.
    constexpr qint64 kFrom = -3;
    constexpr qint64 kTo = ServerCopyFinder::kLate + 3;
    QList<qint64> edges;
    for (const qint64 shift : {-kBound, -kBound + 1, kBound - 1, kBound}) {
        for (const qint64 past : {-1, 0, 1}) {
            edges.append(shift + kTo + past); // the copy comes into the span at `shift`
            edges.append(shift + kFrom + past); // it goes out after it
        }
    }
    // A second call whose span shares a second with the first's, or begins just after it.
    const QList<std::optional<qint64>> seconds{std::nullopt, kTo - kFrom, kTo - kFrom + 1};
    const ServerCopyFinder::Clock clock{{observed(0, kTime - 3600, kReadAt)}, {}};
    for (const std::optional<qint64> second : seconds) {
        for (const qint64 edge : edges) {
            SCOPED_TRACE(testing::Message() << "a copy " << edge << " s after the call"
                                            << (second ? QStringLiteral(", a second call %1 s after it").arg(*second)
                                                       : QString())
                                                   .toStdString());
            QList<Entry> ledger{contact(1, kCall, kTime, Outcome::Unanswered)};
            if (second)
                ledger.append(contact(2, kCall, kTime + *second, Outcome::Unanswered));
            const CustomerDetailEntity customer = timeline({{70, kCall, kTime + edge}});
            const TimelineWeighing::Result result =
                TimelineWeighing::weigh(customer, kSales, ledger, clock, kReadAt, 0);
            EXPECT_EQ(EveryStampOffset::disagreement(customer, kSales, ledger, clock, kReadAt, result), QString());
        }
    }
}

} // namespace
