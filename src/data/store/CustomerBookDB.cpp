/*
 * Keeps the customer book in the table CustomerBookDB and answers the lists, groups and lookups
 * made from it. The free functions and the static members do the SQL on an open database; the
 * public methods hand them to the inherited run and runStep, which return the answer, or to
 * runAsync and runStepAsync, which pass it to `done`. Bulk writes share a BookWrite, which holds
 * the prepared statements and a map from customer id to row keys. A customer id may have several
 * rows: updates and deletes reach all of them, while single lookups take the row with the greatest
 * uid.
 */
#include "data/store/CustomerBookDB.h"

#include "data/store/BlockStatements.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/CustomerBookRows.h"
#include "data/store/DBHelper.h"
#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"
#include "platform/foundation/Clock.h"
#include "util/Utility_Time.h"

#include <QHash>

#include <algorithm>

#include <SQLiteCpp/Statement.h>

namespace {

// bindCustomer, the placeholders of insertCustomer and columnCount all follow this list, so a
// column added here must be added there at the same position. The row key uid is not part of it.
const char* const columns = "cid,sex,name,alias,phone,marklevel,forecastlevel,tracestate,contacttime,specname,"
                            "mobilelocation,lasttracerecord,lastupdatetime,nameShortPY,nameFullPY,aliasShortPY,"
                            "aliasFullPY";
const int columnCount = 17;

// `rest` follows the table name directly: a where, order or limit clause, or nothing for the whole
// table.
std::string selectColumns(const char* rest) {
    return std::string("select ").append(columns).append(" from CustomerBookDB ").append(rest);
}

const std::string insertCustomer =
    std::string("insert into CustomerBookDB (") + columns + ") values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// The assignments take parameters 1 to 17 as in the insert, which lets bindCustomer serve both
// statements; the uid is parameter 18.
const std::string updateRow =
    std::string("update CustomerBookDB set ") + SqlStatements::assignments(columns) + " where uid=?";
const std::string deleteRow = "delete from CustomerBookDB where uid = ?";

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
    // Positions 14 and 16 are nameShortPY and aliasShortPY, so an update also overwrites a short
    // pinyin that the row held before.
    SqlValues::bindText(statement, 14, QString());
    SqlValues::bindText(statement, 15, customer.nameFullPY);
    SqlValues::bindText(statement, 16, QString());
    SqlValues::bindText(statement, 17, customer.aliasFullPY);
}

CustomerBookEntity p_customerFromResultset(const SQLite::Statement& row) {
    return CustomerBookRows::customer(row);
}

using RowKeys = QHash<qint64, QList<qint64>>;

// The row keys of every customer id, read once so that a bulk write finds its rows without
// scanning the unindexed table per record.
RowKeys rowKeysByCid(SQLite::Database& database) {
    // The value is a list because inserting does not check for an existing customer id: rows 3 and
    // 8 with cid 42 give 42 -> {3, 8}.
    RowKeys rowKeys;
    SQLite::Statement query(database, "select uid, cid from CustomerBookDB");
    while (query.executeStep()) {
        rowKeys[SqlValues::integer(query.getColumn(1))].append(SqlValues::integer(query.getColumn(0)));
    }
    return rowKeys;
}

CustomerBookDB::Customers customersByTimeDesc(SQLite::Database& database) {
    // One question to the reminder store for the whole list rather than one per customer.
    // This block runs on the customer-book queue and may wait on the reminder file's queue,
    // never the other way round.
    const QSet<qint64> withReminder = DBHelper::sharedInstance()->calendarQueueDB()->getCustomerIDsWithValidEvent();
    const qsizetype count = database.execAndGet("select count(*) from CustomerBookDB").getInt64();
    // The SQL sorts by uid only; the order by contact time is left to newestContactFirst.
    SQLite::Statement query(database, selectColumns("ORDER by uid"));
    return CustomerBookRows::newestContactFirst(query, count, [&withReminder](CustomerBookEntity& customer) {
        // The label is not a stored column. It is worked out anew for each read from the set
        // fetched above, and the other queries here do not set it.
        customer.hadEventLabel = withReminder.contains(customer.cid) ? 1 : 0;
    });
}

CustomerBookDB::Customers customersMatching(SQLite::Database& database, const QString& keyword) {
    SQLite::Statement query(database, selectColumns(SqlStatements::keywordSearchCondition()));
    // One parameter is bound, so the search condition has to use that same parameter for every
    // column it compares.
    SqlValues::bindText(query, 1, SqlValues::containsPattern(keyword));
    return SqlStatements::rows(query, p_customerFromResultset);
}

// Binds nothing, so `select` must be complete and free of parameters.
CustomerBookDB::Customers customersOf(SQLite::Database& database, const std::string& select) {
    SQLite::Statement query(database, select);
    return SqlStatements::rows(query, p_customerFromResultset);
}

// Days newest first; letters ascending with "#" (no letter) last.
bool groupKeyBefore(const QString& key, const QString& other, bool islate) {
    if (islate) {
        // The day texts are compared as text. "#" sorts below the digits, so in this descending
        // order it follows every key that starts with a digit.
        return key > other;
    }
    const bool withoutLetter = key == u"#";
    // When exactly one key is "#", the other goes first: ("#", "A") gives false and ("A", "#")
    // gives true. Otherwise plain text order decides, and ("#", "#") gives false, as std::sort
    // demands of equal keys.
    return withoutLetter != (other == u"#") ? !withoutLetter : key < other;
}

QString groupKey(const CustomerBookEntity& customer, bool islate) {
    const QString key = islate ? Utility_Time::timeToString(customer.contacttime) : customer.firstletter();
    bool wholeNumber = false;
    // Only a text that is a whole number throughout sets the flag: "7" and "12" go under "#",
    // while "A" or a text with dashes such as "2024-05-02" keeps its own group.
    key.toLongLong(&wholeNumber);
    return key.isEmpty() || wholeNumber ? QStringLiteral("#") : key;
}

CustomerBookDB::CustomerGroups customerGroups(SQLite::Database& database, const QString& select,
                                              bool islate) {
    QHash<QString, CustomerBookDB::Customers> byKey;
    // Customers are appended as the rows arrive, so inside a group they keep the order of the
    // select.
    for (const CustomerBookEntity& customer : customersOf(database, select.toStdString())) {
        byKey[groupKey(customer, islate)].append(customer);
    }
    CustomerBookDB::CustomerGroups grouped;
    grouped.keys = byKey.keys();
    // The hash hands out its keys in no particular order, hence the sort before the groups are
    // laid out.
    std::sort(grouped.keys.begin(), grouped.keys.end(), [islate](const QString& key, const QString& other) {
        return groupKeyBefore(key, other, islate);
    });
    // Follows the sorted keys, so groups[i] holds the customers of keys[i]; the two lists must
    // stay the same length and order.
    for (const QString& key : grouped.keys) {
        grouped.groups.append(byKey.value(key));
    }
    return grouped;
}

// The limit counts customers, not days, and applies before any grouping, so the oldest day shown
// may hold only part of its customers.
std::string recentSelect() {
    return selectColumns("ORDER by contacttime desc LIMIT 500");
}

qint64 customerCount(SQLite::Database& database) {
    return database.execAndGet("select count(0) from CustomerBookDB").getInt64();
}

// Takes the first row the query yields and leaves a default Customer when there is none. The
// "last" comes from the callers' SQL, which orders by uid descending.
CustomerBookDB::Customer lastCustomer(SQLite::Statement& query) {
    CustomerBookDB::Customer found;
    if (query.executeStep()) {
        found = p_customerFromResultset(query);
    }
    return found;
}

CustomerBookDB::Customer customerWithPhone(SQLite::Database& database, const QString& phone) {
    SQLite::Statement query(database, selectColumns("where phone=? ORDER by uid desc LIMIT 1"));
    SqlValues::bindText(query, 1, phone);
    return lastCustomer(query);
}

// Returns those of `names` that some row holds under a different phone, in the order given; a name
// passed twice can come back twice. Rows whose phone is NULL do not count, since `<>` is not true
// for NULL in SQL.
QStringList otherPhonesNames(SQLite::Database& database, const QStringList& names, const QString& phone) {
    SQLite::Statement query(database, "SELECT 1 FROM CustomerBookDB WHERE name=? AND phone<>? LIMIT 1");
    QStringList held;
    for (const QString& name : names) {
        SqlValues::bindText(query, 1, name);
        SqlValues::bindText(query, 2, phone);
        if (query.executeStep()) {
            held.append(name);
        }
        // A statement that has been stepped must be reset before it takes new values, so this runs
        // whether or not a row was found.
        query.reset();
    }
    return held;
}

CustomerBookDB::Customer customerWithCid(SQLite::Database& database, qint64 cid) {
    SQLite::Statement query(database, selectColumns("where cid=? ORDER by uid desc LIMIT 1"));
    SqlValues::bindInteger(query, 1, cid);
    return lastCustomer(query);
}

// Changes every row of the customer id and answers true also when there was none; a failing
// statement throws instead of returning false.
bool setContacttime(SQLite::Database& database, qint64 contacttime, qint64 cid) {
    SQLite::Statement update(database, "UPDATE CustomerBookDB SET contacttime=? WHERE cid=?");
    SqlValues::bindInteger(update, 1, contacttime);
    SqlValues::bindInteger(update, 2, cid);
    update.exec();
    return true;
}

bool clearBook(SQLite::Database& database) {
    database.exec("delete from CustomerBookDB");
    return true;
}

// Works on its own copy, so the caller's customer keeps its contact time.
CustomerBookEntity contactedNow(CustomerBookEntity customer) {
    customer.contacttime = Clock::currentMSecs() / 1000;
    return customer;
}

} // namespace

// One block's writes: its prepared statements, and the row keys of every customer id, read on
// first need and kept current by the writes.
struct CustomerBookDB::BookWrite {
    explicit BookWrite(SQLite::Database& database) : statements(database) {}

    // Reads the whole table once, at the first update or delete of the block. A block that only
    // inserts never pays for that read.
    RowKeys& rows() {
        if (!rowKeys) {
            rowKeys = rowKeysByCid(statements.database());
        }
        return *rowKeys;
    }

    BlockStatements statements;
    // Empty means not read yet, which differs from a map read from an empty table. It mirrors the
    // table only as long as the block's writes go through the functions below.
    std::optional<RowKeys> rowKeys;
};

void CustomerBookDB::addCustomerSQL(BookWrite& write, const CustomerBookEntity& customer) {
    SQLite::Statement& insert = write.statements.statement(insertCustomer);
    bindCustomer(insert, customer);
    SqlStatements::runOnce(insert);
    // With the map already read, the new row must be entered, or a second record of the same
    // customer later in the block would be inserted again rather than update this row. With no map
    // yet, the later read finds the row by itself. The row id is taken right after the insert and
    // stands for uid, so uid must be the table's rowid.
    if (write.rowKeys) {
        (*write.rowKeys)[customer.cid].append(write.statements.database().getLastInsertRowid());
    }
}

// Writes the customer into every row of its id. False means that no such row exists and nothing
// was written, which writeChanges takes as the sign to insert.
bool CustomerBookDB::updateCustomerSQL(BookWrite& write, const CustomerBookEntity& customer) {
    // The first call of rows() may fill the map; the second returns the same one, so the iterator
    // and cend() belong together.
    const auto known = write.rows().constFind(customer.cid);
    if (known == write.rows().cend()) {
        return false;
    }
    SQLite::Statement& update = write.statements.statement(updateRow);
    for (const qint64 uid : *known) {
        bindCustomer(update, customer);
        // The uid comes right after the bound columns, at position 17 + 1 = 18.
        SqlValues::bindInteger(update, columnCount + 1, uid);
        SqlStatements::runOnce(update);
    }
    return true;
}

void CustomerBookDB::deleteCustomerSQL(BookWrite& write, qint64 cid) {
    SQLite::Statement& remove = write.statements.statement(deleteRow);
    // take() removes the id from the map while handing over its rows, so the map stays in step
    // with the table. An unknown id gives an empty list and nothing is deleted.
    for (const qint64 uid : write.rows().take(cid)) {
        SqlValues::bindInteger(remove, 1, uid);
        SqlStatements::runOnce(remove);
    }
}

// For use inside a block that already has the database; the public forms below wrap it in a block
// of their own.
bool CustomerBookDB::isCustomerExit(SQLite::Database& database, qint64 cid) {
    return SqlStatements::countsAny(database, "SELECT count(*) as 'count' FROM CustomerBookDB WHERE cid=?",
                                    cid);
}

// Every row removed first when `clearFirst`, then the modified customers written, then the
// deleted ones removed.
bool CustomerBookDB::writeChanges(SQLite::Database& database, bool clearFirst, const Customers& modified,
                                  const Customers& deleted) {
    // The clearing belongs to the same transaction as the writes, so the book is not left empty
    // when a later write fails.
    return SqlStatements::inTransaction(database, [&] {
        if (clearFirst) {
            clearBook(database);
        }
        // Comes after the clearing, so the row keys are read from the emptied table and the first
        // record of each customer is inserted.
        BookWrite write(database);
        for (const CustomerBookEntity& customer : modified) {
            // Update first, insert only when no row was there. If cid 5 is not stored and comes
            // twice in the list, the first record inserts a row and the second updates it, so the
            // later record wins.
            if (!updateCustomerSQL(write, customer)) {
                addCustomerSQL(write, customer);
            }
        }
        // Deleting last means that a customer in both lists ends up removed.
        for (const CustomerBookEntity& customer : deleted) {
            deleteCustomerSQL(write, customer.cid);
        }
    });
}

// Inserts without looking for existing rows, so a customer id already in the book gets one more
// row. Use writeChanges where one row per customer matters.
bool CustomerBookDB::insertCustomers(SQLite::Database& database, const Customers& customers) {
    return SqlStatements::inTransaction(database, [&] {
        BookWrite write(database);
        for (const CustomerBookEntity& customer : customers) {
            addCustomerSQL(write, customer);
        }
    });
}

bool CustomerBookDB::updateCustomers(SQLite::Database& database, const Customers& customers) {
    return SqlStatements::inTransaction(database, [&] {
        BookWrite write(database);
        for (const CustomerBookEntity& customer : customers) {
            // The result is dropped on purpose of the operation: customers without a row are
            // passed over and do not make the call fail.
            updateCustomerSQL(write, customer);
        }
    });
}

// Opens no transaction of its own, and answers true also when the customer had no row. Finding the
// rows reads the keys of the whole table, as for a bulk delete.
bool CustomerBookDB::deleteCustomer(SQLite::Database& database, qint64 cid) {
    BookWrite write(database);
    deleteCustomerSQL(write, cid);
    return true;
}

// Updates the customers that have rows and inserts the others; nothing is removed.
bool CustomerBookDB::modifyCustomerList(const Customers& customers) const {
    return run(false, [&](SQLite::Database& database) { return writeChanges(database, false, customers, {}); });
}

// Only the cid of each customer is used; the other fields may be unset.
bool CustomerBookDB::deleteCustomerList(const Customers& customers) const {
    return run(false, [&](SQLite::Database& database) { return writeChanges(database, false, {}, customers); });
}

bool CustomerBookDB::writeDownloadedChanges(bool clearFirst, const Customers& modified,
                                            const Customers& deleted) const {
    return run(false, [&](SQLite::Database& database) {
        return writeChanges(database, clearFirst, modified, deleted);
    });
}

bool CustomerBookDB::clearCustomer() const { return run(false, clearBook); }

// Replaces the contact time passed in with the current one. To keep a given time, call
// addCustomerForOfflineContactedQueue directly.
bool CustomerBookDB::addCustomer(const CustomerBookEntity& customer) const {
    return addCustomerForOfflineContactedQueue(contactedNow(customer));
}

void CustomerBookDB::addCustomer(const CustomerBookEntity& customer, QObject* context,
                                 std::function<void(bool)> done) const {
    addCustomerForOfflineContactedQueue(contactedNow(customer), context, std::move(done));
}

bool CustomerBookDB::addCustomerForOfflineContactedQueue(const CustomerBookEntity& customer) const {
    return modifyCustomerList({customer});
}

void CustomerBookDB::addCustomerForOfflineContactedQueue(const CustomerBookEntity& customer, QObject* context,
                                                         std::function<void(bool)> done) const {
    // The first false is the fallback answer, the second is the clearFirst of writeChanges; the
    // one customer goes in as modified, with nothing to delete.
    runStepAsync(context, std::move(done), false, writeChanges, false, Customers{customer}, Customers());
}

// A plain insert, unlike modifyCustomerList: meant for customers the book does not hold yet, as
// existing ones would be doubled.
bool CustomerBookDB::addCustomerList(const Customers& customers) const {
    return runStep(false, insertCustomers, customers);
}

void CustomerBookDB::addCustomerList(const Customers& customers, QObject* context,
                                     std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, insertCustomers, customers);
}

bool CustomerBookDB::updateCustomerList(const Customers& customers) const {
    return runStep(false, updateCustomers, customers);
}

void CustomerBookDB::updateCustomerList(const Customers& customers, QObject* context,
                                        std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, updateCustomers, customers);
}

bool CustomerBookDB::completelyDeleteCustomer(qint64 cid) const {
    return runStep(false, deleteCustomer, cid);
}

void CustomerBookDB::completelyDeleteCustomer(qint64 cid, QObject* context,
                                              std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, deleteCustomer, cid);
}

bool CustomerBookDB::updateContacttime(qint64 contacttime, qint64 cid) const {
    // Contact time first, then customer id. Both are qint64, so the compiler does not notice a
    // swap.
    return runStep(false, setContacttime, contacttime, cid);
}

void CustomerBookDB::updateContacttime(qint64 contacttime, qint64 cid, QObject* context,
                                       std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, setContacttime, contacttime, cid);
}

qint64 CustomerBookDB::getCustomerCount() const {
    // The fallback is 0 too, so an answer of 0 does not by itself prove that the book is empty.
    return runStep(qint64(0), customerCount);
}

void CustomerBookDB::getCustomerCount(QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), 0, customerCount);
}

CustomerBookDB::Customer CustomerBookDB::customerForPhone(const QString& phone) const {
    // The phone must equal the stored text exactly; another spelling of the same number does not
    // match.
    return runStep(Customer(), customerWithPhone, phone);
}

void CustomerBookDB::customerForPhone(const QString& phone, QObject* context,
                                      std::function<void(Customer)> done) const {
    runStepAsync(context, std::move(done), Customer(), customerWithPhone, phone);
}

CustomerBookDB::Customer CustomerBookDB::customerForCId(qint64 cid) const {
    return runStep(Customer(), customerWithCid, cid);
}

void CustomerBookDB::customerForCId(qint64 cid, QObject* context, std::function<void(Customer)> done) const {
    runStepAsync(context, std::move(done), Customer(), customerWithCid, cid);
}

void CustomerBookDB::namesOfOtherPhones(const QStringList& names, const QString& phone, QObject* context,
                                        std::function<void(QStringList)> done) const {
    runStepAsync(context, std::move(done), QStringList(), otherPhonesNames, names, phone);
}

CustomerBookDB::Customers CustomerBookDB::getAllCustomersByTimeDesc() const {
    return run(Customers(), customersByTimeDesc);
}

void CustomerBookDB::getAllCustomersByTimeDesc(QObject* context, std::function<void(Customers)> done) const {
    runAsync(context, Customers(), customersByTimeDesc, std::move(done));
}

CustomerBookDB::Customers CustomerBookDB::getRecentCustomersList() const {
    // The same select as getRecentCustomers, returned as one flat list instead of by day.
    return runStep(Customers(), customersOf, recentSelect());
}

void CustomerBookDB::getRecentCustomersList(QObject* context, std::function<void(Customers)> done) const {
    runStepAsync(context, std::move(done), Customers(), customersOf, recentSelect());
}

CustomerBookDB::CustomerGroups CustomerBookDB::getRecentCustomers() const {
    return GetCustomerData(QString::fromStdString(recentSelect()), true);
}

void CustomerBookDB::getRecentCustomers(QObject* context, std::function<void(CustomerGroups)> done) const {
    GetCustomerData(QString::fromStdString(recentSelect()), true, context, std::move(done));
}

CustomerBookDB::CustomerGroups CustomerBookDB::getAllCustomers() const {
    // The select has no order, so only the groups are sorted; within a letter the customers come
    // as SQLite returns them.
    return GetCustomerData(QString::fromStdString(selectColumns("")), false);
}

void CustomerBookDB::getAllCustomers(QObject* context, std::function<void(CustomerGroups)> done) const {
    GetCustomerData(QString::fromStdString(selectColumns("")), false, context, std::move(done));
}

// `islate` chooses both the key and the order of the groups: true for days, newest first, false
// for first letters. The select has to name the same columns as selectColumns, because its rows go
// through the same reader.
CustomerBookDB::CustomerGroups CustomerBookDB::GetCustomerData(const QString& select, bool islate) const {
    return runStep(CustomerGroups(), customerGroups, select, islate);
}

void CustomerBookDB::GetCustomerData(const QString& select, bool islate, QObject* context,
                                     std::function<void(CustomerGroups)> done) const {
    runStepAsync(context, std::move(done), CustomerGroups(), customerGroups, select, islate);
}

CustomerBookDB::Customers CustomerBookDB::searchCustomersWithKeywords(const QString& keyword) const {
    return run(Customers(), [&](SQLite::Database& database) { return customersMatching(database, keyword); });
}

void CustomerBookDB::searchCustomersWithKeywords(const QString& keyword, QObject* context,
                                                 std::function<void(Customers)> done) const {
    // The lambda holds its own copy of the keyword, since it can run after this call has returned;
    // the form above may capture by reference because it waits for the answer.
    runAsync(
        context, Customers(),
        [keyword](SQLite::Database& database) { return customersMatching(database, keyword); }, std::move(done));
}

bool CustomerBookDB::isCustomerExit(qint64 cid) const {
    // The name is overloaded, so the lambda is what picks the form that takes the database.
    return run(false, [cid](SQLite::Database& database) { return isCustomerExit(database, cid); });
}

void CustomerBookDB::isCustomerExit(qint64 cid, QObject* context, std::function<void(bool)> done) const {
    runAsync(
        context, false, [cid](SQLite::Database& database) { return isCustomerExit(database, cid); },
        std::move(done));
}
