#include "UserDatabasesFixture.h"

#include "data/net/ServerClock.h"
#include "data/net/ServerStampClock.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"
#include "platform/foundation/Clock.h"
#include "support/WaitFor.h"

#include <functional>
#include <optional>

namespace {

constexpr qint64 kNow = 1433124000;
constexpr qint64 kDay = UploadLedger::kDaySeconds;
const QString kPhone = QStringLiteral("13800000000");

std::shared_ptr<UploadLedger> ledger() {
    return DBHelper::sharedInstance()->uploadLedger();
}

// A look-up's verdicts: the entry found as `copy` (none, a copy not singled out), the uploads
// shown to have left nothing.
LookUpVerdicts verdicts(std::optional<std::pair<qint64, std::optional<qint64>>> found, QList<qint64> disproven = {}) {
    LookUpVerdicts written;
    if (found)
        written.found.append(*found);
    written.disproven = std::move(disproven);
    return written;
}

UploadLedgerEntry contact(qint64 cid, qint64 time, std::optional<qint64> queueRow = std::nullopt) {
    UploadLedgerEntry record;
    record.kind = UploadLedgerEntry::Kind::Contact;
    record.cid = cid;
    record.contactType = 1;
    record.time = time;
    record.queueRow = queueRow;
    return record;
}

UploadLedgerEntry note(qint64 cid, qint64 time, const QString& text, qint64 queueRow) {
    UploadLedgerEntry record;
    record.kind = UploadLedgerEntry::Kind::Note;
    record.cid = cid;
    record.content = text;
    record.time = time;
    record.queueRow = queueRow;
    return record;
}

class UploadLedgerTest : public UserDatabasesFixture {
protected:
    void SetUp() override {
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        ServerClock::reset();
        ServerStampClock::reset();
        UserDatabasesFixture::SetUp();
    }
    void TearDown() override {
        UserDatabasesFixture::TearDown();
        ServerClock::reset();
        ServerStampClock::reset();
        Clock::setNow(std::nullopt);
    }

    // Writes one upload and its answer, waiting for both writes.
    static UploadLedger::Started upload(const UploadLedgerEntry& record, UploadLedger::Answer answer,
                                        std::optional<qint64> serverId = std::nullopt) {
        const std::shared_ptr<UploadLedger> table = ledger();
        std::optional<UploadLedger::Started> started;
        const qint64 ticket =
            table->begin(record, nullptr, [&](UploadLedger::Started written) { started = written; });
        EXPECT_TRUE(table->isOnItsWay(record));
        EXPECT_TRUE(waitFor([&] { return started.has_value(); }));
        table->end(ticket, *started, answer, serverId);
        EXPECT_TRUE(waitFor([&] { return !table->isOnItsWay(record); }));
        return *started;
    }

    static QList<UploadLedgerEntry> entriesOfRow(UploadLedgerEntry::Kind kind, qint64 row) {
        std::optional<QList<UploadLedgerEntry>> read;
        ledger()->entriesOfRow(kind, row, nullptr, [&](QList<UploadLedgerEntry> entries) { read = entries; });
        EXPECT_TRUE(waitFor([&] { return read.has_value(); }));
        return read.value_or(QList<UploadLedgerEntry>());
    }

    // Each entry's uploads, as outcomes.
    static QList<QList<UploadLedgerSend::Outcome>> outcomes() {
        QList<QList<UploadLedgerSend::Outcome>> read;
        for (const UploadLedgerEntry& entry : ledger()->all()) {
            QList<UploadLedgerSend::Outcome> each;
            for (const UploadLedgerSend& send : entry.sends)
                each.append(send.outcome);
            read.append(each);
        }
        return read;
    }
};

using Outcome = UploadLedgerSend::Outcome;

// Each upload is written before it goes out and its answer kept after: a confirmation (with
// the server's id of a note), a refusal or nothing usable. An upload is on its way, for its kind
// alone, until its answer is written. All of it outlives a restart and another salesperson's
// sign-in.
TEST_F(UploadLedgerTest, EachUploadAndItsAnswerAreKeptThroughARestartAndAnotherSignIn) {
    const UploadLedger::Started call = upload(contact(7, kNow - 5, 31), UploadLedger::Answer::Unknown);
    EXPECT_FALSE(ledger()->isOnItsWay(contact(8, kNow)));
    Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow + 40));
    EXPECT_EQ(upload(contact(7, kNow - 5, 31), UploadLedger::Answer::Unknown).entry, call.entry)
        << "its next upload is written on the same entry";
    const UploadLedger::Started noted = upload(note(7, kNow, "试驾", 40), UploadLedger::Answer::Unknown);
    EXPECT_EQ(upload(note(7, kNow, "试驾", 40), UploadLedger::Answer::Confirmed, 5301).entry, noted.entry);
    // The same row with another text (an edit while it waited) is another entry.
    EXPECT_NE(upload(note(7, kNow, "试驾，改", 40), UploadLedger::Answer::NotStored).entry, noted.entry);
    upload(contact(9, kNow), UploadLedger::Answer::NotStored);
    const QList<QList<Outcome>> expected{{Outcome::Unanswered, Outcome::Unanswered},
                                         {Outcome::Unanswered, Outcome::Confirmed},
                                         {Outcome::NotStored},
                                         {Outcome::NotStored}};
    ASSERT_EQ(outcomes(), expected);

    closeAll();
    openUser(QStringLiteral("13900000000"));
    EXPECT_TRUE(ledger()->all().isEmpty()) << "each salesperson has their own ledger";
    closeAll();
    openUser(kPhone);
    EXPECT_EQ(outcomes(), expected);
    const QList<UploadLedgerEntry> calls = entriesOfRow(UploadLedgerEntry::Kind::Contact, 31);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().id, call.entry);
    EXPECT_EQ(valuesOf(calls.first().sends, &UploadLedgerSend::sentAt), (QList<qint64>{kNow, kNow + 40}));
    EXPECT_TRUE(calls.first().hasUnanswered());
    const QList<UploadLedgerEntry> notes = entriesOfRow(UploadLedgerEntry::Kind::Note, 40);
    ASSERT_EQ(notes.size(), 2) << "one entry per text the note went out with";
    EXPECT_TRUE(notes.first().isHeldByServer());
    EXPECT_EQ(notes.first().serverId, 5301);
    EXPECT_FALSE(notes.last().isHeldByServer());
}

// A look-up's findings are kept: a record found on the server with its copy's id or without one,
// and uploads shown to have left nothing, which no longer count.
TEST_F(UploadLedgerTest, ALookUpsFindingsAreKept) {
    const UploadLedger::Started first = upload(contact(7, kNow, 31), UploadLedger::Answer::Unknown);
    const UploadLedger::Started second = upload(contact(7, kNow, 31), UploadLedger::Answer::Unknown);
    ledger()->writeLookUp(verdicts({{second.entry, 6601}}, {first.send}), nullptr, nullptr);
    ledger()->all(); // after the write, on the file's queue
    closeAll();
    openUser(kPhone);
    const QList<UploadLedgerEntry> calls = entriesOfRow(UploadLedgerEntry::Kind::Contact, 31);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls.first().found);
    EXPECT_EQ(calls.first().serverId, 6601);
    EXPECT_EQ(valuesOf(calls.first().sends, &UploadLedgerSend::outcome),
              (QList<Outcome>{Outcome::Disproven, Outcome::Unanswered}));

    // Found where the look-up could not tell which copy is its own: held, with no id.
    const UploadLedger::Started unnamed = upload(contact(7, kNow + 60, 32), UploadLedger::Answer::Unknown);
    ledger()->writeLookUp(verdicts({{unnamed.entry, std::nullopt}}), nullptr, nullptr);
    ledger()->all();
    closeAll();
    openUser(kPhone);
    const QList<UploadLedgerEntry> found = entriesOfRow(UploadLedgerEntry::Kind::Contact, 32);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first().isHeldByServer());
    EXPECT_EQ(found.first().serverId, std::nullopt);
}

// What a look-up settles is written whole or not at all: the entries it found, the marks of its
// rows and the rows that leave, each only as it was read (a note edited since stays, as an edit
// of the copy found). A write that fails midway leaves every row, mark and entry as it was, and
// tells that every row stays.
TEST_F(UploadLedgerTest, ALookUpsVerdictsAreWrittenInOneTransaction) {
    const struct {
        const char* name;
        bool fails;
    } cases[] = {{"written", false}, {"failing at its last verdict", true}};
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeAll();
        openUser(QStringLiteral("1390000002%1").arg(++file));
        const std::shared_ptr<ContactQueueDB> contacts = DBHelper::sharedInstance()->contactQueueDB();
        const std::shared_ptr<TraceDB> notes = DBHelper::sharedInstance()->traceDB();
        // The records as a pass reads them from their queues.
        ContactInfoData made;
        made.cid = 7;
        made.contacttime = kNow;
        ASSERT_GT(contacts->insertContactData(made), 0);
        made.contacttime = kNow + 5;
        ASSERT_GT(contacts->insertContactData(made), 0);
        const QList<ContactInfoData> calls = contacts->getAllContactData(); // newest first
        ASSERT_EQ(calls.size(), 2);
        const ContactInfoData call = calls.last();
        const ContactInfoData unmarked = calls.first();
        TraceDetailEntity written;
        written.customerID = 7;
        written.time = kNow + 10;
        written.content = QStringLiteral("试驾回访");
        ASSERT_GT(notes->insertData(written), 0);
        const TraceDetailEntity read = notes->getAllData().value(0);
        TraceDetailEntity edited = read;
        edited.content = QStringLiteral("试驾回访，已改");
        ASSERT_TRUE(notes->updateDataWithTraceEntity(edited));
        const UploadLedger::Started callSent = upload(contact(7, kNow, *call.ID), UploadLedger::Answer::Unknown);
        const UploadLedger::Started noteSent =
            upload(note(7, kNow + 10, read.content, *read.queueRowID), UploadLedger::Answer::Unknown);
        if (c.fails) {
            SQLite::Database raw = rawConnection("rksDB.db", QStringLiteral("1390000002%1").arg(file));
            failWritesWhere(raw, "UPDATE", "UploadLedger", "serverid", 6602);
        }

        std::optional<QList<bool>> kept;
        LookUpVerdicts settling = verdicts({{callSent.entry, 6601}});
        settling.found.append({noteSent.entry, 6602});
        settling.unmarked = {unmarked};
        settling.settled = {{call, 6601}, {read, 6602}};
        ledger()->writeLookUp(settling, nullptr, [&](QList<bool> stays) { kept = stays; });
        ASSERT_TRUE(waitFor([&] { return kept.has_value(); }));

        const QList<ContactInfoData> queuedCalls = contacts->getAllContactData();
        const QList<TraceDetailEntity> queuedNotes = notes->getAllData();
        QList<qint64> foundIds;
        for (const UploadLedgerEntry& entry : ledger()->all()) {
            if (entry.found)
                foundIds.append(*entry.serverId);
        }
        ASSERT_EQ(queuedNotes.size(), 1) << "the note edited since it was read stays";
        if (c.fails) {
            EXPECT_EQ(*kept, (QList<bool>{true, true}));
            EXPECT_EQ(queuedCalls.size(), 2);
            EXPECT_FALSE(queuedCalls.first().sentUnanswered || queuedCalls.last().sentUnanswered);
            EXPECT_TRUE(foundIds.isEmpty());
            EXPECT_EQ(queuedNotes.first().ID, -1) << "still a new note";
        } else {
            EXPECT_EQ(*kept, (QList<bool>{false, true}));
            ASSERT_EQ(queuedCalls.size(), 1);
            EXPECT_EQ(queuedCalls.first().ID, unmarked.ID);
            EXPECT_TRUE(queuedCalls.first().sentUnanswered);
            EXPECT_EQ(foundIds, (QList<qint64>{6601, 6602}));
            EXPECT_EQ(queuedNotes.first().ID, 6602) << "an edit of the copy found";
            EXPECT_EQ(queuedNotes.first().content, edited.content);
        }
    }
}

// A look-up's verdict, and what it observed of the stamps alone, keep the server's clocks as the
// look-up saw them: a restart right after weighs what still waits with every offset the verdict
// rested on, the look-up's own answer included.
TEST_F(UploadLedgerTest, ALookUpsVerdictKeepsTheServersClocksAsItSawThem) {
    const struct {
        const char* name;
        std::function<void(const UploadLedger::Started&)> verdict;
    } cases[] = {
        {"found",
         [](const UploadLedger::Started& lost) {
             ledger()->writeLookUp(verdicts({{lost.entry, 6601}}), nullptr, nullptr);
         }},
        {"shown to have left nothing",
         [](const UploadLedger::Started& lost) {
             ledger()->writeLookUp(verdicts(std::nullopt, {lost.send}), nullptr, nullptr);
         }},
        {"stamps observed",
         [](const UploadLedger::Started&) { ledger()->writeLookUp(verdicts(std::nullopt), nullptr, nullptr); }},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeAll();
        const QString phone = QStringLiteral("1390000001%1").arg(++file);
        openUser(phone);
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        ServerClock::reset();
        ServerStampClock::reset();
        const ServerClock::Offset before{-500, 500, kNow * 1000 - 60000};
        ServerClock::restoreHistory({{-500, 500, kNow * 1000 - 60000, kNow * 1000 - 60000}});
        ServerClock::restore(before);
        const UploadLedger::Started lost = upload(contact(7, kNow, 31), UploadLedger::Answer::Unknown);

        // The look-up, past the time the server could act: its answer shows the server's clock
        // stepped five minutes back, and a confirmed record's copy shows its stamps.
        const qint64 lookUpMs = (kNow + 700) * 1000;
        Clock::setNow(QDateTime::fromMSecsSinceEpoch(lookUpMs));
        const ServerClock::Stretch answer{-300500, -299500, lookUpMs, lookUpMs};
        ServerClock::restoreHistory({answer});
        ServerClock::restore({answer.lowMs, answer.highMs, lookUpMs});
        const QList<ServerClock::Stretch> stamps{{-302000, -298000, kNow * 1000 - 30000, kNow * 1000 - 29000}};
        ASSERT_TRUE(ServerStampClock::add(stamps));
        const QList<ServerClock::Stretch> seen = ServerClock::history();
        c.verdict(lost);
        ledger()->all(); // after the verdict's write, on the file's queue

        closeAll();
        ServerClock::reset();
        ServerStampClock::reset();
        openUser(phone);
        EXPECT_EQ(ServerClock::history(), seen);
        ASSERT_TRUE(ServerClock::newest().has_value());
        EXPECT_EQ(ServerClock::newest()->measuredAtMs, lookUpMs);
        EXPECT_EQ(ServerStampClock::history(), stamps);
    }
}

// Each upload keeps what the device knew of the server's clock when it went out, and the file
// keeps the newest estimate for the next run.
TEST_F(UploadLedgerTest, EachUploadKeepsTheServerClockAsKnownWhenItWentOut) {
    upload(contact(7, kNow, 31), UploadLedger::Answer::Unknown);
    ServerClock::restore({-3000, -2000, kNow * 1000});
    upload(contact(7, kNow, 31), UploadLedger::Answer::Unknown);
    const QList<UploadLedgerSend> sends = entriesOfRow(UploadLedgerEntry::Kind::Contact, 31).first().sends;
    ASSERT_EQ(sends.size(), 2);
    EXPECT_FALSE(sends.first().offsetLowMs.has_value()) << "nothing was known";
    EXPECT_EQ(sends.last().offsetLowMs, -3000);
    EXPECT_EQ(sends.last().offsetHighMs, -2000);

    closeAll();
    const QList<ServerClock::Stretch> stretches{{-3000, -2000, kNow * 1000 - 60000, kNow * 1000 - 30000},
                                                {597000, 598000, kNow * 1000 - 20000, kNow * 1000}};
    const QList<ServerClock::Stretch> stamps{{-301000, -299000, kNow * 1000 - 50000, kNow * 1000 - 49000}};
    ServerClock::reset();
    ServerClock::restoreHistory(stretches);
    ServerClock::restore({-3000, -2000, kNow * 1000});
    ServerStampClock::add(stamps);
    openUser(kPhone);
    upload(contact(7, kNow, 32), UploadLedger::Answer::Unknown);
    closeAll();
    ServerClock::reset();
    ServerStampClock::reset();
    openUser(kPhone);
    ASSERT_TRUE(ServerClock::newest().has_value()) << "the file gives back what it kept";
    EXPECT_EQ(ServerClock::newest()->lowMs, -3000);
    EXPECT_EQ(ServerClock::history(), stretches) << "and every stretch of the server's clock observed";
    EXPECT_EQ(ServerStampClock::history(), stamps) << "and of the clock it stamps with";

    // A file kept before the stamps were observed opens whole, and keeps them from then on.
    closeAll();
    {
        SQLite::Database raw = rawConnection("rksDB.db");
        raw.exec("DROP TABLE UploadLedgerStampStretch");
    }
    openUser(kPhone);
    EXPECT_EQ(ledger()->coveredSince(), 0) << "what it kept is whole";
    upload(contact(7, kNow, 33), UploadLedger::Answer::Unknown);
    closeAll();
    ServerStampClock::reset();
    openUser(kPhone);
    EXPECT_EQ(ServerStampClock::history(), stamps);
}

// A file written before the ledger existed gains it, keeps what it held, and is covered only
// from then on: what it sent before is unknown. A new file covers everything. A file that lost
// a table of the ledger gets it back, covered from then on.
TEST_F(UploadLedgerTest, AFileWithoutTheLedgerOrPartOfItGainsItCoveredFromNow) {
    EXPECT_EQ(ledger()->coveredSince(), 0) << "a new file";
    ContactInfoData waiting;
    waiting.contacttime = kNow - 600;
    waiting.sentUnanswered = true;
    ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting), 0);
    const struct {
        const char* name;
        QStringList dropped;
    } cases[] = {
        {"no ledger at all", {"UploadLedger", "UploadLedgerSend", "UploadLedgerSpan", "UploadLedgerClock",
                               "UploadLedgerClockStretch"}},
        {"the span kept, the records lost", {"UploadLedger"}},
        {"the uploads lost", {"UploadLedgerSend"}},
    };
    qint64 now = kNow;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        upload(contact(7, now, 31), UploadLedger::Answer::Unknown);
        closeAll();
        {
            SQLite::Database raw = rawConnection("rksDB.db");
            for (const QString& table : c.dropped)
                raw.exec(("DROP TABLE " + table).toStdString());
        }
        now += 50;
        Clock::setNow(QDateTime::fromSecsSinceEpoch(now));
        openUser(kPhone);
        EXPECT_EQ(ledger()->coveredSince(), now);
        EXPECT_GT(upload(contact(7, now, 31), UploadLedger::Answer::Unknown).send, 0) << "the ledger writes again";
        const QList<ContactInfoData> kept = DBHelper::sharedInstance()->contactQueueDB()->getAllContactData();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept.first().sentUnanswered);
    }
    const qint64 covered = ledger()->coveredSince();
    closeAll();
    openUser(kPhone);
    EXPECT_EQ(ledger()->coveredSince(), covered) << "opened again, it keeps its covered time";
}

// The ledger an older build kept, a count of uploads per record, becomes one upload line each.
TEST_F(UploadLedgerTest, AnOlderLedgersCountsBecomeUploads) {
    closeAll();
    {
        SQLite::Database raw = rawConnection("rksDB.db");
        raw.exec("DROP TABLE UploadLedgerSend");
        raw.exec("DROP TABLE UploadLedger");
        raw.exec("CREATE TABLE UploadLedger (id INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL, "
                 "cid INTEGER NOT NULL, contacttype INTEGER NOT NULL, content TEXT NOT NULL, time INTEGER NOT NULL, "
                 "queuerow INTEGER, sends INTEGER NOT NULL, confirmed INTEGER NOT NULL, lastsent INTEGER NOT NULL)");
        raw.exec("INSERT INTO UploadLedger (kind, cid, contacttype, content, time, queuerow, sends, confirmed, "
                 "lastsent) VALUES (1, 7, 1, '', 1433123000, 31, 2, 0, 1433123500), "
                 "(2, 7, 0, '试驾', 1433123100, 40, 2, 1, 1433123600)");
    }
    openUser(kPhone);
    EXPECT_EQ(ledger()->coveredSince(), kNow)
        << "what it kept is whole, but of no boot: its times are placed only before now";
    EXPECT_EQ(outcomes(), (QList<QList<Outcome>>{{Outcome::Unanswered, Outcome::Unanswered},
                                                {Outcome::Confirmed, Outcome::Unanswered}}));
    EXPECT_EQ(entriesOfRow(UploadLedgerEntry::Kind::Contact, 31).first().sends.first().sentAt, 1433123500);
}

// Pruning removes only what no record still waiting in a queue can need: the entries from a
// day before the oldest waiting one on, or the last week when none waits, whichever queue it
// waits in. The covered time follows what was removed.
TEST_F(UploadLedgerTest, PruningKeepsEverythingAWaitingRecordMayNeed) {
    const struct {
        const char* name;
        bool note; // else a call waits
    } cases[] = {{"a note waits", true}, {"a call waits", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each in a file of its own.
        const QString phone = QStringLiteral("1390000000%1").arg(c.note ? 1 : 2);
        closeAll();
        openUser(phone);
        const qint64 waitingTime = kNow - 3 * kDay;
        qint64 queued = 0;
        if (c.note) {
            TraceDetailEntity waiting;
            waiting.time = waitingTime;
            waiting.content = QStringLiteral("等回复");
            queued = DBHelper::sharedInstance()->traceDB()->insertData(waiting);
        } else {
            ContactInfoData waiting;
            waiting.cid = 7;
            waiting.contacttype = 1;
            waiting.contacttime = waitingTime;
            waiting.sentUnanswered = true;
            queued = DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting);
        }
        ASSERT_GT(queued, 0);
        const QList<qint64> times{kNow - 10 * kDay, kNow - 4 * kDay - 1, kNow - 4 * kDay, kNow - 2 * kDay, kNow};
        for (const qint64 time : times)
            upload(contact(7, time), UploadLedger::Answer::Confirmed);
        upload(c.note ? note(7, waitingTime, "等回复", queued) : contact(7, waitingTime, queued),
               UploadLedger::Answer::Unknown);
        auto keptTimes = [] {
            QList<qint64> kept;
            for (const UploadLedgerEntry& entry : ledger()->all())
                kept.append(entry.time);
            return kept;
        };

        ledger()->prune(kNow);
        EXPECT_EQ(keptTimes(), (QList<qint64>{kNow - 4 * kDay, kNow - 2 * kDay, kNow, waitingTime}));
        EXPECT_EQ(ledger()->coveredSince(), kNow - 4 * kDay);
        ledger()->prune(kNow + 5 * kDay);
        EXPECT_EQ(keptTimes(), (QList<qint64>{kNow - 4 * kDay, kNow - 2 * kDay, kNow, waitingTime}))
            << "the waiting record's own entry and the day before it stay however long it waits";

        ASSERT_TRUE(c.note ? DBHelper::sharedInstance()->traceDB()->deleteDataWithID(queued)
                           : DBHelper::sharedInstance()->contactQueueDB()->deleteContactData(queued));
        ledger()->prune(kNow);
        EXPECT_EQ(keptTimes(), (QList<qint64>{kNow - 4 * kDay, kNow - 2 * kDay, kNow, waitingTime}))
            << "nothing waits: a week is kept";
        ledger()->prune(kNow + 5 * kDay);
        EXPECT_EQ(keptTimes(), (QList<qint64>{kNow - 2 * kDay, kNow}));
        EXPECT_EQ(ledger()->coveredSince(), kNow - 2 * kDay);
        {
            SQLite::Database raw = rawConnection("rksDB.db", phone);
            SQLite::Statement orphans(raw, "SELECT count(*) FROM UploadLedgerSend WHERE entry NOT IN "
                                           "(SELECT id FROM UploadLedger)");
            ASSERT_TRUE(orphans.executeStep());
            EXPECT_EQ(orphans.getColumn(0).getInt(), 0) << "a pruned record's uploads go with it";
        }
    }
}

// An edit of a note the server holds is kept by its last upload, not by the note's time: the
// server may stamp the note anew as it acts on the edit, and the edit alone names that copy. With
// a call waiting since yesterday, an edit of a note ten days old sent now stays; one whose upload
// went out ten days ago goes, its upload with it.
TEST_F(UploadLedgerTest, AnEditIsKeptByItsLastUploadNotByItsNotesTime) {
    ContactInfoData waiting;
    waiting.cid = 7;
    waiting.contacttype = 1;
    waiting.contacttime = kNow - kDay;
    waiting.sentUnanswered = true;
    const qint64 queued = DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting);
    ASSERT_GT(queued, 0);
    const auto edit = [](qint64 noteId, qint64 queueRow) {
        UploadLedgerEntry record = note(7, kNow - 10 * kDay, QStringLiteral("改约周六试驾"), queueRow);
        record.editOf = noteId;
        return record;
    };
    Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow - 10 * kDay + 60));
    upload(edit(5001, 90), UploadLedger::Answer::Confirmed);
    Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
    upload(contact(7, kNow - kDay, queued), UploadLedger::Answer::Unknown);
    upload(edit(5002, 91), UploadLedger::Answer::Confirmed);

    ledger()->prune(kNow);
    QList<std::optional<qint64>> kept;
    for (const UploadLedgerEntry& entry : ledger()->all())
        kept.append(entry.editOf);
    EXPECT_EQ(kept, (QList<std::optional<qint64>>{std::nullopt, 5002}));
    EXPECT_EQ(outcomes(), (QList<QList<Outcome>>{{Outcome::Unanswered}, {Outcome::Confirmed}}));
}

// Pruning forgets of the server's clocks only what no waiting record can need: what ended before
// the entries it removes. An observation that ends at that moment stays, as does one that began
// before it and reaches past it, every one since, and the newest of each clock; the file keeps
// what is left for the next run.
TEST_F(UploadLedgerTest, PruningForgetsOfTheServersClocksOnlyWhatEndedBeforeTheEntriesItRemoves) {
    const qint64 waitingTime = kNow - 3 * kDay;
    ContactInfoData waiting;
    waiting.cid = 7;
    waiting.contacttype = 1;
    waiting.contacttime = waitingTime;
    waiting.sentUnanswered = true;
    const qint64 queued = DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting);
    ASSERT_GT(queued, 0);
    upload(contact(7, waitingTime, queued), UploadLedger::Answer::Unknown);

    // The entries from a day before the waiting record on stay.
    const qint64 cutMs = (waitingTime - kDay) * 1000;
    constexpr qint64 kHourMs = 3600 * 1000;
    const auto stretch = [](qint64 offsetMs, qint64 fromMs, qint64 toMs) {
        return ServerClock::Stretch{offsetMs - 500, offsetMs + 500, fromMs, toMs};
    };
    const ServerClock::Stretch endedJustBefore = stretch(0, cutMs - kHourMs, cutMs - 1);
    const ServerClock::Stretch endsAtIt = stretch(-60000, cutMs - 60000, cutMs);
    const ServerClock::Stretch reachesPast = stretch(60000, cutMs - 60000, cutMs + 60000);
    const ServerClock::Stretch beforeTheWaitingRecord = stretch(0, waitingTime * 1000 - kHourMs, waitingTime * 1000 - kHourMs);
    const ServerClock::Stretch newest = stretch(0, kNow * 1000 - 60000, kNow * 1000 - 60000);
    const QList<ServerClock::Stretch> observed{endedJustBefore, endsAtIt, reachesPast, beforeTheWaitingRecord, newest};
    const QList<ServerClock::Stretch> needed{endsAtIt, reachesPast, beforeTheWaitingRecord, newest};
    ServerClock::restoreHistory(observed);
    ServerClock::restore({newest.lowMs, newest.highMs, newest.toMs});
    ServerStampClock::add(observed);

    ledger()->prune(kNow);
    EXPECT_EQ(ServerClock::history(), needed);
    EXPECT_EQ(ServerStampClock::history(), needed);
    closeAll();
    ServerClock::reset();
    ServerStampClock::reset();
    openUser(kPhone);
    EXPECT_EQ(ServerClock::history(), needed) << "the file keeps what is left";
    EXPECT_EQ(ServerStampClock::history(), needed);
}

// The wall clock set an hour on or back, a record made and its upload ledgered, and the machine
// restarts: the new boot's running clock begins at the wall clock as set, an hour off the earlier
// boot's, so nothing the ledger kept of that boot is comparable with it. Opened in the new boot,
// the ledger gives back no stretch of the server's clock, no estimate of it and no observation of
// its stamps of the earlier boot, counts itself complete only from the new boot's start, and the
// record's entry takes its time in the new boot when the record goes again.
TEST_F(UploadLedgerTest, WhatTheLedgerKeptInAnotherBootIsNotTakenAsOfThisOne) {
    const struct {
        const char* name;
        qint64 setMs;
    } cases[] = {
        {"set back 1 h", -3600 * 1000},
        {"set on 1 h", 3600 * 1000},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeAll();
        Clock::setNow(std::nullopt);
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        ServerClock::reset();
        ServerStampClock::reset();
        const QString phone = QStringLiteral("1390000002%1").arg(++file);
        openUser(phone);
        // An old entry pruned: the ledger is complete from a moment of the earlier boot on.
        upload(contact(7, kNow - 10 * kDay), UploadLedger::Answer::Confirmed);
        ledger()->prune(kNow);
        ASSERT_GT(ledger()->coveredSince(), 0);

        Clock::setByHand(c.setMs);
        const qint64 madeWall = Clock::currentMSecs() / 1000;
        const qint64 made = Clock::runningMSecs() / 1000;
        ServerClock::restoreHistory({{-500, 500, (made - 60) * 1000, made * 1000}});
        ServerClock::restore({-500, 500, made * 1000});
        ASSERT_TRUE(ServerStampClock::add({{-2000, 2000, (made - 30) * 1000, (made - 29) * 1000}}));
        upload(contact(7, made, 31), UploadLedger::Answer::Unknown);

        closeAll();
        ServerClock::reset();
        ServerStampClock::reset();
        Clock::restartMachine();
        openUser(phone);
        EXPECT_TRUE(ServerClock::history().isEmpty()) << "no stretch of the server's clock";
        EXPECT_FALSE(ServerClock::newest().has_value()) << "no estimate of it";
        EXPECT_TRUE(ServerStampClock::history().isEmpty()) << "no observation of its stamps";
        EXPECT_EQ(ledger()->coveredSince(), Clock::bootStartedAtMSecs() / 1000)
            << "complete only from this boot's start";

        const qint64 placed = Clock::runningSecondsAt(madeWall);
        ASSERT_NE(placed, made);
        upload(contact(7, placed, 31), UploadLedger::Answer::Unknown);
        const QList<UploadLedgerEntry> entries = entriesOfRow(UploadLedgerEntry::Kind::Contact, 31);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries.first().time, placed) << "the entry takes the record's time in this boot";
    }
}

} // namespace
