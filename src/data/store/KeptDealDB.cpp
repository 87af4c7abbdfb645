#include "data/store/KeptDealDB.h"

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

const QString KeptDealDB::kCreateStatement = QStringLiteral(
    "create table IF NOT EXISTS KeptDealDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "customername text not null, customerphone text not null, vin text not null, dealtime text not null, "
    "brandid integer not null, brandname text not null, seriesid integer not null, seriesname text not null, "
    "specid integer not null, specname text not null, photo text not null, countbefore integer)");

namespace {

const char* const columns = "customername,customerphone,vin,dealtime,brandid,brandname,seriesid,seriesname,"
                            "specid,specname,photo,countbefore";

void bindDeal(SQLite::Statement& statement, const KeptDeal& deal) {
    SqlValues::bindText(statement, 1, deal.customerName);
    SqlValues::bindText(statement, 2, deal.customerPhone);
    SqlValues::bindText(statement, 3, deal.vin);
    SqlValues::bindText(statement, 4, deal.dealDate);
    SqlValues::bindInteger(statement, 5, deal.brandid);
    SqlValues::bindText(statement, 6, deal.brandname);
    SqlValues::bindInteger(statement, 7, deal.seriesid);
    SqlValues::bindText(statement, 8, deal.seriesname);
    SqlValues::bindInteger(statement, 9, deal.specid);
    SqlValues::bindText(statement, 10, deal.specname);
    SqlValues::bindText(statement, 11, deal.photo);
    SqlValues::bindInteger(statement, 12, deal.countBefore);
}

KeptDeal dealOf(const SQLite::Statement& row) {
    KeptDeal deal;
    deal.id = SqlValues::integer(row.getColumn(0));
    deal.customerName = SqlValues::text(row.getColumn(1));
    deal.customerPhone = SqlValues::text(row.getColumn(2));
    deal.vin = SqlValues::text(row.getColumn(3));
    deal.dealDate = SqlValues::text(row.getColumn(4));
    deal.brandid = SqlValues::integer(row.getColumn(5));
    deal.brandname = SqlValues::text(row.getColumn(6));
    deal.seriesid = SqlValues::integer(row.getColumn(7));
    deal.seriesname = SqlValues::text(row.getColumn(8));
    deal.specid = SqlValues::integer(row.getColumn(9));
    deal.specname = SqlValues::text(row.getColumn(10));
    deal.photo = SqlValues::text(row.getColumn(11));
    if (!row.getColumn(12).isNull()) {
        deal.countBefore = SqlValues::integer(row.getColumn(12));
    }
    return deal;
}

KeptDealDB::MaybeDeal firstOf(SQLite::Statement& query) {
    if (!query.executeStep()) {
        return std::nullopt;
    }
    return dealOf(query);
}

} // namespace

qint64 KeptDealDB::keepRow(SQLite::Database& database, const KeptDeal& deal) {
    if (deal.id > 0) {
        SQLite::Statement update(database, std::string("update KeptDealDB set ") +
                                               SqlStatements::assignments(columns) + " where id = ?");
        bindDeal(update, deal);
        SqlValues::bindInteger(update, 13, deal.id);
        if (update.exec() == 1) {
            return deal.id;
        }
    }
    SQLite::Statement insert(database, std::string("insert into KeptDealDB (") + columns +
                                           ") values (?,?,?,?,?,?,?,?,?,?,?,?)");
    bindDeal(insert, deal);
    insert.exec();
    return database.getLastInsertRowid();
}

KeptDealDB::MaybeDeal KeptDealDB::readRow(SQLite::Database& database, qint64 id) {
    SQLite::Statement query(database, std::string("select id,") + columns + " from KeptDealDB where id = ?");
    SqlValues::bindInteger(query, 1, id);
    return firstOf(query);
}

KeptDealDB::MaybeDeal KeptDealDB::newestRow(SQLite::Database& database) {
    SQLite::Statement query(database,
                            std::string("select id,") + columns + " from KeptDealDB order by id desc limit 1");
    return firstOf(query);
}

bool KeptDealDB::forgetRow(SQLite::Database& database, qint64 id) {
    SQLite::Statement remove(database, "delete from KeptDealDB where id = ?");
    SqlValues::bindInteger(remove, 1, id);
    remove.exec();
    return true;
}

qint64 KeptDealDB::keep(const KeptDeal& deal) const {
    return runStep(qint64(0), &KeptDealDB::keepRow, deal);
}

void KeptDealDB::keep(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), qint64(0), &KeptDealDB::keepRow, deal);
}

KeptDealDB::MaybeDeal KeptDealDB::dealWithId(qint64 id) const {
    return runStep(MaybeDeal(), &KeptDealDB::readRow, id);
}

void KeptDealDB::dealWithId(qint64 id, QObject* context, std::function<void(MaybeDeal)> done) const {
    runStepAsync(context, std::move(done), MaybeDeal(), &KeptDealDB::readRow, id);
}

void KeptDealDB::newest(QObject* context, std::function<void(MaybeDeal)> done) const {
    runStepAsync(context, std::move(done), MaybeDeal(), &KeptDealDB::newestRow);
}

void KeptDealDB::forget(qint64 id, QObject* context, std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &KeptDealDB::forgetRow, id);
}
