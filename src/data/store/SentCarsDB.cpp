#include "data/store/SentCarsDB.h"

#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

namespace {

const char* const kCreate =
    "create table IF NOT EXISTS SentCarsDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "customerphone text not null, vin text not null, dealtime text not null, seriesname text not null, "
    "specname text not null, sentat integer not null)";

} // namespace

bool SentCarsDB::createIn(DatabaseQueue& queue) {
    return queue.inDatabase([](SQLite::Database& database) { database.exec(kCreate); });
}

bool SentCarsDB::noteRow(SQLite::Database& database, const SentDeal& sent, qint64 nowMs) {
    SQLite::Statement forget(database, "delete from SentCarsDB where sentat < ?");
    SqlValues::bindInteger(forget, 1, nowMs - kKeptMs);
    forget.exec();
    SQLite::Statement insert(database, "insert into SentCarsDB (customerphone, vin, dealtime, seriesname, "
                                       "specname, sentat) values (?, ?, ?, ?, ?, ?)");
    SqlValues::bindText(insert, 1, sent.customerPhone);
    SqlValues::bindText(insert, 2, sent.vin);
    SqlValues::bindText(insert, 3, sent.dealDate);
    SqlValues::bindText(insert, 4, sent.seriesname);
    SqlValues::bindText(insert, 5, sent.specname);
    SqlValues::bindInteger(insert, 6, nowMs);
    return insert.exec() == 1;
}

qint64 SentCarsDB::othersAlikeRows(SQLite::Database& database, const SentDeal& sent) {
    SQLite::Statement query(database,
                            "select count(distinct upper(vin)) from SentCarsDB where customerphone = ? and "
                            "dealtime = ? and seriesname = ? and specname = ? and vin != ? collate nocase");
    SqlValues::bindText(query, 1, sent.customerPhone);
    SqlValues::bindText(query, 2, sent.dealDate);
    SqlValues::bindText(query, 3, sent.seriesname);
    SqlValues::bindText(query, 4, sent.specname);
    SqlValues::bindText(query, 5, sent.vin);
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
