#include "data/store/UploadLedger.h"

#include "data/net/ServerClock.h"
#include "data/net/ServerStampClock.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/SqlStatements.h"
#include "data/store/TraceDB.h"
#include "data/store/SqlValues.h"
#include "platform/foundation/Clock.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;

const char* const kEntryColumns =
    "id, kind, cid, contacttype, content, time, queuerow, found, serverid, "
    "CASE kind WHEN 1 THEN queuerow IN (SELECT id FROM ContactQueueDB) ELSE queuerow IN (SELECT id FROM TraceDB) END, "
    "editof, boot";

// Every time the ledger keeps is on the running clock, with the boot it belongs to.
qint64 nowSeconds() {
    return Clock::runningMSecs() / 1000;
}

Entry entryFrom(const SQLite::Statement& row) {
    Entry entry;
    entry.id = SqlValues::integer(row.getColumn(0));
    entry.kind = Entry::Kind(SqlValues::integer(row.getColumn(1)));
    entry.cid = SqlValues::integer(row.getColumn(2));
    entry.contactType = SqlValues::integer(row.getColumn(3));
    entry.content = SqlValues::text(row.getColumn(4));
    entry.time = SqlValues::integer(row.getColumn(5));
    entry.queueRow = SqlValues::optionalInteger(row.getColumn(6));
    entry.found = SqlValues::integer(row.getColumn(7)) != 0;
    entry.serverId = SqlValues::optionalInteger(row.getColumn(8));
    entry.waiting = SqlValues::integer(row.getColumn(9)) != 0;
    entry.editOf = SqlValues::optionalInteger(row.getColumn(10));
    entry.boot = SqlValues::text(row.getColumn(11));
    return entry;
}

// The entries `query` selects, each with its uploads, oldest first.
QList<Entry> entriesOf(SQLite::Database& database, SQLite::Statement& query) {
    QList<Entry> entries = SqlStatements::rows(query, [](const SQLite::Statement& row) { return entryFrom(row); });
    if (entries.isEmpty())
        return entries;
    QHash<qint64, qsizetype> places;
    QStringList ids;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        places.insert(entries.at(i).id, i);
        ids.append(QString::number(entries.at(i).id));
    }
    SQLite::Statement sends(database, "SELECT id, entry, sentat, answeredat, outcome, offsetlow, offsethigh, "
                                      "boot FROM UploadLedgerSend WHERE entry IN (" +
                                          ids.join(',').toStdString() + ") ORDER BY id");
    while (sends.executeStep()) {
        Send send;
        send.id = SqlValues::integer(sends.getColumn(0));
        send.sentAt = SqlValues::integer(sends.getColumn(2));
        send.answeredAt = SqlValues::optionalInteger(sends.getColumn(3));
        send.outcome = Send::Outcome(SqlValues::integer(sends.getColumn(4)));
        send.offsetLowMs = SqlValues::optionalInteger(sends.getColumn(5));
        send.offsetHighMs = SqlValues::optionalInteger(sends.getColumn(6));
        send.boot = SqlValues::text(sends.getColumn(7));
        entries[places.value(SqlValues::integer(sends.getColumn(1)))].sends.append(send);
    }
    return entries;
}

// The entry of a queued record: a contact by its row, a note by its row and the text it is
// sent with (a note edited while it waits is another upload than the one sent before).
std::optional<qint64> queuedEntryId(SQLite::Database& database, const Entry& record) {
    SQLite::Statement query(database, "SELECT id FROM UploadLedger WHERE kind = ? AND queuerow = ? AND "
                                      "(kind = 1 OR content = ?) AND editof IS NULL ORDER BY id DESC LIMIT 1");
    SqlValues::bindInteger(query, 1, qint64(record.kind));
    SqlValues::bindInteger(query, 2, record.queueRow);
    SqlValues::bindText(query, 3, record.content);
    return query.executeStep() ? std::optional<qint64>(SqlValues::integer(query.getColumn(0))) : std::nullopt;
}

// The entry of an edit: the server's note it changes, the text it gives it, and its queue row
// when a pass sends it for a waiting note.
std::optional<qint64> editEntryId(SQLite::Database& database, const Entry& record) {
    SQLite::Statement query(database, "SELECT id FROM UploadLedger WHERE editof = ? AND content = ? AND "
                                      "queuerow IS ? ORDER BY id DESC LIMIT 1");
    SqlValues::bindInteger(query, 1, record.editOf);
    SqlValues::bindText(query, 2, record.content);
    SqlValues::bindInteger(query, 3, record.queueRow);
    return query.executeStep() ? std::optional<qint64>(SqlValues::integer(query.getColumn(0))) : std::nullopt;
}

qint64 insertEntry(SQLite::Database& database, const Entry& record, const QString& boot) {
    // sends, confirmed and lastsent are what an older build kept of the uploads; they are read
    // only once, when the file gains its upload lines. An edit knows its copy from the start.
    SQLite::Statement insert(database,
                             "INSERT INTO UploadLedger (kind, cid, contacttype, content, time, queuerow, sends, "
                             "confirmed, lastsent, found, editof, serverid, boot) "
                             "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?7, ?7, ?8)");
    SqlValues::bindInteger(insert, 1, qint64(record.kind));
    SqlValues::bindInteger(insert, 2, record.cid);
    SqlValues::bindInteger(insert, 3, record.contactType);
    SqlValues::bindText(insert, 4, record.content);
    SqlValues::bindInteger(insert, 5, record.time);
    SqlValues::bindInteger(insert, 6, record.queueRow);
    SqlValues::bindInteger(insert, 7, record.editOf);
    SqlValues::bindText(insert, 8, boot);
    insert.exec();
    return database.getLastInsertRowid();
}

qint64 insertSend(SQLite::Database& database, qint64 entry, qint64 sentAt, Send::Outcome outcome,
                  const std::optional<ServerClock::Offset>& offset, const QString& boot) {
    SQLite::Statement insert(database, "INSERT INTO UploadLedgerSend (entry, sentat, outcome, offsetlow, "
                                       "offsethigh, boot) VALUES (?, ?, ?, ?, ?, ?)");
    SqlValues::bindInteger(insert, 1, entry);
    SqlValues::bindInteger(insert, 2, sentAt);
    SqlValues::bindInteger(insert, 3, qint64(outcome));
    SqlValues::bindInteger(insert, 4, offset ? std::optional<qint64>(offset->lowMs) : std::nullopt);
    SqlValues::bindInteger(insert, 5, offset ? std::optional<qint64>(offset->highMs) : std::nullopt);
    SqlValues::bindText(insert, 6, boot);
    insert.exec();
    return database.getLastInsertRowid();
}

// The stretches `table` keeps, replaced by `kept`, observed in this boot.
void keepStretches(SQLite::Database& database, const std::string& table, const QList<ServerClock::Stretch>& kept) {
    database.exec("DELETE FROM " + table);
    SQLite::Statement stretch(database, "INSERT INTO " + table +
                                            " (low, high, fromms, toms, boot) VALUES (?, ?, ?, ?, ?)");
    const QString boot = Clock::bootId();
    for (const ServerClock::Stretch& one : kept) {
        SqlValues::bindInteger(stretch, 1, one.lowMs);
        SqlValues::bindInteger(stretch, 2, one.highMs);
        SqlValues::bindInteger(stretch, 3, one.fromMs);
        SqlValues::bindInteger(stretch, 4, one.toMs);
        SqlValues::bindText(stretch, 5, boot);
        stretch.exec();
        stretch.reset();
    }
}

// The stretches `table` keeps of this boot: another's times are not comparable with its own.
QList<ServerClock::Stretch> stretchesIn(SQLite::Database& database, const std::string& table) {
    SQLite::Statement query(database,
                            "SELECT low, high, fromms, toms FROM " + table + " WHERE boot = ? ORDER BY id");
    SqlValues::bindText(query, 1, Clock::bootId());
    QList<ServerClock::Stretch> kept;
    while (query.executeStep()) {
        kept.append({SqlValues::integer(query.getColumn(0)), SqlValues::integer(query.getColumn(1)),
                     SqlValues::integer(query.getColumn(2)), SqlValues::integer(query.getColumn(3))});
    }
    return kept;
}

// What the device observed of the server's clock, as it stands: the observations of its stamps,
// the newest observation of its Date and every stretch of them.
void writeClock(SQLite::Database& database) {
    keepStretches(database, "UploadLedgerStampStretch", ServerStampClock::history());
    const std::optional<ServerClock::Offset> newest = ServerClock::newest();
    if (!newest)
        return;
    SQLite::Statement keep(database, "INSERT OR REPLACE INTO UploadLedgerClock (id, low, high, measuredat, "
                                     "boot) VALUES (1, ?, ?, ?, ?)");
    SqlValues::bindInteger(keep, 1, newest->lowMs);
    SqlValues::bindInteger(keep, 2, newest->highMs);
    SqlValues::bindInteger(keep, 3, newest->measuredAtMs);
    SqlValues::bindText(keep, 4, Clock::bootId());
    keep.exec();
    keepStretches(database, "UploadLedgerClockStretch", ServerClock::history());
}

// An entry first written in another boot takes the record's time in this one: this upload's copy
// lies by it, and the entry's earlier uploads, of that boot, are placed by their boot alone.
void placeInThisBoot(SQLite::Database& database, qint64 entry, const Entry& record, const QString& boot) {
    SQLite::Statement update(database,
                             "UPDATE UploadLedger SET time = ?1, boot = ?2 WHERE id = ?3 AND boot IS NOT ?2");
    SqlValues::bindInteger(update, 1, record.time);
    SqlValues::bindText(update, 2, boot);
    SqlValues::bindInteger(update, 3, entry);
    update.exec();
}

UploadLedger::Started startSend(SQLite::Database& database, const Entry& record, qint64 nowMs,
                                const QString& boot) {
    UploadLedger::Started started;
    SqlStatements::inTransaction(database, [&] {
        std::optional<qint64> id = record.id > 0 ? std::optional<qint64>(record.id) : std::nullopt;
        if (!id && record.editOf)
            id = editEntryId(database, record);
        else if (!id && record.queueRow)
            id = queuedEntryId(database, record);
        const qint64 entry = id ? *id : insertEntry(database, record, boot);
        if (id)
            placeInThisBoot(database, entry, record, boot);
        const qint64 send = insertSend(database, entry, nowMs / 1000, Send::Outcome::Unanswered,
                                       ServerClock::estimate(nowMs), boot);
        writeClock(database);
        started = {entry, send};
    });
    return started;
}

bool recordAnswer(SQLite::Database& database, const UploadLedger::Started& started, UploadLedger::Answer answer,
                  std::optional<qint64> serverId, qint64 now) {
    switch (answer) {
    case UploadLedger::Answer::Confirmed: {
        SQLite::Statement send(database, "UPDATE UploadLedgerSend SET outcome = ?, answeredat = ? WHERE id = ?");
        SqlValues::bindInteger(send, 1, qint64(Send::Outcome::Confirmed));
        SqlValues::bindInteger(send, 2, now);
        SqlValues::bindInteger(send, 3, started.send);
        send.exec();
        if (serverId) {
            SQLite::Statement entry(database, "UPDATE UploadLedger SET serverid = ? WHERE id = ?");
            SqlValues::bindInteger(entry, 1, serverId);
            SqlValues::bindInteger(entry, 2, started.entry);
            entry.exec();
        }
        return true;
    }
    case UploadLedger::Answer::NotStored: {
        SQLite::Statement send(database, "UPDATE UploadLedgerSend SET outcome = ? WHERE id = ?");
        SqlValues::bindInteger(send, 1, qint64(Send::Outcome::NotStored));
        SqlValues::bindInteger(send, 2, started.send);
        send.exec();
        return true;
    }
    case UploadLedger::Answer::Unknown:
        return true;
    }
    return true;
}

// An answer a power cut takes back leaves the upload unanswered, as a kill before it would: the
// record is looked up before it goes again.
bool recordAnswerAndClock(SQLite::Database& database, const UploadLedger::Started& started,
                          UploadLedger::Answer answer, std::optional<qint64> serverId, qint64 now) {
    return SqlStatements::inTransaction(
        database,
        [&] {
            recordAnswer(database, started, answer, serverId, now);
            writeClock(database);
        },
        SqlStatements::Durability::Logged);
}

void markFound(SQLite::Database& database, qint64 entryId, std::optional<qint64> copyId) {
    SQLite::Statement update(database, "UPDATE UploadLedger SET found = 1, serverid = ? WHERE id = ?");
    SqlValues::bindInteger(update, 1, copyId);
    SqlValues::bindInteger(update, 2, entryId);
    update.exec();
}

void markDisproven(SQLite::Database& database, const QList<qint64>& sendIds) {
    SQLite::Statement update(database, "UPDATE UploadLedgerSend SET outcome = ? WHERE id = ? AND outcome = ?");
    for (const qint64 id : sendIds) {
        SqlValues::bindInteger(update, 1, qint64(Send::Outcome::Disproven));
        SqlValues::bindInteger(update, 2, id);
        SqlValues::bindInteger(update, 3, qint64(Send::Outcome::Unanswered));
        SqlStatements::runOnce(update);
    }
}

std::optional<qint64> rowOf(const LookUpVerdicts::Record& record) {
    if (const auto* contact = std::get_if<ContactInfoData>(&record))
        return contact->ID;
    return std::get<TraceDetailEntity>(record).queueRowID;
}

// The time the ledger is complete from, on this boot's running clock. One kept in another boot
// stands for this boot's start: all of that boot came before it.
qint64 coveredSinceIn(SQLite::Database& database) {
    SQLite::Statement query(database, "SELECT coveredsince, boot FROM UploadLedgerSpan WHERE id = 1");
    if (!query.executeStep())
        return std::numeric_limits<qint64>::max();
    const qint64 since = SqlValues::integer(query.getColumn(0));
    if (since > 0 && SqlValues::text(query.getColumn(1)) != Clock::bootId())
        return Clock::bootStartedAtMSecs() / 1000;
    return since;
}

// The ledger is complete from `since` on, or from later when it already was.
void coverFrom(SQLite::Database& database, qint64 since) {
    const qint64 known = coveredSinceIn(database);
    SQLite::Statement cover(database, "INSERT OR REPLACE INTO UploadLedgerSpan (id, coveredsince, boot) "
                                      "VALUES (1, ?, ?)");
    const bool none = known == std::numeric_limits<qint64>::max();
    SqlValues::bindInteger(cover, 1, none ? since : std::max(known, since));
    SqlValues::bindText(cover, 2, Clock::bootId());
    cover.exec();
}

// The boot a row's times belong to; a row written before rows kept one belongs to none.
void addBootColumn(SQLite::Database& database, const char* table) {
    if (!SqlStatements::hasColumn(database, table, "boot"))
        database.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN boot TEXT NOT NULL DEFAULT ''");
}

// An older build counted each entry's uploads and whether one was confirmed, and when the last
// went out: each becomes an upload line of that time, which may have left a copy whenever the
// server could have acted on the last.
void convertOlderCounts(SQLite::Database& database) {
    SQLite::Statement entries(database, "SELECT id, sends, confirmed, lastsent FROM UploadLedger");
    while (entries.executeStep()) {
        const qint64 id = SqlValues::integer(entries.getColumn(0));
        const qint64 sends = SqlValues::integer(entries.getColumn(1));
        const bool confirmed = SqlValues::integer(entries.getColumn(2)) != 0;
        const qint64 lastSent = SqlValues::integer(entries.getColumn(3));
        for (qint64 i = 0; i < std::max<qint64>(sends, confirmed ? 1 : 0); ++i) {
            const Send::Outcome outcome = confirmed && i == 0 ? Send::Outcome::Confirmed : Send::Outcome::Unanswered;
            insertSend(database, id, lastSent, outcome, std::nullopt, QString());
        }
    }
}

void restoreClock(SQLite::Database& database) {
    SQLite::Statement query(database,
                            "SELECT low, high, measuredat FROM UploadLedgerClock WHERE id = 1 AND boot = ?");
    SqlValues::bindText(query, 1, Clock::bootId());
    if (query.executeStep()) {
        ServerClock::restore({SqlValues::integer(query.getColumn(0)), SqlValues::integer(query.getColumn(1)),
                              SqlValues::integer(query.getColumn(2))});
    }
    ServerClock::restoreHistory(stretchesIn(database, "UploadLedgerClockStretch"));
    ServerStampClock::add(stretchesIn(database, "UploadLedgerStampStretch"));
}

} // namespace

UploadLedger::UploadLedger(std::weak_ptr<DatabaseQueue> dbQueue) : DatabaseTable(std::move(dbQueue)) {}

bool UploadLedger::createIn(DatabaseQueue& queue) {
    return queue.inDatabase([](SQLite::Database& database) {
        const bool hasSpan = database.tableExists("UploadLedgerSpan");
        const bool hasEntries = database.tableExists("UploadLedger");
        const bool hasSends = database.tableExists("UploadLedgerSend");
        // An older build kept a count of uploads per record, in a table without "found".
        const bool hasOlderCounts = hasEntries && !hasSends && !SqlStatements::hasColumn(database, "UploadLedger", "found");
        // A new file has sent nothing yet. A file that holds its queues but not all of the
        // ledger (written by a build without it, or part of it lost) cannot tell what it sent
        // before now.
        const bool isNew = !hasSpan && !hasEntries && !database.tableExists("ContactQueueDB");
        const bool isWhole = hasSpan && hasEntries && (hasSends || hasOlderCounts);
        // A build that kept no boot wrote what the file holds at any time until now, in this boot
        // or an earlier one: it is placed only before now.
        const bool gainsBoots = hasEntries && !SqlStatements::hasColumn(database, "UploadLedger", "boot");
        const qint64 since = isNew ? 0 : nowSeconds();
        SqlStatements::inTransaction(database, [&] {
            database.exec("CREATE TABLE IF NOT EXISTS UploadLedger (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "kind INTEGER NOT NULL, cid INTEGER NOT NULL, contacttype INTEGER NOT NULL, "
                          "content TEXT NOT NULL, time INTEGER NOT NULL, queuerow INTEGER, "
                          "sends INTEGER NOT NULL, confirmed INTEGER NOT NULL, lastsent INTEGER NOT NULL)");
            if (!SqlStatements::hasColumn(database, "UploadLedger", "found"))
                database.exec("ALTER TABLE UploadLedger ADD COLUMN found INTEGER NOT NULL DEFAULT 0");
            if (!SqlStatements::hasColumn(database, "UploadLedger", "serverid"))
                database.exec("ALTER TABLE UploadLedger ADD COLUMN serverid INTEGER");
            if (!SqlStatements::hasColumn(database, "UploadLedger", "editof"))
                database.exec("ALTER TABLE UploadLedger ADD COLUMN editof INTEGER");
            addBootColumn(database, "UploadLedger");
            database.exec("CREATE TABLE IF NOT EXISTS UploadLedgerSend (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "entry INTEGER NOT NULL, sentat INTEGER NOT NULL, answeredat INTEGER, "
                          "outcome INTEGER NOT NULL, offsetlow INTEGER, offsethigh INTEGER)");
            database.exec("CREATE TABLE IF NOT EXISTS UploadLedgerClock (id INTEGER PRIMARY KEY, "
                          "low INTEGER NOT NULL, high INTEGER NOT NULL, measuredat INTEGER NOT NULL)");
            database.exec("CREATE TABLE IF NOT EXISTS UploadLedgerClockStretch (id INTEGER PRIMARY KEY "
                          "AUTOINCREMENT, low INTEGER NOT NULL, high INTEGER NOT NULL, fromms INTEGER NOT NULL, "
                          "toms INTEGER NOT NULL)");
            database.exec("CREATE TABLE IF NOT EXISTS UploadLedgerStampStretch (id INTEGER PRIMARY KEY "
                          "AUTOINCREMENT, low INTEGER NOT NULL, high INTEGER NOT NULL, fromms INTEGER NOT NULL, "
                          "toms INTEGER NOT NULL)");
            database.exec("CREATE TABLE IF NOT EXISTS UploadLedgerSpan (id INTEGER PRIMARY KEY, "
                          "coveredsince INTEGER NOT NULL)");
            for (const char* table : {"UploadLedgerSend", "UploadLedgerClock", "UploadLedgerClockStretch",
                                      "UploadLedgerStampStretch", "UploadLedgerSpan"})
                addBootColumn(database, table);
            if (hasOlderCounts)
                convertOlderCounts(database);
            if (!isWhole)
                coverFrom(database, since);
            if (gainsBoots)
                coverFrom(database, nowSeconds());
        });
        restoreClock(database);
    });
}

qint64 UploadLedger::begin(const UploadLedgerEntry& record, QObject* context, std::function<void(Started)> done) {
    qint64 ticket = 0;
    {
        std::lock_guard lock(onItsWay_->mutex);
        ticket = onItsWay_->nextTicket++;
        onItsWay_->sent.append({ticket, record});
    }
    runAsync(
        context, Started(),
        [record, now = Clock::runningMSecs(), boot = Clock::bootId()](SQLite::Database& database) {
            return startSend(database, record, now, boot);
        },
        std::move(done));
    return ticket;
}

void UploadLedger::end(qint64 ticket, const Started& started, Answer answer, std::optional<qint64> serverId) {
    auto arrived = [onItsWay = onItsWay_, ticket](bool) {
        std::lock_guard lock(onItsWay->mutex);
        onItsWay->sent.removeIf([ticket](const OnItsWay::Sent& sent) { return sent.ticket == ticket; });
    };
    if (started.send <= 0) {
        arrived(true);
        return;
    }
    runAsync(
        nullptr, false,
        [started, answer, serverId, now = nowSeconds()](SQLite::Database& database) {
            return recordAnswerAndClock(database, started, answer, serverId, now);
        },
        std::function<void(bool)>(arrived));
}

bool UploadLedger::isOnItsWay(const UploadLedgerEntry& like) const {
    return !onItsWay(like).isEmpty();
}

QList<UploadLedgerEntry> UploadLedger::onItsWay(const UploadLedgerEntry& like) const {
    std::lock_guard lock(onItsWay_->mutex);
    QList<UploadLedgerEntry> records;
    for (const OnItsWay::Sent& sent : onItsWay_->sent) {
        if (sent.record.sameKindAs(like))
            records.append(sent.record);
    }
    return records;
}

void UploadLedger::entriesOfRow(UploadLedgerEntry::Kind kind, qint64 queueRow, QObject* context,
                                std::function<void(QList<UploadLedgerEntry>)> done) const {
    runAsync(
        context, QList<UploadLedgerEntry>(),
        [kind, queueRow](SQLite::Database& database) {
            SQLite::Statement query(database, std::string("SELECT ") + kEntryColumns +
                                                  " FROM UploadLedger WHERE kind = ? AND queuerow = ? ORDER BY id");
            SqlValues::bindInteger(query, 1, qint64(kind));
            SqlValues::bindInteger(query, 2, queueRow);
            return entriesOf(database, query);
        },
        std::move(done));
}

void UploadLedger::entriesOfCustomer(qint64 cid, QObject* context, std::function<void(Span)> done) const {
    Span nothing;
    nothing.coveredSince = std::numeric_limits<qint64>::max();
    runAsync(
        context, nothing,
        [cid](SQLite::Database& database) {
            SQLite::Statement query(database, std::string("SELECT ") + kEntryColumns +
                                                  " FROM UploadLedger WHERE cid = ? ORDER BY time, id");
            SqlValues::bindInteger(query, 1, cid);
            Span span;
            span.entries = entriesOf(database, query);
            span.coveredSince = coveredSinceIn(database);
            return span;
        },
        std::move(done));
}

void UploadLedger::writeLookUp(const LookUpVerdicts& verdicts, QObject* context,
                               std::function<void(QList<bool>)> done) const {
    // What none settles is the fallback: every row stays.
    runAsync(
        context, QList<bool>(verdicts.settled.size(), true),
        [verdicts](SQLite::Database& database) {
            QList<bool> kept;
            SqlStatements::inTransaction(
                database,
                [&] {
                    markDisproven(database, verdicts.disproven);
                    for (const auto& [entry, copy] : verdicts.found)
                        markFound(database, entry, copy);
                    for (const LookUpVerdicts::Record& record : verdicts.unmarked) {
                        if (const std::optional<qint64> row = rowOf(record); row && *row > 0) {
                            if (std::holds_alternative<ContactInfoData>(record))
                                ContactQueueDB::markSentUnansweredWithin(database, *row);
                            else
                                TraceDB::markSentUnansweredWithin(database, *row);
                        }
                    }
                    for (const LookUpVerdicts::Settled& settled : verdicts.settled) {
                        // A record the queue never kept has no row to leave.
                        const std::optional<qint64> row = rowOf(settled.read);
                        if (!row || *row <= 0) {
                            kept.append(false);
                            continue;
                        }
                        bool stays = false;
                        if (const auto* contact = std::get_if<ContactInfoData>(&settled.read))
                            stays = ContactQueueDB::removeUnlessChangedWithin(database, *contact);
                        else
                            stays = TraceDB::removeUnlessChangedWithin(database,
                                                                      std::get<TraceDetailEntity>(settled.read));
                        if (stays && settled.editOf && std::holds_alternative<TraceDetailEntity>(settled.read))
                            TraceDB::markEditOfWithin(database, *row, *settled.editOf);
                        kept.append(stays);
                    }
                    // The verdicts rest on what the look-up saw of the server's clock.
                    writeClock(database);
                },
                SqlStatements::Durability::Logged);
            return kept;
        },
        std::move(done));
}

void UploadLedger::prune(qint64 now) const {
    run(false, [now](SQLite::Database& database) {
        // A time of another boot stands for this boot's start: it came before.
        const auto inThisBoot = [](const std::string& table, const std::string& column) {
            return "(CASE WHEN " + table + ".boot = ?1 THEN " + table + "." + column + " ELSE ?2 END)";
        };
        const std::string time = inThisBoot("UploadLedger", "time");
        // An edit is kept by its last upload as well: the server may stamp the note anew when it
        // acts on it, and the edit alone names that copy, whenever the note was written.
        const std::string keptBy = "(CASE WHEN UploadLedger.editof IS NULL THEN " + time + " ELSE max(" + time +
                                   ", coalesce((SELECT max(" + inThisBoot("UploadLedgerSend", "sentat") +
                                   ") FROM UploadLedgerSend WHERE UploadLedgerSend.entry = UploadLedger.id), " +
                                   time + ")) END)";
        const auto bindBoot = [](SQLite::Statement& statement) {
            SqlValues::bindText(statement, 1, Clock::bootId());
            SqlValues::bindInteger(statement, 2, Clock::bootStartedAtMSecs() / 1000);
        };
        // The oldest record still waiting in a queue, whatever became of its uploads so far: it
        // may yet go unanswered and need the records sent about its time.
        SQLite::Statement oldest(database,
                                 "SELECT min" + time + " FROM UploadLedger WHERE "
                                 "(kind = 1 AND queuerow IN (SELECT id FROM ContactQueueDB)) OR "
                                 "(kind = 2 AND queuerow IN (SELECT id FROM TraceDB))");
        bindBoot(oldest);
        oldest.executeStep();
        const qint64 cut = oldest.getColumn(0).isNull()
                               ? now - kKeptWhenNothingWaits
                               : std::min(now, SqlValues::integer(oldest.getColumn(0))) - kKeptBeforeWaiting;
        return SqlStatements::inTransaction(database, [&] {
            SQLite::Statement remove(database, "DELETE FROM UploadLedger WHERE " + keptBy + " < ?3");
            bindBoot(remove);
            SqlValues::bindInteger(remove, 3, cut);
            const int removed = remove.exec();
            database.exec("DELETE FROM UploadLedgerSend WHERE entry NOT IN (SELECT id FROM UploadLedger)");
            ServerClock::forgetBefore(cut * 1000);
            ServerStampClock::forgetBefore(cut * 1000);
            writeClock(database);
            if (removed == 0)
                return;
            coverFrom(database, cut);
        }, SqlStatements::Durability::Logged);
    });
}

qint64 UploadLedger::coveredSince() const {
    return run(std::numeric_limits<qint64>::max(),
               [](SQLite::Database& database) { return coveredSinceIn(database); });
}

QList<UploadLedgerEntry> UploadLedger::all() const {
    return run(QList<UploadLedgerEntry>(), [](SQLite::Database& database) {
        SQLite::Statement query(database, std::string("SELECT ") + kEntryColumns + " FROM UploadLedger ORDER BY id");
        return entriesOf(database, query);
    });
}
