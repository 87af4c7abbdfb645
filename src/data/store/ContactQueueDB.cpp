#include "data/store/ContactQueueDB.h"

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

namespace {

qint64 insertRecord(SQLite::Database& database, const ContactInfoData& record) {
    SQLite::Statement insert(database,
                             "insert into ContactQueueDB (sid,cid,time,contacttype, errorcode,contactsource, "
                             "sex,name,alias,phone,telphone,marklevel,forecastlevel,tracestate,specname,"
                             "mobilelocation,lasttracerecord,handletime,isnewclient,contacttime,lastupdatetime) "
                             "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SqlValues::bindInteger(insert, 1, record.sid);
    SqlValues::bindInteger(insert, 2, record.cid);
    SqlValues::bindInteger(insert, 3, record.contacttime);
    SqlValues::bindInteger(insert, 4, record.contacttype);
    SqlValues::bindInteger(insert, 5, record.errorcode);
    SqlValues::bindInteger(insert, 6, record.contactsource);
    SqlValues::bindInteger(insert, 7, record.sex);
    SqlValues::bindText(insert, 8, record.name);
    SqlValues::bindText(insert, 9, record.alias);
    SqlValues::bindText(insert, 10, record.phone);
    SqlValues::bindText(insert, 11, record.telphone);
    SqlValues::bindText(insert, 12, record.marklevel);
    SqlValues::bindText(insert, 13, record.forecastlevel);
    SqlValues::bindText(insert, 14, record.tracestate);
    SqlValues::bindText(insert, 15, record.specname);
    SqlValues::bindText(insert, 16, record.mobilelocation);
    SqlValues::bindText(insert, 17, record.lasttracerecord);
    SqlValues::bindInteger(insert, 18, record.handletime);
    SqlValues::bindInteger(insert, 19, record.isnewclient);
    SqlValues::bindInteger(insert, 20, record.contacttime);
    SqlValues::bindInteger(insert, 21, record.lastupdatetime);
    insert.exec();
    return database.getLastInsertRowid();
}

bool deleteRecord(SQLite::Database& database, const ContactInfoData& record) {
    const SqlStatements::QueueRows rows = SqlStatements::queueRows(record.ID, record.time);
    SQLite::Statement remove(database, "DELETE FROM ContactQueueDB" + rows.condition);
    SqlValues::bindInteger(remove, 1, rows.key);
    remove.exec();
    return true;
}

ContactInfoData p_contactedInfoFromResultSet(const SQLite::Statement& row) {
    ContactInfoData record;
    record.ID = SqlValues::integer(row.getColumn(0));
    record.sid = SqlValues::integer(row.getColumn(1));
    record.cid = SqlValues::integer(row.getColumn(2));
    record.time = SqlValues::integer(row.getColumn(3));
    record.contacttype = SqlValues::integer(row.getColumn(4));
    record.errorcode = SqlValues::integer(row.getColumn(5));
    record.contactsource = SqlValues::integer(row.getColumn(6));
    record.sex = SqlValues::integer(row.getColumn(7));
    record.name = SqlValues::text(row.getColumn(8));
    record.alias = SqlValues::text(row.getColumn(9));
    record.phone = SqlValues::text(row.getColumn(10));
    record.telphone = SqlValues::text(row.getColumn(11));
    record.marklevel = SqlValues::text(row.getColumn(12));
    record.forecastlevel = SqlValues::text(row.getColumn(13));
    record.tracestate = SqlValues::text(row.getColumn(14));
    record.specname = SqlValues::text(row.getColumn(15));
    record.mobilelocation = SqlValues::text(row.getColumn(16));
    record.lasttracerecord = SqlValues::text(row.getColumn(17));
    record.handletime = SqlValues::integer(row.getColumn(18));
    record.isnewclient = SqlValues::integer(row.getColumn(19));
    record.contacttime = SqlValues::integer(row.getColumn(20));
    record.lastupdatetime = SqlValues::integer(row.getColumn(21));
    record.noUploaded = true;
    return record;
}

ContactQueueDB::Records allRecords(SQLite::Database& database) {
    SQLite::Statement query(database, "SELECT * FROM ContactQueueDB ORDER BY time DESC");
    return SqlStatements::rows(query, p_contactedInfoFromResultSet);
}

ContactQueueDB::Records recordsOfCustomer(SQLite::Database& database, qint64 cid) {
    SQLite::Statement query(database, "SELECT * FROM ContactQueueDB WHERE cid = ? ORDER BY time DESC");
    SqlValues::bindInteger(query, 1, cid);
    return SqlStatements::rows(query, p_contactedInfoFromResultSet);
}

bool hasRecords(SQLite::Database& database) {
    return SqlStatements::countsAny(database, "select count(0) from ContactQueueDB");
}

} // namespace

qint64 ContactQueueDB::insertContactData(const ContactInfoData& record) const {
    return run(qint64(-1), [&](SQLite::Database& database) { return insertRecord(database, record); });
}

void ContactQueueDB::insertContactData(const ContactInfoData& record, QObject* context,
                                       std::function<void(qint64)> done) const {
    runAsync(
        context, qint64(-1), [record](SQLite::Database& database) { return insertRecord(database, record); },
        std::move(done));
}

bool ContactQueueDB::deleteContactDataWith(const ContactInfoData& record) const {
    return run(false, [&](SQLite::Database& database) { return deleteRecord(database, record); });
}

void ContactQueueDB::deleteContactDataWith(const ContactInfoData& record, QObject* context,
                                           std::function<void(bool)> done) const {
    runAsync(
        context, false, [record](SQLite::Database& database) { return deleteRecord(database, record); },
        std::move(done));
}

ContactQueueDB::Records ContactQueueDB::getAllContactData() const { return run(Records(), allRecords); }

void ContactQueueDB::getAllContactData(QObject* context, std::function<void(Records)> done) const {
    runAsync(context, Records(), allRecords, std::move(done));
}

ContactQueueDB::Records ContactQueueDB::getAllContactDataByCid(qint64 cid) const {
    return run(Records(), [cid](SQLite::Database& database) { return recordsOfCustomer(database, cid); });
}

void ContactQueueDB::getAllContactDataByCid(qint64 cid, QObject* context, std::function<void(Records)> done) const {
    runAsync(
        context, Records(), [cid](SQLite::Database& database) { return recordsOfCustomer(database, cid); },
        std::move(done));
}

bool ContactQueueDB::isHaveData() const { return run(false, hasRecords); }

void ContactQueueDB::isHaveData(QObject* context, std::function<void(bool)> done) const {
    runAsync(context, false, hasRecords, std::move(done));
}
