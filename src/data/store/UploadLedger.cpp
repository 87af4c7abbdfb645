#include "data/store/UploadLedger.h"

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <limits>

namespace {

using Entry = UploadLedgerEntry;

const char* const kColumns =
    "id, kind, cid, contacttype, content, time, queuerow, sends, confirmed, lastsent, "
    "CASE kind WHEN 1 THEN queuerow IN (SELECT id FROM ContactQueueDB) ELSE queuerow IN (SELECT id FROM TraceDB) END";

Entry entryFrom(const SQLite::Statement& row) {
    Entry entry;
    entry.id = SqlValues::integer(row.getColumn(0));
    entry.kind = Entry::Kind(SqlValues::integer(row.getColumn(1)));
    entry.cid = SqlValues::integer(row.getColumn(2));
    entry.contactType = SqlValues::integer(row.getColumn(3));
    entry.content = SqlValues::text(row.getColumn(4));
    entry.time = SqlValues::integer(row.getColumn(5));
    if (!row.getColumn(6).isNull())
        entry.queueRow = SqlValues::integer(row.getColumn(6));
    entry.sends = SqlValues::integer(row.getColumn(7));
    entry.confirmed = SqlValues::integer(row.getColumn(8)) != 0;
    entry.lastSent = SqlValues::integer(row.getColumn(9));
    entry.waiting = SqlValues::integer(row.getColumn(10)) != 0;
    return entry;
}

QList<Entry> entriesOf(SQLite::Statement& query) {
    return SqlStatements::rows(query, [](const SQLite::Statement& row) { return entryFrom(row); });
}

// The entry of a queued record: a contact by its row, a note by its row and the text it is
// sent with (a note edited while it waits is another upload than the one sent before). A call
// sent at once gets its row only when its failure queues it; until that is written, the row
// takes the entry of its customer, type and second that has no row yet, in the same block.
std::optional<Entry> queuedEntry(SQLite::Database& database, Entry::Kind kind, qint64 queueRow,
                                 const QString& content) {
    SQLite::Statement query(database, std::string("SELECT ") + kColumns +
                                          " FROM UploadLedger WHERE kind = ? AND queuerow = ? AND "
                                          "(kind = 1 OR content = ?) ORDER BY id DESC LIMIT 1");
    SqlValues::bindInteger(query, 1, qint64(kind));
    SqlValues::bindInteger(query, 2, queueRow);
    SqlValues::bindText(query, 3, content);
    const QList<Entry> found = entriesOf(query);
    if (!found.isEmpty() || kind != Entry::Kind::Contact)
        return found.isEmpty() ? std::nullopt : std::optional<Entry>(found.first());
    SQLite::Statement claim(database,
                            "UPDATE UploadLedger SET queuerow = ?1 WHERE id = (SELECT l.id FROM UploadLedger l "
                            "JOIN ContactQueueDB q ON q.id = ?1 WHERE l.kind = 1 AND l.queuerow IS NULL AND "
                            "l.cid = q.cid AND l.contacttype = q.contacttype AND l.time = q.time "
                            "ORDER BY l.id LIMIT 1)");
    SqlValues::bindInteger(claim, 1, queueRow);
    if (claim.exec() == 0)
        return std::nullopt;
    query.reset();
    const QList<Entry> claimed = entriesOf(query);
    return claimed.isEmpty() ? std::nullopt : std::optional<Entry>(claimed.first());
}

qint64 countSend(SQLite::Database& database, const Entry& record, qint64 now) {
    std::optional<qint64> id = record.id > 0 ? std::optional<qint64>(record.id) : std::nullopt;
    if (!id && record.queueRow) {
        if (const std::optional<Entry> found = queuedEntry(database, record.kind, *record.queueRow, record.content))
            id = found->id;
    }
    if (id) {
        SQLite::Statement update(database, "UPDATE UploadLedger SET sends = sends + 1, lastsent = ? WHERE id = ?");
        SqlValues::bindInteger(update, 1, now);
        SqlValues::bindInteger(update, 2, *id);
        return update.exec() == 1 ? *id : -1;
    }
    SQLite::Statement insert(database,
                             "INSERT INTO UploadLedger (kind, cid, contacttype, content, time, queuerow, sends, "
                             "confirmed, lastsent) VALUES (?, ?, ?, ?, ?, ?, 1, 0, ?)");
    SqlValues::bindInteger(insert, 1, qint64(record.kind));
    SqlValues::bindInteger(insert, 2, record.cid);
    SqlValues::bindInteger(insert, 3, record.contactType);
    SqlValues::bindText(insert, 4, record.content);
    SqlValues::bindInteger(insert, 5, record.time);
    SqlValues::bindInteger(insert, 6, record.queueRow);
    SqlValues::bindInteger(insert, 7, now);
    insert.exec();
    return database.getLastInsertRowid();
}

bool recordAnswer(SQLite::Database& database, qint64 id, UploadLedger::Answer answer,
                  std::optional<qint64> queueRow) {
    if (queueRow) {
        // Unless the row took it already (see queuedEntry).
        SQLite::Statement attach(database, "UPDATE UploadLedger SET queuerow = ? WHERE id = ? AND queuerow IS NULL");
        SqlValues::bindInteger(attach, 1, *queueRow);
        SqlValues::bindInteger(attach, 2, id);
        attach.exec();
    }
    const char* statement = nullptr;
    switch (answer) {
    case UploadLedger::Answer::Confirmed:
        statement = "UPDATE UploadLedger SET confirmed = 1 WHERE id = ?";
        break;
    case UploadLedger::Answer::NotStored:
        statement = "UPDATE UploadLedger SET sends = max(sends - 1, 0) WHERE id = ?";
        break;
    case UploadLedger::Answer::Unknown:
        return true;
    }
    SQLite::Statement update(database, statement);
    SqlValues::bindInteger(update, 1, id);
    update.exec();
    return true;
}

qint64 coveredSinceIn(SQLite::Database& database) {
    SQLite::Statement query(database, "SELECT coveredsince FROM UploadLedgerSpan WHERE id = 1");
    return query.executeStep() ? SqlValues::integer(query.getColumn(0)) : std::numeric_limits<qint64>::max();
}

} // namespace

UploadLedger::UploadLedger(std::weak_ptr<DatabaseQueue> dbQueue) : DatabaseTable(std::move(dbQueue)) {}

bool UploadLedger::createIn(DatabaseQueue& queue) {
    return queue.inDatabase([](SQLite::Database& database) {
        if (database.tableExists("UploadLedgerSpan"))
            return;
        // A file that already holds its queues was written by a build without the ledger: what
        // it sent before now is unknown. A new file has sent nothing yet.
        const qint64 since = database.tableExists("ContactQueueDB") ? Clock::currentMSecs() / 1000 : 0;
        SqlStatements::inTransaction(database, [&] {
            database.exec("CREATE TABLE IF NOT EXISTS UploadLedger (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "kind INTEGER NOT NULL, cid INTEGER NOT NULL, contacttype INTEGER NOT NULL, "
                          "content TEXT NOT NULL, time INTEGER NOT NULL, queuerow INTEGER, "
                          "sends INTEGER NOT NULL, confirmed INTEGER NOT NULL, lastsent INTEGER NOT NULL)");
            database.exec("CREATE TABLE UploadLedgerSpan (id INTEGER PRIMARY KEY, coveredsince INTEGER NOT NULL)");
            SQLite::Statement insert(database, "INSERT INTO UploadLedgerSpan (id, coveredsince) VALUES (1, ?)");
            SqlValues::bindInteger(insert, 1, since);
            insert.exec();
        });
    });
}

qint64 UploadLedger::begin(const UploadLedgerEntry& record, QObject* context, std::function<void(qint64)> done) {
    qint64 ticket = 0;
    {
        std::lock_guard lock(onItsWay_->mutex);
        ticket = onItsWay_->nextTicket++;
        onItsWay_->sent.append({ticket, record});
    }
    runAsync(
        context, qint64(-1),
        [record, now = Clock::currentMSecs() / 1000](SQLite::Database& database) {
            return countSend(database, record, now);
        },
        std::move(done));
    return ticket;
}

void UploadLedger::end(qint64 ticket, qint64 id, Answer answer, std::optional<qint64> queueRow) {
    auto arrived = [onItsWay = onItsWay_, ticket](bool) {
        std::lock_guard lock(onItsWay->mutex);
        onItsWay->sent.removeIf([ticket](const OnItsWay::Sent& sent) { return sent.ticket == ticket; });
    };
    if (id <= 0) {
        arrived(true);
        return;
    }
    runAsync(
        nullptr, false,
        [id, answer, queueRow](SQLite::Database& database) { return recordAnswer(database, id, answer, queueRow); },
        std::function<void(bool)>(arrived));
}

bool UploadLedger::isOnItsWay(const UploadLedgerEntry& like) const {
    std::lock_guard lock(onItsWay_->mutex);
    return std::any_of(onItsWay_->sent.cbegin(), onItsWay_->sent.cend(),
                       [&](const OnItsWay::Sent& sent) { return sent.kind.sameKindAs(like); });
}

void UploadLedger::entryOf(UploadLedgerEntry::Kind kind, qint64 queueRow, const QString& content,
                           QObject* context, std::function<void(std::optional<UploadLedgerEntry>)> done) const {
    runAsync(
        context, std::optional<UploadLedgerEntry>(),
        [kind, queueRow, content](SQLite::Database& database) {
            return queuedEntry(database, kind, queueRow, content);
        },
        std::move(done));
}

void UploadLedger::spanOf(const UploadLedgerEntry& like, qint64 from, qint64 to, QObject* context,
                          std::function<void(Span)> done) const {
    Span nothing;
    nothing.coveredSince = std::numeric_limits<qint64>::max();
    runAsync(
        context, nothing,
        [like, from, to](SQLite::Database& database) {
            SQLite::Statement query(database, std::string("SELECT ") + kColumns +
                                                  " FROM UploadLedger WHERE kind = ? AND cid = ? AND "
                                                  "(CASE kind WHEN 1 THEN contacttype = ? ELSE content = ? END) "
                                                  "AND time BETWEEN ? AND ? ORDER BY time, id");
            SqlValues::bindInteger(query, 1, qint64(like.kind));
            SqlValues::bindInteger(query, 2, like.cid);
            SqlValues::bindInteger(query, 3, like.contactType);
            SqlValues::bindText(query, 4, like.content);
            SqlValues::bindInteger(query, 5, from);
            SqlValues::bindInteger(query, 6, to);
            Span span;
            span.entries = entriesOf(query);
            span.coveredSince = coveredSinceIn(database);
            return span;
        },
        std::move(done));
}

void UploadLedger::confirm(qint64 id) const {
    runAsync(
        nullptr, false,
        [id](SQLite::Database& database) {
            return recordAnswer(database, id, Answer::Confirmed, std::nullopt);
        },
        std::function<void(bool)>());
}

void UploadLedger::prune(qint64 now) const {
    run(false, [now](SQLite::Database& database) {
        // The oldest record still waiting in a queue, whatever became of its uploads so far: it
        // may yet go unanswered and need the records sent about its time.
        SQLite::Statement oldest(database,
                                 "SELECT min(time) FROM UploadLedger WHERE confirmed = 0 AND "
                                 "((kind = 1 AND queuerow IN (SELECT id FROM ContactQueueDB)) OR "
                                 "(kind = 2 AND queuerow IN (SELECT id FROM TraceDB)))");
        oldest.executeStep();
        const qint64 cut = oldest.getColumn(0).isNull()
                               ? now - kKeptWhenNothingWaits
                               : std::min(now, SqlValues::integer(oldest.getColumn(0))) - kKeptBeforeWaiting;
        return SqlStatements::inTransaction(database, [&] {
            SQLite::Statement remove(database, "DELETE FROM UploadLedger WHERE time < ?");
            SqlValues::bindInteger(remove, 1, cut);
            if (remove.exec() == 0)
                return;
            SQLite::Statement cover(database,
                                    "UPDATE UploadLedgerSpan SET coveredsince = max(coveredsince, ?) WHERE id = 1");
            SqlValues::bindInteger(cover, 1, cut);
            cover.exec();
        });
    });
}

qint64 UploadLedger::coveredSince() const {
    return run(std::numeric_limits<qint64>::max(),
               [](SQLite::Database& database) { return coveredSinceIn(database); });
}

QList<UploadLedgerEntry> UploadLedger::all() const {
    return run(QList<UploadLedgerEntry>(), [](SQLite::Database& database) {
        SQLite::Statement query(database, std::string("SELECT ") + kColumns + " FROM UploadLedger ORDER BY id");
        return entriesOf(query);
    });
}
