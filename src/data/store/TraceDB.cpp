#include "data/store/TraceDB.h"

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

namespace {

qint64 insertNote(SQLite::Database& database, const TraceDetailEntity& note) {
    SQLite::Statement insert(database, "insert into TraceDB (sid,cid,traceid,name,marklevel,tracestate,content,"
                                       "time,customerName,phone) values (?,?,?,?,?,?,?,?,?,?)");
    SqlValues::bindInteger(insert, 1, note.salesID);
    SqlValues::bindInteger(insert, 2, note.customerID);
    SqlValues::bindInteger(insert, 3, note.ID);
    SqlValues::bindText(insert, 4, note.name);
    SqlValues::bindText(insert, 5, note.marklevel);
    SqlValues::bindText(insert, 6, note.tracestate);
    SqlValues::bindText(insert, 7, note.content);
    SqlValues::bindInteger(insert, 8, note.time);
    SqlValues::bindText(insert, 9, note.customerName);
    SqlValues::bindText(insert, 10, note.phone);
    insert.exec();
    return database.getLastInsertRowid();
}

bool updateNote(SQLite::Database& database, const TraceDetailEntity& note) {
    const SqlStatements::QueueRows rows = SqlStatements::queueRows(note.queueRowID, note.time);
    SQLite::Statement update(database, "UPDATE TraceDB SET name=?, marklevel=?,tracestate=?,content=?,"
                                       "customerName=?,phone=?" +
                                           rows.condition);
    SqlValues::bindText(update, 1, note.name);
    SqlValues::bindText(update, 2, note.marklevel);
    SqlValues::bindText(update, 3, note.tracestate);
    SqlValues::bindText(update, 4, note.content);
    SqlValues::bindText(update, 5, note.customerName);
    SqlValues::bindText(update, 6, note.phone);
    SqlValues::bindInteger(update, 7, rows.key);
    update.exec();
    return true;
}

bool deleteNote(SQLite::Database& database, const TraceDetailEntity& note) {
    const SqlStatements::QueueRows rows = SqlStatements::queueRows(note.queueRowID, note.time);
    SQLite::Statement remove(database, "DELETE FROM TraceDB" + rows.condition);
    SqlValues::bindInteger(remove, 1, rows.key);
    remove.exec();
    return true;
}

TraceDetailEntity p_traceDetailFromResultSet(const SQLite::Statement& row) {
    TraceDetailEntity note;
    note.queueRowID = SqlValues::integer(row.getColumn(0));
    note.salesID = SqlValues::integer(row.getColumn(1));
    note.customerID = SqlValues::integer(row.getColumn(2));
    note.ID = SqlValues::integer(row.getColumn(3));
    note.name = SqlValues::text(row.getColumn(4));
    note.marklevel = SqlValues::text(row.getColumn(5));
    note.tracestate = SqlValues::text(row.getColumn(6));
    note.content = SqlValues::text(row.getColumn(7));
    note.time = SqlValues::integer(row.getColumn(8));
    note.customerName = SqlValues::text(row.getColumn(9));
    note.phone = SqlValues::text(row.getColumn(10));
    note.noUploaded = true;
    return note;
}

TraceDB::Notes allNotes(SQLite::Database& database) {
    SQLite::Statement query(database, "SELECT * FROM TraceDB ORDER BY time DESC");
    return SqlStatements::rows(query, p_traceDetailFromResultSet);
}

TraceDB::Notes notesOfCustomer(SQLite::Database& database, qint64 cid) {
    SQLite::Statement query(database, "SELECT * FROM TraceDB WHERE cid = ? ORDER BY time DESC");
    SqlValues::bindInteger(query, 1, cid);
    return SqlStatements::rows(query, p_traceDetailFromResultSet);
}

bool hasNotes(SQLite::Database& database) {
    return SqlStatements::countsAny(database, "select count(0) from TraceDB");
}

} // namespace

qint64 TraceDB::insertData(const TraceDetailEntity& note) const {
    return run(qint64(-1), [&](SQLite::Database& database) { return insertNote(database, note); });
}

void TraceDB::insertData(const TraceDetailEntity& note, QObject* context, std::function<void(qint64)> done) const {
    runAsync(
        context, qint64(-1), [note](SQLite::Database& database) { return insertNote(database, note); },
        std::move(done));
}

bool TraceDB::updateDataWithTraceEntity(const TraceDetailEntity& note) const {
    return run(false, [&](SQLite::Database& database) { return updateNote(database, note); });
}

void TraceDB::updateDataWithTraceEntity(const TraceDetailEntity& note, QObject* context,
                                        std::function<void(bool)> done) const {
    runAsync(
        context, false, [note](SQLite::Database& database) { return updateNote(database, note); }, std::move(done));
}

bool TraceDB::deleteDataWithData(const TraceDetailEntity& note) const {
    return run(false, [&](SQLite::Database& database) { return deleteNote(database, note); });
}

void TraceDB::deleteDataWithData(const TraceDetailEntity& note, QObject* context,
                                 std::function<void(bool)> done) const {
    runAsync(
        context, false, [note](SQLite::Database& database) { return deleteNote(database, note); }, std::move(done));
}

TraceDB::Notes TraceDB::getAllData() const { return run(Notes(), allNotes); }

void TraceDB::getAllData(QObject* context, std::function<void(Notes)> done) const {
    runAsync(context, Notes(), allNotes, std::move(done));
}

TraceDB::Notes TraceDB::getAllDataWithCid(qint64 cid) const {
    return run(Notes(), [cid](SQLite::Database& database) { return notesOfCustomer(database, cid); });
}

void TraceDB::getAllDataWithCid(qint64 cid, QObject* context, std::function<void(Notes)> done) const {
    runAsync(
        context, Notes(), [cid](SQLite::Database& database) { return notesOfCustomer(database, cid); },
        std::move(done));
}

bool TraceDB::isHaveData() const { return run(false, hasNotes); }

void TraceDB::isHaveData(QObject* context, std::function<void(bool)> done) const {
    runAsync(context, false, hasNotes, std::move(done));
}
