#include "data/store/SentCarsDB.h"

#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

namespace {

const char* const kCreate =
    "create table IF NOT EXISTS SentCarsDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "customerphone text not null, vin text not null, dealtime text not null, seriesname text not null, "
    "specname text not null, sentat integer not null)";

// The customer, date and model of `sent` as positions 1 to 4, its VIN as 5.
void bindCar(SQLite::Statement& statement, const SentDeal& sent) {
    SqlValues::bindText(statement, 1, sent.customerPhone);
    SqlValues::bindText(statement, 2, sent.dealDate);
    SqlValues::bindText(statement, 3, sent.seriesname);
    SqlValues::bindText(statement, 4, sent.specname);
    SqlValues::bindText(statement, 5, sent.vin);
}

} // namespace

bool SentCarsDB::createIn(DatabaseQueue& queue) {
    return queue.inDatabase([](SQLite::Database& database) { database.exec(kCreate); });
}

bool SentCarsDB::noteRow(SQLite::Database& database, const SentDeal& sent, qint64 nowMs) {
    SQLite::Statement forget(database, "delete from SentCarsDB where sentat < ?");
    SqlValues::bindInteger(forget, 1, nowMs - kKeptMs);
    forget.exec();
    SQLite::Statement insert(database, "insert into SentCarsDB (customerphone, dealtime, seriesname, specname, "
                                       "vin, sentat) values (?, ?, ?, ?, ?, ?)");
    bindCar(insert, sent);
    SqlValues::bindInteger(insert, 6, nowMs);
    return insert.exec() == 1;
}

qint64 SentCarsDB::othersAlikeRows(SQLite::Database& database, const SentDeal& sent) {
    SQLite::Statement query(database,
                            "select count(distinct upper(vin)) from SentCarsDB where customerphone = ? and "
                            "dealtime = ? and seriesname = ? and specname = ? and vin != ? collate nocase");
    bindCar(query, sent);
    return query.executeStep() ? SqlValues::integer(query.getColumn(0)) : 0;
}

bool SentCarsDB::note(const SentDeal& sent, qint64 nowMs) const {
    return runStep(false, &SentCarsDB::noteRow, sent, nowMs);
}

void SentCarsDB::note(const SentDeal& sent, qint64 nowMs, QObject* context, std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &SentCarsDB::noteRow, sent, nowMs);
}

void SentCarsDB::othersAlike(const SentDeal& sent, QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), qint64(0), &SentCarsDB::othersAlikeRows, sent);
}
