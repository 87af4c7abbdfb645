/*
 * Remembers each send of a car as one row, written by noteRow and read back through carOf. The row
 * id that note answers is the key by which answered and forget later find that send, while
 * knowRecord goes by VIN and may touch several rows. The public methods hand the static row steps
 * to runStep or runStepAsync, so the SQL is written once for both forms. createIn has to have run
 * first, as the other statements name columns that it adds.
 */
#include "data/store/SentCarsDB.h"

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

#include <string>

namespace {

// This text holds the first columns alone; the later ones are added by createIn for new and old
// files alike, so both end up with the same table.
const char* const kCreate =
    "create table IF NOT EXISTS SentCarsDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "customerphone text not null, vin text not null, dealtime text not null, seriesname text not null, "
    "specname text not null, sentat integer not null)";

// Added after the first build that remembered sent cars: name and declaration. A send an older
// build noted was a new deal, and it knew none of its times on the server's clock.
const char* const kLaterColumns[][2] = {
    {"isnew", "integer not null default 1"},
    {"customerid", "integer not null default 0"},
    {"photo", "text not null default ''"},
    {"recordid", "integer not null default 0"},
    {"traceid", "integer not null default 0"},
    {"countlow", "integer"},
    {"serverlow", "integer"},
    {"serverhigh", "integer"},
    {"answeredhigh", "integer"},
};

// The order is a contract between the insert in noteRow, the select in selectWhere and the indexes
// in carOf. The select puts id in front, so the number of a bind in noteRow is also the index of
// that column in carOf: vin is bind 2 and column 2. A new column goes at the end of all three,
// with one more placeholder.
const char* const kColumns = "customerphone,vin,dealtime,seriesname,specname,sentat,isnew,customerid,photo,"
                             "recordid,traceid,countlow,serverlow,serverhigh,answeredhigh";

// The condition is pasted into the SQL as it stands, so values belong in its placeholders. Sends
// of the same millisecond are ordered by id, the later insert first.
std::string selectWhere(const char* condition) {
    return std::string("select id,") + kColumns + " from SentCarsDB where " + condition +
           " order by sentat desc, id desc";
}

SentCar carOf(const SQLite::Statement& row) {
    SentCar car;
    car.row = SqlValues::integer(row.getColumn(0));
    car.customerPhone = SqlValues::text(row.getColumn(1));
    car.vin = SqlValues::text(row.getColumn(2));
    car.dealDate = SqlValues::text(row.getColumn(3));
    car.seriesname = SqlValues::text(row.getColumn(4));
    car.specname = SqlValues::text(row.getColumn(5));
    car.sentAtMs = SqlValues::integer(row.getColumn(6));
    car.isNew = SqlValues::integer(row.getColumn(7)) != 0;
    car.customerId = SqlValues::integer(row.getColumn(8));
    // The digest is kept as hex because its column is text; an empty text gives back an empty
    // digest, which means no photo.
    car.photoDigest = QByteArray::fromHex(SqlValues::text(row.getColumn(9)).toLatin1());
    car.recordId = SqlValues::integer(row.getColumn(10));
    car.traceId = SqlValues::integer(row.getColumn(11));
    // The four times keep NULL apart from 0: nothing means the device did not know the time, and 0
    // would read as a moment in 1970.
    car.countLowMs = SqlValues::optionalInteger(row.getColumn(12));
    car.serverLowMs = SqlValues::optionalInteger(row.getColumn(13));
    car.serverHighMs = SqlValues::optionalInteger(row.getColumn(14));
    car.answeredHighMs = SqlValues::optionalInteger(row.getColumn(15));
    return car;
}

} // namespace

bool SentCarsDB::createIn(DatabaseQueue& queue) {
    return queue.inDatabase([](SQLite::Database& database) {
        // Creating the table and adding its columns form one transaction, so a failure halfway
        // leaves the file as it was.
        SqlStatements::inTransaction(database, [&] {
            database.exec(kCreate);
            for (const auto& column : kLaterColumns) {
                // SQLite has no "if not exists" for a column and refuses to add one twice, so each
                // is looked for first; a second run changes nothing. Rows already there read the
                // declared default, which SQLite demands of a "not null" column added this way.
                if (!SqlStatements::hasColumn(database, "SentCarsDB", column[0])) {
                    database.exec(std::string("ALTER TABLE SentCarsDB ADD COLUMN ") + column[0] + " " + column[1]);
                }
            }
        });
    });
}

// The cleaning and the insert share one transaction: if the insert fails, the old sends are not
// lost either.
qint64 SentCarsDB::noteRow(SQLite::Database& database, const SentCar& car) {
    qint64 row = 0;
    SqlStatements::inTransaction(database, [&] {
        // The cutoff counts back from the new send, not from the present. With sentAtMs
        // 1,700,000,000,000 and 400 days being 34,560,000,000 ms, rows before 1,665,440,000,000
        // go; one exactly at the cutoff stays.
        SQLite::Statement forget(database, "delete from SentCarsDB where sentat < ?");
        SqlValues::bindInteger(forget, 1, car.sentAtMs - kKeptMs);
        forget.exec();
        SQLite::Statement insert(database, std::string("insert into SentCarsDB (") + kColumns +
                                               ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        SqlValues::bindText(insert, 1, car.customerPhone);
        SqlValues::bindText(insert, 2, car.vin);
        SqlValues::bindText(insert, 3, car.dealDate);
        SqlValues::bindText(insert, 4, car.seriesname);
        SqlValues::bindText(insert, 5, car.specname);
        SqlValues::bindInteger(insert, 6, car.sentAtMs);
        SqlValues::bindInteger(insert, 7, qint64(car.isNew ? 1 : 0));
        SqlValues::bindInteger(insert, 8, car.customerId);
        SqlValues::bindText(insert, 9, QString::fromLatin1(car.photoDigest.toHex()));
        SqlValues::bindInteger(insert, 10, car.recordId);
        SqlValues::bindInteger(insert, 11, car.traceId);
        SqlValues::bindInteger(insert, 12, car.countLowMs);
        SqlValues::bindInteger(insert, 13, car.serverLowMs);
        SqlValues::bindInteger(insert, 14, car.serverHighMs);
        SqlValues::bindInteger(insert, 15, car.answeredHighMs);
        insert.exec();
        // Read on the same connection before the transaction ends, so no other insert can come
        // between.
        row = database.getLastInsertRowid();
    });
    return row;
}

bool SentCarsDB::answeredRow(SQLite::Database& database, qint64 row, qint64 serverHighMs) {
    SQLite::Statement update(database, "update SentCarsDB set answeredhigh = ? where id = ?");
    SqlValues::bindInteger(update, 1, serverHighMs);
    SqlValues::bindInteger(update, 2, row);
    // The id is unique, so the count is 1 or 0; false tells that the row is gone, for instance
    // cleaned away by a later note.
    return update.exec() == 1;
}

bool SentCarsDB::forgetRow(SQLite::Database& database, qint64 row) {
    SQLite::Statement remove(database, "delete from SentCarsDB where id = ?");
    SqlValues::bindInteger(remove, 1, row);
    return remove.exec() == 1;
}

bool SentCarsDB::knowRecordRows(SQLite::Database& database, const QString& vin, qint64 recordId, qint64 traceId) {
    // Only rows without a record are filled, so a send already tied to a record keeps it. The
    // comparison ignores the case of ASCII letters, as sendsOfRows does, so a VIN typed in lower
    // case is found too.
    SQLite::Statement update(database, "update SentCarsDB set recordid = ?, traceid = ? "
                                       "where recordid = 0 and vin = ? collate nocase");
    SqlValues::bindInteger(update, 1, recordId);
    SqlValues::bindInteger(update, 2, traceId);
    SqlValues::bindText(update, 3, vin);
    update.exec();
    // No row to fill is no failure: a car never sent from here has none.
    return true;
}

QList<SentCar> SentCarsDB::sendsOfRows(SQLite::Database& database, const QString& vin) {
    SQLite::Statement query(database, selectWhere("vin = ? collate nocase"));
    SqlValues::bindText(query, 1, vin);
    return SqlStatements::rows(query, carOf);
}

QList<SentCar> SentCarsDB::alikeRows(SQLite::Database& database, const SentDeal& sent) {
    // Unlike the VIN, these four texts must match exactly, case included. Changes of a record are
    // left out by isnew.
    SQLite::Statement query(database, selectWhere("isnew = 1 and customerphone = ? and dealtime = ? and "
                                                  "seriesname = ? and specname = ?"));
    SqlValues::bindText(query, 1, sent.customerPhone);
    SqlValues::bindText(query, 2, sent.dealDate);
    SqlValues::bindText(query, 3, sent.seriesname);
    SqlValues::bindText(query, 4, sent.specname);
    return SqlStatements::rows(query, carOf);
}

qint64 SentCarsDB::note(const SentCar& car) const { return runStep(qint64(0), &SentCarsDB::noteRow, car); }

void SentCarsDB::note(const SentCar& car, QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), qint64(0), &SentCarsDB::noteRow, car);
}

void SentCarsDB::answered(qint64 row, qint64 serverHighMs, QObject* context, std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &SentCarsDB::answeredRow, row, serverHighMs);
}

void SentCarsDB::forget(qint64 row, QObject* context, std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &SentCarsDB::forgetRow, row);
}

void SentCarsDB::knowRecord(const QString& vin, qint64 recordId, qint64 traceId, QObject* context,
                            std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &SentCarsDB::knowRecordRows, vin, recordId, traceId);
}

QList<SentCar> SentCarsDB::sendsOf(const QString& vin) const {
    return runStep(QList<SentCar>(), &SentCarsDB::sendsOfRows, vin);
}

void SentCarsDB::sendsOf(const QString& vin, QObject* context, std::function<void(QList<SentCar>)> done) const {
    runStepAsync(context, std::move(done), QList<SentCar>(), &SentCarsDB::sendsOfRows, vin);
}

void SentCarsDB::alikeOf(const SentDeal& sent, QObject* context, std::function<void(QList<SentCar>)> done) const {
    runStepAsync(context, std::move(done), QList<SentCar>(), &SentCarsDB::alikeRows, sent);
}
