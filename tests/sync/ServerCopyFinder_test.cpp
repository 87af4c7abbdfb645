#include "data/sync/ServerCopyFinder.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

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

ServerCopyFinder::Weighing weighed(const QList<Copy>& copies, const QList<Entry>& entries,
                                   const ServerCopyFinder::Clock& clock = {}, qint64 readAt = kReadAt,
                                   qint64 coveredSince = 0) {
    return ServerCopyFinder::weigh(copies, entries, clock, readAt, coveredSince);
}

ServerCopyFinder::Verdict judged(const QList<Copy>& copies, const QList<Entry>& entries, qint64 id,
                                 const ServerCopyFinder::Clock& clock = {}, qint64 readAt = kReadAt,
                                 qint64 coveredSince = 0) {
    return weighed(copies, entries, clock, readAt, coveredSince).verdicts.value(id);
}

// A stretch of the server's clock observed `offset` seconds off (within half a second) from
// `from` to `to`, device seconds.
ServerClock::Stretch observed(qint64 offset, qint64 from, qint64 to) {
    return {offset * 1000 - 500, offset * 1000 + 500, from * 1000, to * 1000};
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
        // Nothing the device saw bounds the server's clock: no copy settles anything.
        {"its copy, no estimate, server 10 min behind",
         {unanswered(1, kTime, std::nullopt)},
         {{71, kTime - kSkew}},
         Kind::Unsure,
         std::nullopt},
        {"no copy", {unanswered(1, kTime)}, {}, Kind::NotStored, std::nullopt},
        // Whole seconds and the way to the server: a copy stamped up to 2 s before the clock
        // puts it is still its own.
        {"its copy 3 s before where the clock puts it", {unanswered(1, kTime)}, {{71, kTime - 3}}, Kind::Stored, 71},
        {"a copy a minute before where the known clock puts it",
         {unanswered(1, kTime)},
         {{71, kTime - 60}},
         Kind::NotStored,
         std::nullopt},
        // Only another device can have left one of them: nothing is certain.
        {"two copies where only one upload can have left one",
         {unanswered(1, kTime)},
         {{79, kTime + 30}, {71, kTime}},
         Kind::Unsure,
         std::nullopt},
        {"a known clock 30 min ahead", {unanswered(1, kTime, 30 * kMinute)}, {{71, kTime + 30 * kMinute}}, Kind::Stored,
         71},
        {"a known clock 2 h behind", {unanswered(1, kTime, -2 * 3600)}, {{71, kTime - 2 * 3600 + 40}}, Kind::Stored,
         71},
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
         Kind::Unsure,
         std::nullopt},
        {"confirmed neighbours before it",
         {confirmed(2, kTime - 60), confirmed(3, kTime - 30), unanswered(1, kTime)},
         {{72, kTime - 60}, {73, kTime - 30}, {71, kTime + 2}},
         Kind::Stored,
         71},
        {"the one copy is a confirmed redial's",
         {unanswered(1, kTime), confirmed(2, kTime + 16)},
         {{72, kTime + 16}},
         Kind::NotStored,
         std::nullopt},
        // An upload shown to have left nothing takes no copy of a later record.
        {"a disproven upload, then confirmed, before an unanswered one",
         {call(2, kTime - 13 * kMinute,
               {upload(20, kTime - 13 * kMinute, Outcome::Disproven), upload(21, kTime - 2 * kMinute, Outcome::Confirmed)}),
          unanswered(1, kTime)},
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

// An upload that went out knowing nothing of the server's clock, with nothing seen of it since,
// may have left its copy anywhere: no copy of its kind settles a record, as stored or as not;
// the look-up's own answer, telling the clock, places it again.
TEST(ServerCopyFinder, NoClockTheDeviceCannotKnowSettlesARecord) {
    const ServerCopyFinder::Clock toldByTheLookUp{{observed(0, kReadAt - 1, kReadAt)}, {}};
    const struct {
        const char* name;
        QList<Entry> entries; // 1 never reached the server
        QList<Copy> copies;
        ServerCopyFinder::Clock clock;
        Kind kind; // of record 1
    } cases[] = {
        {"a server 15 min behind, the later call's copy in the earlier's span",
         {unanswered(1, kTime, std::nullopt), unanswered(2, kTime + 10 * kMinute, std::nullopt)},
         {{72, kTime - 5 * kMinute}},
         {},
         Kind::Unsure},
        {"a server 15 min ahead, the earlier call acted on 8 min late",
         {unanswered(2, kTime, std::nullopt), unanswered(1, kTime + 10 * kMinute, std::nullopt)},
         {{72, kTime + 23 * kMinute}},
         {},
         Kind::Unsure},
        {"the look-up's answer tells the clock", {unanswered(1, kTime, std::nullopt)}, {{71, kTime}}, toldByTheLookUp,
         Kind::Stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerCopyFinder::Weighing weighing = weighed(c.copies, c.entries, c.clock);
        EXPECT_EQ(weighing.verdicts.value(1).kind, c.kind);
        if (c.kind == Kind::Unsure) {
            EXPECT_NE(weighing.verdicts.value(2).kind, Kind::NotStored);
            EXPECT_TRUE(weighing.disproven.isEmpty());
        }
    }
}

// A record made before the device's clock was set back and sent after reads as made later than
// it went out: the upload says no time has passed, and the server stamps its copy with its own
// time of acting. Its copy lies where the sending does.
TEST(ServerCopyFinder, ACopyOfARecordTimedAfterItsSendingLiesAtTheSending) {
    const qint64 aheadBy = 50 * kMinute; // made 10 min before the clock was set back 1 h
    const Entry madeBefore = call(1, kTime + aheadBy, {upload(10, kTime, Outcome::Unanswered)});
    const struct {
        const char* name;
        QList<Entry> entries;
        Kind kind;  // of record 1
        Kind other; // of record 2, which never reached the server
    } cases[] = {
        {"alone", {madeBefore}, Kind::Stored, Kind::Unsure},
        {"a call made after the clock was set, a minute before it went out, that never reached the server",
         {madeBefore, unanswered(2, kTime - kMinute)},
         Kind::Unsure,
         Kind::Unsure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerCopyFinder::Weighing weighing = weighed({{71, kTime + 1}}, c.entries);
        EXPECT_EQ(weighing.verdicts.value(1).kind, c.kind);
        EXPECT_EQ(weighing.verdicts.value(2).kind, c.other);
    }
}

// Uploads whose spans overlap are weighed as one chain, with every copy in it: a chain of records
// whose answers were all lost, each acted on, leaves each its own copy however long it is; copies
// and uploads beyond the chain change nothing.
TEST(ServerCopyFinder, AChainIsWeighedWholeAndNothingBeyondIt) {
    const struct {
        const char* name;
        int records;
        qint64 apart;
    } chains[] = {
        {"6 calls 9 min apart", 6, 9 * kMinute},
        {"10 calls 5 min apart", 10, 5 * kMinute},
        {"50 calls 1 min apart", 50, kMinute},
        {"200 calls 3 s apart", 200, 3},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.name);
        QList<Entry> entries;
        QList<Copy> copies;
        for (int i = 0; i < c.records; ++i) {
            entries.append(unanswered(i + 1, kTime + i * c.apart));
            copies.append({100 + i, kTime + i * c.apart + 1});
        }
        const ServerCopyFinder::Weighing weighing = weighed(copies, entries);
        for (int i = 0; i < c.records; ++i) {
            const ServerCopyFinder::Verdict verdict = weighing.verdicts.value(i + 1);
            EXPECT_EQ(verdict.kind, Kind::Stored) << "record " << i + 1;
            EXPECT_EQ(verdict.copy, 100 + i) << "record " << i + 1;
        }
    }
    const Entry asked = unanswered(1, kTime);
    const Entry older = unanswered(2, kTime - 8 * kMinute, std::nullopt);
    // The older call's copy could lie where the asked one's does: either may be missing.
    EXPECT_EQ(judged({{71, kTime + 1}}, {older, asked}, 1).kind, Kind::Unsure);
    // Far copies of the kind, confirmed where they lie, do not bear on it.
    const Entry far = confirmed(3, kTime - 5 * 3600);
    EXPECT_EQ(judged({{73, kTime - 5 * 3600}, {71, kTime}}, {far, asked}, 1).kind, Kind::Stored);
    // A copy no upload can have left, away from every upload, makes nothing uncertain.
    EXPECT_EQ(judged({{79, kTime - 40 * kMinute}, {71, kTime}}, {asked}, 1).kind, Kind::Stored);
}

// A step of the server's clock between an upload and the look-up widens where its copy may lie:
// the copy of an upload acted on late after the server's clock was set forward is never taken
// for a later record of its kind that never reached the server.
TEST(ServerCopyFinder, AStepOfTheServersClockWidensWhereACopyMayLie) {
    const struct {
        const char* name;
        qint64 step;     // the server's clock set on by this much after the first call went out
        qint64 actedAt;  // after the first call, when the server acted on it
        qint64 neighbour; // after the first call, when the second was made (and lost unacted)
    } cases[] = {
        {"+10 min, acted on 5 min late, neighbour 11 min later", 10 * kMinute, 5 * kMinute, 11 * kMinute},
        {"+5 min, acted on 8 min late, neighbour 11 min later", 5 * kMinute, 8 * kMinute, 11 * kMinute},
        {"-10 min, acted on 5 min late, neighbour 11 min earlier", -10 * kMinute, 5 * kMinute, -11 * kMinute},
        {"-5 min, acted on 8 min late, neighbour 6 min earlier", -5 * kMinute, 8 * kMinute, -6 * kMinute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Entry first = unanswered(1, kTime);
        const Entry neighbour = unanswered(2, kTime + c.neighbour);
        const QList<Copy> copies{{71, kTime + c.step + c.actedAt}};
        // Seen before the first call, and again at the look-up.
        const ServerCopyFinder::Clock clock{{observed(0, kTime - 3600, kTime), observed(c.step, kReadAt - 1, kReadAt)},
                                            {}};
        const ServerCopyFinder::Weighing weighing = weighed(copies, {first, neighbour}, clock);
        EXPECT_NE(weighing.verdicts.value(2).kind, Kind::Stored) << "the neighbour is never settled on it";
        EXPECT_NE(weighing.verdicts.value(1).kind, Kind::NotStored) << "the first may have left it";
        EXPECT_FALSE(weighing.disproven.contains(10));
    }
}

// One answer that took minutes bounds the server's clock only loosely, and only about its own
// time: the agreeing answers before and after it leave an upload made long after it as narrow as
// ever. Of two calls 11 min apart, the older lost unacted and the younger acted on, the younger
// is found and the older goes again.
TEST(ServerCopyFinder, ASlowAnswerWidensOnlyTheUploadsAboutIt) {
    const struct {
        const char* name;
        qint64 before; // from the answer's arrival to the older call
        qint64 took;
    } cases[] = {
        {"an answer that took 6 min, 3 h before", 3 * 3600, 6 * kMinute},
        {"an answer that took 9 min, 30 min before", 30 * kMinute, 9 * kMinute},
    };
    const auto dateAt = [](qint64 seconds) {
        return QLocale::c()
            .toString(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()),
                      QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
            .toLatin1();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        const qint64 older = kTime - 11 * kMinute;
        const qint64 arrived = older - c.before;
        ServerClock::observe(dateAt(arrived - c.took / 2), (arrived - c.took) * 1000, arrived * 1000);
        for (qint64 at = arrived + kMinute; at <= kReadAt; at += kMinute)
            ServerClock::observe(dateAt(at), at * 1000, at * 1000);
        const ServerCopyFinder::Weighing weighing =
            weighed({{72, kTime}}, {unanswered(1, older), unanswered(2, kTime)}, {ServerClock::history(), {}});
        EXPECT_EQ(weighing.verdicts.value(2).kind, Kind::Stored) << "the younger is found";
        EXPECT_EQ(weighing.verdicts.value(1).kind, Kind::NotStored) << "the older left nothing";
        ServerClock::reset();
    }
}

// An offset observed far from an upload bounds the server's clock when it acted only as far as
// the clocks can drift apart meanwhile, 1 s an hour: one observed ten hours off widens where the
// copy may lie by ten seconds more. Of the stamps the last one before the upload counts, of the
// Date the first one after; a copy just past that drift is not the record's.
TEST(ServerCopyFinder, AnOffsetObservedFarFromAnUploadIsWidenedByTheDriftBetween) {
    constexpr qint64 kHour = 3600;
    // Five minutes behind, within half a second, at one moment ten hours before or after.
    const ServerClock::Stretch stampsBefore = observed(-5 * kMinute, kTime - 10 * kHour, kTime - 10 * kHour);
    const qint64 afterAt = kTime + kLate + 1 + 10 * kHour;
    const ServerClock::Stretch dateAfter = observed(-5 * kMinute, afterAt, afterAt);
    const struct {
        const char* name;
        ServerCopyFinder::Clock clock;
        qint64 copyAt; // after the record
        Kind kind;
    } cases[] = {
        // 300.5 s behind and 10 s of drift; whole seconds and the way to the server, 2 s more.
        {"the stamps 10 h before, at the edge of the drift", {{}, {stampsBefore}}, -313, Kind::Stored},
        {"the stamps 10 h before, a second past it", {{}, {stampsBefore}}, -314, Kind::NotStored},
        {"the Date 10 h after, at the edge of the drift", {{dateAfter}, {}}, -313, Kind::Stored},
        {"the Date 10 h after, a second past it", {{dateAfter}, {}}, -314, Kind::NotStored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerCopyFinder::Verdict verdict =
            judged({{71, kTime + c.copyAt}}, {unanswered(1, kTime)}, 1, c.clock, afterAt + kHour);
        EXPECT_EQ(verdict.kind, c.kind);
    }
}

// A ledger complete only from a moment on cannot tell the copies of records made before it: a
// record whose span reaches back there is never taken as stored on one of them.
TEST(ServerCopyFinder, NothingIsCertainWhereTheLedgerDoesNotReachBack) {
    const Entry asked = unanswered(1, kTime);
    const QList<Copy> earlier{{70, kTime - 60}};
    EXPECT_EQ(judged(earlier, {asked}, 1, {}, kReadAt, kTime - 120).kind, Kind::Unsure)
        << "a call made by an older build a minute before";
    EXPECT_TRUE(weighed(earlier, {asked}, {}, kReadAt, kTime - 120).disproven.isEmpty());
    EXPECT_EQ(judged({{71, kTime}}, {asked}, 1, {}, kReadAt, kTime - 3600).kind, Kind::Stored)
        << "the ledger reaches back far enough";
}

// An upload that every explanation leaves without a copy, once the server can no longer act on
// it, is shown to have left none; one that may still be acted on, or may have left one, is not.
TEST(ServerCopyFinder, AnUploadThatCannotHaveLeftACopyIsDisproven) {
    const Entry first = unanswered(1, kTime);
    const Entry redial = confirmed(2, kTime + 20 * kMinute);
    const ServerCopyFinder::Weighing weighing = weighed({{72, kTime + 20 * kMinute}}, {first, redial});
    EXPECT_EQ(weighing.verdicts.value(1).kind, Kind::NotStored);
    EXPECT_EQ(weighing.disproven, QList<qint64>{10});

    const ServerCopyFinder::Weighing early = weighed({}, {first}, {}, kTime + kLate - 5);
    EXPECT_TRUE(early.disproven.isEmpty()) << "the server may still act on it";
    EXPECT_EQ(early.verdicts.value(1).kind, Kind::Unsure);

    // Two uploads of one record, one copy: one of them left it, which one cannot be told.
    const Entry twice = call(3, kTime, {upload(30, kTime, Outcome::Unanswered), upload(31, kTime + 60, Outcome::Unanswered)});
    const ServerCopyFinder::Weighing both = weighed({{73, kTime + 61}}, {twice});
    EXPECT_EQ(both.verdicts.value(3).kind, Kind::Stored);
    EXPECT_TRUE(both.disproven.isEmpty());
}

// `entries` as the ledger keeps them once the uploads of `sendIds` were shown to have left nothing.
QList<Entry> afterDisproving(QList<Entry> entries, const QList<qint64>& sendIds) {
    for (Entry& entry : entries) {
        for (Send& send : entry.sends) {
            if (sendIds.contains(send.id))
                send.outcome = Outcome::Disproven;
        }
    }
    return entries;
}

// A record settled as stored left its copy through one of its uploads, and with the same hull
// span any of them can be the one: none of them is ever shown to have left nothing, so the
// span of its copy stays its own, and a later record of its kind whose span the server's
// clock stepped onto that copy is never settled on it.
TEST(ServerCopyFinder, TheUploadsOfARecordSettledAsStoredAreNeverDisprovenOneByOne) {
    const struct {
        const char* name;
        qint64 step; // the server's clock set on by this much between the settled record's uploads
    } cases[] = {
        {"the clock set on 30 min", 30 * kMinute},
        {"the clock set back 30 min", -30 * kMinute},
        {"the clock set on 2 h", 2 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Its first upload went out before the step, its second after; the copy lies where only
        // the second's can.
        Entry settled = call(1, kTime, {upload(10, kTime, Outcome::Unanswered),
                                        upload(11, kTime + 13 * kMinute, Outcome::Unanswered, c.step)});
        settled.found = true;
        settled.waiting = false;
        // Made a minute later, sent after the step and lost: its span meets the copy too.
        const Entry later = call(2, kTime + kMinute, {upload(20, kTime + 14 * kMinute, Outcome::Unanswered, c.step)});
        const QList<Copy> copies{{71, kTime + c.step + kMinute}};
        const ServerCopyFinder::Clock clock{{observed(0, kTime - 3600, kTime + 11 * kMinute),
                                             observed(c.step, kTime + 12 * kMinute, kReadAt)},
                                            {}};

        // A look-up for another record of the customer weighs it again.
        const auto keepsItsUploads = [](const ServerCopyFinder::Weighing& weighing) {
            return !weighing.disproven.contains(10) && !weighing.disproven.contains(11);
        };
        const ServerCopyFinder::Weighing again = weighed(copies, {settled}, clock);
        EXPECT_TRUE(keepsItsUploads(again));
        const ServerCopyFinder::Weighing withTheLater =
            weighed(copies, afterDisproving({settled}, again.disproven) + QList<Entry>{later}, clock);
        EXPECT_TRUE(keepsItsUploads(withTheLater));
        EXPECT_NE(withTheLater.verdicts.value(2).kind, Kind::Stored) << "the later record is sent";
    }
}

// A call confirmed after the look-up's read went out may have been acted on after the read was
// served: its copy is not required there, so it takes no other record's copy, and the record
// whose copy that is is neither disproven nor, later, taken from.
TEST(ServerCopyFinder, AConfirmationAfterTheReadDoesNotRequireItsCopyInIt) {
    const qint64 readAt = kTime + 20 * kMinute;
    const Entry lost = unanswered(1, kTime);
    Entry racing = confirmed(2, kTime + 20);
    racing.sends.first().sentAt = readAt - 1;
    racing.sends.first().answeredAt = readAt + 1;
    const ServerCopyFinder::Weighing weighing = weighed({{71, kTime + 20}}, {lost, racing}, {}, readAt);
    EXPECT_NE(weighing.verdicts.value(1).kind, Kind::NotStored);
    EXPECT_TRUE(weighing.disproven.isEmpty());

    // Answered before the read went out, its copy is in it: the lost call left nothing.
    racing.sends.first().answeredAt = readAt - 1;
    const ServerCopyFinder::Weighing before = weighed({{71, kTime + 20}}, {lost, racing}, {}, readAt);
    EXPECT_EQ(before.verdicts.value(1).kind, Kind::NotStored);
    EXPECT_EQ(before.disproven, QList<qint64>{10});
}

// A look-up waits only while an upload that could leave a copy where the record's own could lie
// may still be acted on.
TEST(ServerCopyFinder, ALookUpWaitsOnlyForUploadsThatCanConfuseIt) {
    const qint64 now = kTime + kLate + ServerCopyFinder::kSecondsSlack + 30;
    const Entry asked = unanswered(1, kTime);
    const QList<Copy> itsCopy{{71, kTime + 61}};
    const struct {
        const char* name;
        QList<Entry> entries;
        QList<Copy> copies;
        std::optional<qint64> until;
    } cases[] = {
        {"nothing else", {asked}, itsCopy, std::nullopt},
        {"its own upload may still be acted on, no copy yet",
         {call(1, kTime, {upload(10, now - 60, Outcome::Unanswered)})},
         {},
         now - 60 + kLate + ServerCopyFinder::kSecondsSlack + 1},
        {"its own upload may still be acted on, its copy already there",
         {call(1, kTime, {upload(10, now - 60, Outcome::Unanswered)})},
         itsCopy,
         std::nullopt},
        {"a neighbour sent a minute ago",
         {asked, call(2, kTime + 60, {upload(20, now - 60, Outcome::Unanswered)})},
         itsCopy,
         now - 60 + kLate + ServerCopyFinder::kSecondsSlack + 1},
        {"a neighbour sent a minute ago, its copy far from where the asked one's lies",
         {asked, call(2, kTime + 25 * kMinute, {upload(20, now - 60, Outcome::Unanswered)})},
         itsCopy,
         std::nullopt},
        {"a confirmed neighbour", {asked, confirmed(2, kTime + 60)}, itsCopy, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judged(c.copies, c.entries, 1, {}, now).waitUntil, c.until);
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
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, unanswered(0, kTime), {})), QList<qint64>{1});
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, sms, {})), QList<qint64>{2});
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, noted, {})), QList<qint64>{5});

    // Copies whose id the ledger names (a confirmation's, a look-up's find, an edit's target) are
    // explained by it; a note's id says nothing of a call.
    Entry claimedCall = confirmed(8, kTime);
    claimedCall.serverId = 1;
    Entry foundCall = unanswered(9, kTime);
    foundCall.found = true;
    foundCall.serverId = 1;
    Entry editedNote = noted;
    editedNote.content = QStringLiteral("报价");
    editedNote.editOf = 5;
    editedNote.serverId = 5;
    Entry noteOfId2 = noted;
    noteOfId2.serverId = 2;
    EXPECT_TRUE(ServerCopyFinder::copiesOf(customer, kSales, unanswered(0, kTime), {claimedCall}).isEmpty());
    EXPECT_TRUE(ServerCopyFinder::copiesOf(customer, kSales, unanswered(0, kTime), {foundCall}).isEmpty());
    EXPECT_EQ(ids(ServerCopyFinder::copiesOf(customer, kSales, sms, {noteOfId2})), QList<qint64>{2});
    EXPECT_TRUE(ServerCopyFinder::copiesOf(customer, kSales, noted, {editedNote}).isEmpty());
}

// A note of the ledger: `text` written at `time`, with its uploads.
Entry note(qint64 id, qint64 time, const QString& text, QList<Send> sends) {
    Entry entry = call(id, time, std::move(sends));
    entry.kind = Entry::Kind::Note;
    entry.contactType = 0;
    entry.content = text;
    return entry;
}

// A note confirmed with the server's id when it was made.
Entry confirmedNote(qint64 id, qint64 time, const QString& text, qint64 serverId) {
    Entry entry = note(id, time, text, {upload(id * 10, time, Outcome::Confirmed)});
    entry.serverId = serverId;
    return entry;
}

// An edit, made at `sentAt`, giving the server's note `target` (written at `time`) the text `text`.
Entry editOf(qint64 id, qint64 target, qint64 time, const QString& text, qint64 sentAt, Outcome outcome) {
    Entry entry = note(id, time, text, {upload(id * 10, sentAt, outcome)});
    entry.editOf = target;
    entry.serverId = target;
    entry.waiting = false;
    return entry;
}

// A note of `text` on the server's timeline, the salesperson's.
TraceDetailEntity serverNote(qint64 id, qint64 time, const QString& text) {
    TraceDetailEntity made;
    made.ID = id;
    made.time = time;
    made.salesID = kSales;
    made.content = text;
    return made;
}

// A note the server confirmed without naming its copy is stored: the weighing tells which copy is
// its own where its explanations single one out, and never takes it for one that left nothing.
TEST(ServerCopyFinder, TheCopyOfANoteConfirmedWithoutItsIdIsFoundWhereItCanBeToldApart) {
    const QString text = QStringLiteral("周末带家人试驾");
    const Entry unnamed = note(1, kTime, text, {upload(10, kTime, Outcome::Confirmed)});
    // Found by a look-up that could not name its copy: weighed the same, so that what changed on
    // it since can go to its copy.
    Entry foundUnnamed = note(1, kTime, text, {upload(10, kTime, Outcome::Unanswered)});
    foundUnnamed.found = true;
    const struct {
        const char* name;
        QList<Copy> copies;
        qint64 coveredSince;
        Kind kind;
        std::optional<qint64> copy;
    } cases[] = {
        {"its only copy", {{70, kTime}, {71, kTime + 3600}}, 0, Kind::Stored, 70},
        {"no copy where it could lie", {{71, kTime + 3600}}, 0, Kind::Unsure, std::nullopt},
        {"where the ledger does not reach back", {{70, kTime}}, kTime - 60, Kind::Unsure, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Entry& entry : {unnamed, foundUnnamed}) {
            SCOPED_TRACE(entry.found ? "found" : "confirmed");
            const ServerCopyFinder::Verdict verdict = judged(c.copies, {entry}, 1, {}, kReadAt, c.coveredSince);
            EXPECT_EQ(verdict.kind, c.kind);
            EXPECT_EQ(verdict.copy, c.copy);
        }
    }
    Entry named = unnamed;
    named.serverId = 70;
    EXPECT_FALSE(weighed({{70, kTime}}, {named}).verdicts.contains(1)) << "one named by its id needs no weighing";
}

// A copy the ledger knows by its id (a confirmed note's, a found one's, an edit's target) is
// explained by that id, whatever text it shows now: it is never taken for another record of its
// text, and the upload it came from takes no other copy of its old text.
TEST(ServerCopyFinder, ACopyTheLedgerKnowsByItsIdIsExplainedByItNotByItsTime) {
    const QString waiting = QStringLiteral("周末带家人试驾");
    const QString other = QStringLiteral("报价已发");
    const QString third = QStringLiteral("改约下周");
    const Entry itsUpload = note(1, kTime, waiting, {upload(10, kTime, Outcome::Unanswered)});
    const Entry confirmedLater = confirmedNote(2, kTime + 180, other, 72);
    const Entry editLost = editOf(3, 72, kTime + 180, waiting, kTime + 240, Outcome::Unanswered);
    const Entry editedIn = editOf(3, 72, kTime + 180, waiting, kTime + 240, Outcome::Confirmed);
    const Entry editedOn = editOf(4, 72, kTime + 180, third, kTime + 300, Outcome::Confirmed);
    Entry found = note(2, kTime + 180, other, {upload(20, kTime + 180, Outcome::Unanswered)});
    found.found = true;
    found.serverId = 72;
    const struct {
        const char* name;
        QList<TraceDetailEntity> timeline;
        QList<Entry> ledger; // the record asked about is the first
        Kind kind;
        std::optional<qint64> copy;
    } cases[] = {
        {"a confirmed note 3 min later edited into its words, the edit's answer lost",
         {serverNote(72, kTime + 180, waiting)},
         {itsUpload, confirmedLater, editLost},
         Kind::NotStored,
         std::nullopt},
        {"a confirmed note edited into its words, then into others",
         {serverNote(72, kTime + 180, third)},
         {itsUpload, confirmedLater, editedIn, editedOn},
         Kind::NotStored,
         std::nullopt},
        {"acted on, a confirmed note edited into its words, then into others",
         {serverNote(71, kTime + 1, waiting), serverNote(72, kTime + 180, third)},
         {itsUpload, confirmedLater, editedIn, editedOn},
         Kind::Stored,
         71},
        {"a found note edited into its words, the edit's answer lost",
         {serverNote(72, kTime + 180, waiting)},
         {itsUpload, found, editLost},
         Kind::NotStored,
         std::nullopt},
        {"a note no entry claims edited into its words, the edit's answer lost",
         {serverNote(72, kTime + 180, waiting)},
         {itsUpload, editLost},
         Kind::NotStored,
         std::nullopt},
        // The edited note's old words: its confirmed upload leaves no copy of them to take.
        {"acted on late, a confirmed note of its words edited away",
         {serverNote(71, kTime + 181, other), serverNote(72, kTime + 180, waiting)},
         {note(1, kTime, other, {upload(10, kTime, Outcome::Unanswered)}), confirmedLater, editedIn},
         Kind::Stored,
         71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetailEntity customer;
        customer.clienttracedetails = c.timeline;
        const Entry& asked = c.ledger.first();
        QList<Entry> kind;
        std::copy_if(c.ledger.cbegin(), c.ledger.cend(), std::back_inserter(kind),
                     [&asked](const Entry& entry) { return entry.sameKindAs(asked); });
        const ServerCopyFinder::Weighing weighing =
            weighed(ServerCopyFinder::copiesOf(customer, kSales, asked, c.ledger), kind);
        EXPECT_EQ(weighing.verdicts.value(1).kind, c.kind);
        EXPECT_EQ(weighing.verdicts.value(1).copy, c.copy);
    }
}

// The server's copies of the device's confirmed records tell the clock it stamps with: a note's
// by the id its confirmation gave, a call's only where no other copy of its kind could be it. A
// record with another upload besides, or a copy that cannot be told, tells nothing.
TEST(ServerCopyFinder, ConfirmedRecordsCopiesTellTheClockTheServerStampsWith) {
    const auto contactAt = [](qint64 id, qint64 time) {
        ContactDetailEntity made;
        made.ID = id;
        made.time = time;
        made.type = 1;
        made.srcSalesID = kSales;
        return made;
    };
    const auto noteAt = [](qint64 id, qint64 time) {
        TraceDetailEntity made;
        made.ID = id;
        made.time = time;
        made.salesID = kSales;
        made.content = QStringLiteral("试驾");
        return made;
    };
    Entry note = confirmed(1, kTime);
    note.kind = Entry::Kind::Note;
    note.contactType = 0;
    note.content = QStringLiteral("试驾");
    note.serverId = 71;
    const struct {
        const char* name;
        Entry entry;
        QList<ContactDetailEntity> contacts;
        QList<TraceDetailEntity> notes;
        std::optional<qint64> offset; // seconds, when one is told
    } cases[] = {
        {"a note found by its id, 5 min behind", note, {}, {noteAt(70, kTime), noteAt(71, kTime - 5 * kMinute)},
         -5 * kMinute},
        {"a note whose id is not on the timeline", note, {}, {noteAt(70, kTime - 5 * kMinute)}, std::nullopt},
        {"the only call near it, 3 s behind", confirmed(1, kTime), {contactAt(71, kTime - 3), contactAt(72, kTime + 3600)},
         {}, -3},
        {"two calls near it", confirmed(1, kTime), {contactAt(71, kTime - 3), contactAt(72, kTime + 2 * kMinute)}, {},
         std::nullopt},
        {"a call that went unanswered once before",
         call(1, kTime, {upload(10, kTime, Outcome::Unanswered), upload(11, kTime + 60, Outcome::Confirmed)}),
         {contactAt(71, kTime - 3)},
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetailEntity customer;
        customer.contactdetails = c.contacts;
        customer.clienttracedetails = c.notes;
        const QList<ServerClock::Stretch> stamps = ServerCopyFinder::stampsOf(customer, kSales, {c.entry}, {}, kReadAt);
        if (!c.offset) {
            EXPECT_TRUE(stamps.isEmpty());
            continue;
        }
        ASSERT_EQ(stamps.size(), 1);
        EXPECT_LE(stamps.first().lowMs, *c.offset * 1000);
        EXPECT_GE(stamps.first().highMs, *c.offset * 1000);
        EXPECT_LE(stamps.first().highMs - stamps.first().lowMs, 2 * ServerCopyFinder::kSecondsSlack * 1000);
    }
}

// Many random days of one customer's calls: uploads answered, lost after the server acted, lost
// before it, acted on late, with the server's clock known or not, far off or stepped once during
// the day. However the copies fall, a record taken as stored is on the server, one taken as not
// stored is not, and an upload shown to have left nothing left nothing.
TEST(ServerCopyFinder, RandomUploadsNeverLeadToAWrongCertainty) {
    QRandomGenerator random(57);
    int certain = 0;
    for (int day = 0; day < 600; ++day) {
        // A device that knows the server's clock knows it whatever its size; one that knows
        // nothing of it meets one within the bound (the stated limit).
        const bool knowsClock = random.bounded(3) != 0;
        const bool far = knowsClock && random.bounded(3) == 0;
        const qint64 offset = far ? (random.bounded(2) ? 1 : -1) * (20 * kMinute + random.bounded(int(2 * 3600)))
                                  : random.bounded(int(kSkew + 1)) - kSkew / 2;
        // The server's clock is set on by `step` at `stepAt`, or never.
        const bool stepped = random.bounded(3) == 0;
        const qint64 step = !stepped ? 0
                            : knowsClock ? random.bounded(int(4 * kSkew + 1)) - 2 * kSkew
                                         : random.bounded(int(kSkew + 1)) - kSkew / 2;
        const qint64 stepAt = kTime + random.bounded(3 * 3600);
        const auto offsetAt = [&](qint64 at) { return at >= stepAt ? offset + step : offset; };
        QList<Entry> entries;
        QList<Copy> copies;
        QSet<qint64> actedSends;
        QSet<qint64> storedEntries;
        qint64 time = kTime;
        const int records = 1 + random.bounded(8);
        for (int i = 1; i <= records; ++i) {
            time += random.bounded(900);
            Entry entry = call(i, time, {});
            const int sends = 1 + random.bounded(3);
            qint64 sentAt = time;
            for (int s = 0; s < sends; ++s) {
                sentAt += random.bounded(600);
                const bool known = knowsClock;
                const bool acted = random.bounded(2) == 0;
                const bool answered = acted && random.bounded(2) == 0;
                const qint64 late = answered ? 0 : random.bounded(int(kLate + 1));
                Send send = upload(i * 10 + s, sentAt, answered ? Outcome::Confirmed : Outcome::Unanswered,
                                   known ? std::optional<qint64>(offsetAt(sentAt)) : std::nullopt);
                if (acted) {
                    copies.append({qint64(copies.size() + 100), time + offsetAt(sentAt + late) + late});
                    actedSends.insert(send.id);
                    storedEntries.insert(entry.id);
                }
                entry.sends.append(send);
            }
            entries.append(entry);
        }
        // What the device saw of the server's clock: before the day, and at the look-up.
        ServerCopyFinder::Clock clock{{observed(offsetAt(kReadAt), kReadAt - 1, kReadAt)}, {}};
        if (knowsClock)
            clock.dates.prepend(observed(offset, kTime - 3600, kTime - 60));
        if (stepped && random.bounded(2) == 0)
            clock.dates.insert(clock.dates.size() - 1, observed(offset + step, stepAt + 30, stepAt + 600));
        const ServerCopyFinder::Weighing weighing = weighed(copies, entries, clock);
        for (const Entry& entry : entries) {
            if (!entry.hasUnanswered() || entry.isHeldByServer())
                continue;
            const ServerCopyFinder::Verdict verdict = weighing.verdicts.value(entry.id);
            if (verdict.kind == Kind::Stored) {
                ASSERT_TRUE(storedEntries.contains(entry.id)) << "day " << day << " record " << entry.id;
            }
            if (verdict.kind == Kind::NotStored) {
                ASSERT_FALSE(storedEntries.contains(entry.id)) << "day " << day << " record " << entry.id;
            }
            certain += verdict.kind != Kind::Unsure ? 1 : 0;
        }
        for (const qint64 send : weighing.disproven)
            ASSERT_FALSE(actedSends.contains(send)) << "day " << day << " upload " << send;
    }
    EXPECT_GT(certain, 300) << "most records are settled one way or the other";
}

// A ledger complete only from a moment on reaches as far forward as the highest offset the
// device knows of the server's clock can carry a copy of a record made before it: the Date's
// stretches by their high end, the observations of the stamps, and the distance the stamps may
// lie off the Date. A record made 25 min after that moment, with such an offset of 25 min about
// it, is not settled on a copy 30 min after it, which an older record could have left.
TEST(ServerCopyFinder, TheLedgerIsCompleteOnlyBeyondWhereTheHighestOffsetCarriesAnOlderCopy) {
    const qint64 coveredSince = kTime;
    const qint64 made = coveredSince + 25 * kMinute;
    const Entry asked = unanswered(1, made);
    const QList<Copy> olderCopy{{70, coveredSince + 30 * kMinute}};
    constexpr qint64 kHighMs = 25 * kMinute * 1000;
    const ServerClock::Stretch about{0, kHighMs, (made - 60) * 1000, (made + kLate) * 1000};
    const struct {
        const char* name;
        ServerCopyFinder::Clock clock;
    } cases[] = {
        {"a Date stretch of 0 to 25 min about it", {{about}, {}}},
        {"an observation of the stamps of 0 to 25 min about it", {{}, {about}}},
        {"the stamps 0 to 25 min off the Date", {{}, {}, 0, kHighMs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judged(olderCopy, {asked}, 1, c.clock, kReadAt, coveredSince).kind, Kind::Unsure);
        EXPECT_EQ(judged(olderCopy, {asked}, 1, c.clock, kReadAt, coveredSince - 3600).kind, Kind::Stored)
            << "the ledger reaches back far enough";
    }
}

// What a confirmed record's copy tells of the stamps: the server acted at any moment until its
// answer came, so the copy's distance from the record, less anything up to how long the answer
// took, is the offset. Every offset that puts the copy there is in the observation.
TEST(ServerCopyFinder, AnObservationOfTheStampsHoldsEveryMomentTheServerMayHaveActedAt) {
    const auto contactAt = [](qint64 id, qint64 time) {
        ContactDetailEntity made;
        made.ID = id;
        made.time = time;
        made.type = 1;
        made.srcSalesID = kSales;
        return made;
    };
    const auto answeredAfter = [](Entry entry, qint64 took) {
        entry.sends.first().answeredAt = entry.sends.first().sentAt + took;
        return entry;
    };
    Entry note = confirmed(1, kTime);
    note.kind = Entry::Kind::Note;
    note.contactType = 0;
    note.content = QStringLiteral("试驾");
    note.serverId = 71;
    const struct {
        const char* name;
        Entry entry;
        qint64 copyAfter; // the copy's distance from the record, seconds
        qint64 took;      // how long the answer took, seconds
    } cases[] = {
        {"a call answered after a minute, its copy a minute on", confirmed(1, kTime), kMinute, kMinute},
        {"a call answered after a minute, its copy at its time", confirmed(1, kTime), 0, kMinute},
        {"a note answered after 90 s, its copy 30 s on", note, 30, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetailEntity customer;
        customer.contactdetails = {contactAt(71, kTime + c.copyAfter)};
        customer.clienttracedetails = {serverNote(71, kTime + c.copyAfter, QStringLiteral("试驾"))};
        const QList<ServerClock::Stretch> stamps =
            ServerCopyFinder::stampsOf(customer, kSales, {answeredAfter(c.entry, c.took)}, {}, kReadAt);
        ASSERT_EQ(stamps.size(), 1);
        EXPECT_LE(stamps.first().lowMs, (c.copyAfter - c.took) * 1000) << "acted on as its answer came";
        EXPECT_GE(stamps.first().highMs, c.copyAfter * 1000) << "acted on as it arrived";
    }
}

// A note the server confirmed without naming its copy is on the server: however its copy is
// weighed, it is never taken for one that left nothing, not even when its answer came after the
// look-up's read went out and the read shows no copy of it.
TEST(ServerCopyFinder, ANoteConfirmedWithoutItsIdIsNeverFoundNotStored) {
    const QString text = QStringLiteral("周末带家人试驾");
    const qint64 readAt = kTime + 11 * kMinute;
    Send slow = upload(10, kTime, Outcome::Confirmed);
    slow.answeredAt = readAt + kMinute;
    const struct {
        const char* name;
        Entry entry;
        QList<Copy> copies;
    } cases[] = {
        {"answered after the read, no copy in it", note(1, kTime, text, {slow}), {}},
        {"answered after the read, a copy of its words long before", note(1, kTime, text, {slow}),
         {{70, kTime - 3600}}},
        {"lost once, then answered after the read, no copy in it",
         note(1, kTime, text, {upload(9, kTime - 30, Outcome::Unanswered), slow}),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(judged(c.copies, {c.entry}, 1, {}, readAt).kind, Kind::NotStored);
    }
}

} // namespace
