#include "data/store/CustomerBookDB.h"

#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <QHash>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace {

const char* const columns = "cid,sex,name,alias,phone,marklevel,forecastlevel,tracestate,contacttime,specname,"
                            "mobilelocation,lasttracerecord,lastupdatetime,nameShortPY,nameFullPY,aliasShortPY,"
                            "aliasFullPY";
const int columnCount = 17;

std::string selectColumns(const char* rest) {
    return std::string("select ") + columns + " from CustomerBookDB " + rest;
}

// Binds the seventeen columns, in their order, from position 1. The short pinyin is always
// written empty.
void bindCustomer(SQLite::Statement& statement, const CustomerBookEntity& customer) {
    SqlValues::bindInteger(statement, 1, customer.cid);
    SqlValues::bindInteger(statement, 2, customer.sex);
    SqlValues::bindText(statement, 3, customer.name);
    SqlValues::bindText(statement, 4, customer.alias);
    SqlValues::bindText(statement, 5, customer.phone);
    SqlValues::bindText(statement, 6, customer.marklevel);
    SqlValues::bindText(statement, 7, customer.forecastlevel);
    SqlValues::bindText(statement, 8, customer.tracestate);
    SqlValues::bindInteger(statement, 9, customer.contacttime);
    SqlValues::bindText(statement, 10, customer.specname);
    SqlValues::bindText(statement, 11, customer.mobilelocation);
    SqlValues::bindText(statement, 12, customer.lasttracerecord);
    SqlValues::bindInteger(statement, 13, customer.lastupdatetime);
    SqlValues::bindText(statement, 14, QString());
    SqlValues::bindText(statement, 15, customer.nameFullPY);
    SqlValues::bindText(statement, 16, QString());
    SqlValues::bindText(statement, 17, customer.aliasFullPY);
}

CustomerBookEntity p_customerFromResultset(const SQLite::Statement& row) {
    CustomerBookEntity customer;
    customer.cid = SqlValues::integer(row.getColumn(0));
    customer.sex = int(SqlValues::integer(row.getColumn(1)));
    customer.name = SqlValues::text(row.getColumn(2));
    customer.alias = SqlValues::text(row.getColumn(3));
    customer.phone = SqlValues::text(row.getColumn(4));
    customer.marklevel = SqlValues::text(row.getColumn(5));
    customer.forecastlevel = SqlValues::text(row.getColumn(6));
    customer.tracestate = SqlValues::text(row.getColumn(7));
    customer.contacttime = SqlValues::integer(row.getColumn(8));
    customer.specname = SqlValues::text(row.getColumn(9));
    customer.mobilelocation = SqlValues::text(row.getColumn(10));
    customer.lasttracerecord = SqlValues::text(row.getColumn(11));
    customer.lastupdatetime = SqlValues::integer(row.getColumn(12));
    customer.nameShortPY = SqlValues::text(row.getColumn(13));
    customer.nameFullPY = SqlValues::text(row.getColumn(14));
    customer.aliasShortPY = SqlValues::text(row.getColumn(15));
    customer.aliasFullPY = SqlValues::text(row.getColumn(16));
    return customer;
}

using RowKeys = QHash<qint64, QList<qint64>>;

// The row keys of every customer id, read once so that a bulk write finds its rows without
// scanning the unindexed table per record.
RowKeys rowKeysByCid(SQLite::Database& database) {
    RowKeys rowKeys;
    SQLite::Statement query(database, "select uid, cid from CustomerBookDB");
    while (query.executeStep()) {
        rowKeys[SqlValues::integer(query.getColumn(1))].append(SqlValues::integer(query.getColumn(0)));
    }
    return rowKeys;
}

// Updates the rows of every known cid and inserts the others, keeping `rowKeys` current.
void modifyRows(SQLite::Database& database, RowKeys& rowKeys, const CustomerBookDB::Customers& customers) {
    SQLite::Statement insert(database, std::string("insert into CustomerBookDB (") + columns +
                                           ") values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SQLite::Statement update(database,
                             "update CustomerBookDB set cid=?,sex=?,name=?,alias=?,phone=?,marklevel=?,"
                             "forecastlevel=?,tracestate=?,contacttime=?,specname=?,mobilelocation=?,"
                             "lasttracerecord=?,lastupdatetime=?,nameShortPY=?,nameFullPY=?,aliasShortPY=?,"
                             "aliasFullPY=? where uid=?");
    for (const CustomerBookEntity& customer : customers) {
        auto known = rowKeys.find(customer.cid);
        if (known == rowKeys.end()) {
            bindCustomer(insert, customer);
            SqlStatements::runOnce(insert);
            rowKeys[customer.cid].append(database.getLastInsertRowid());
            continue;
        }
        for (const qint64 uid : *known) {
            bindCustomer(update, customer);
            SqlValues::bindInteger(update, columnCount + 1, uid);
            SqlStatements::runOnce(update);
        }
    }
}

void deleteRows(SQLite::Database& database, RowKeys& rowKeys, const CustomerBookDB::Customers& customers) {
    SQLite::Statement remove(database, "delete from CustomerBookDB where uid = ?");
    for (const CustomerBookEntity& customer : customers) {
        for (const qint64 uid : rowKeys.take(customer.cid)) {
            SqlValues::bindInteger(remove, 1, uid);
            SqlStatements::runOnce(remove);
        }
    }
}

// In one transaction: every row removed first when `clearFirst`, then the modified customers
// written, then the deleted ones removed.
bool writeChanges(SQLite::Database& database, bool clearFirst, const CustomerBookDB::Customers& modified,
                  const CustomerBookDB::Customers& deleted) {
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
    if (clearFirst) {
        database.exec("delete from CustomerBookDB");
    }
    RowKeys rowKeys = clearFirst ? RowKeys() : rowKeysByCid(database);
    modifyRows(database, rowKeys, modified);
    deleteRows(database, rowKeys, deleted);
    transaction.commit();
    return true;
}

CustomerBookDB::Customers customersByTimeDesc(SQLite::Database& database) {
    // One question to the reminder store for the whole list rather than one per customer.
    // This block runs on the customer-book queue and may wait on the reminder file's queue,
    // never the other way round.
    const QSet<qint64> withReminder = DBHelper::sharedInstance()->calendarQueueDB()->getCustomerIDsWithValidEvent();
    const qsizetype count = database.execAndGet("select count(*) from CustomerBookDB").getInt64();
    SQLite::Statement query(database, selectColumns("ORDER by contacttime desc"));
    CustomerBookDB::Customers customers = SqlStatements::rows(query, p_customerFromResultset, count);
    for (CustomerBookEntity& customer : customers) {
        customer.hadEventLabel = withReminder.contains(customer.cid) ? 1 : 0;
    }
    return customers;
}

CustomerBookDB::Customers customersMatching(SQLite::Database& database, const QString& keyword) {
    SQLite::Statement query(database, selectColumns(SqlStatements::keywordSearchCondition()));
    SqlValues::bindText(query, 1, SqlValues::containsPattern(keyword));
    return SqlStatements::rows(query, p_customerFromResultset);
}

bool customerExists(SQLite::Database& database, qint64 cid) {
    return SqlStatements::countsAny(database, "SELECT count(*) as 'count' FROM CustomerBookDB WHERE cid=?", cid);
}

} // namespace

bool CustomerBookDB::modifyCustomerList(const Customers& customers) const {
    return run(false, [&](SQLite::Database& database) { return writeChanges(database, false, customers, {}); });
}

bool CustomerBookDB::deleteCustomerList(const Customers& customers) const {
    return run(false, [&](SQLite::Database& database) { return writeChanges(database, false, {}, customers); });
}

bool CustomerBookDB::writeDownloadedChanges(bool clearFirst, const Customers& modified,
                                            const Customers& deleted) const {
    return run(false, [&](SQLite::Database& database) {
        return writeChanges(database, clearFirst, modified, deleted);
    });
}

bool CustomerBookDB::clearCustomer() const {
    return run(false, [](SQLite::Database& database) {
        database.exec("delete from CustomerBookDB");
        return true;
    });
}

CustomerBookDB::Customers CustomerBookDB::getAllCustomersByTimeDesc() const {
    return run(Customers(), customersByTimeDesc);
}

void CustomerBookDB::getAllCustomersByTimeDesc(QObject* context, std::function<void(Customers)> done) const {
    runAsync(context, Customers(), customersByTimeDesc, std::move(done));
}

CustomerBookDB::Customers CustomerBookDB::searchCustomersWithKeywords(const QString& keyword) const {
    return run(Customers(), [&](SQLite::Database& database) { return customersMatching(database, keyword); });
}

void CustomerBookDB::searchCustomersWithKeywords(const QString& keyword, QObject* context,
                                                 std::function<void(Customers)> done) const {
    runAsync(
        context, Customers(),
        [keyword](SQLite::Database& database) { return customersMatching(database, keyword); }, std::move(done));
}

bool CustomerBookDB::isCustomerExit(qint64 cid) const {
    return run(false, [cid](SQLite::Database& database) { return customerExists(database, cid); });
}

void CustomerBookDB::isCustomerExit(qint64 cid, QObject* context, std::function<void(bool)> done) const {
    runAsync(
        context, false, [cid](SQLite::Database& database) { return customerExists(database, cid); },
        std::move(done));
}
