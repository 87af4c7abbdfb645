/*
 * Keeps leads in the table PendingMessageDB and reads them back as PendingMessageEntity values.
 * The public operations come in pairs: one form answers its caller directly, the other hands the
 * answer to `done`, and both run the same step on the open database. One column list builds the
 * select, insert and update statements, while the reader and the binder follow it by position.
 * Leads are added or replaced as a list inside one transaction; update, delete and the existence
 * check go by `cid`.
 */
#include "data/store/PendingMessageDB.h"

#include "data/store/BlockStatements.h"
#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

namespace {

// The order is a contract: the column at position n is read with getColumn(n) and bound at n + 1,
// so handletime is read at 11 and bound at 12. A column added here also needs a line in the reader
// and the binder, another placeholder in the insert, and a higher index for the update's key.
const char* const columns = "cid,sex,name,alias,phone,marklevel,forecastlevel,tracestate,mobilelocation,specname,"
                            "lasttracerecord,handletime,isnewclient,nameShortPY,nameFullPY,aliasShortPY,"
                            "aliasFullPY";

// `rest` goes into the statement as it stands, so it must be SQL text with placeholders; values
// are bound afterwards.
std::string selectColumns(const char* rest) {
    return std::string("select ") + columns + " from PendingMessageDB " + rest;
}

// Depends on the row coming from selectColumns. The row id is not selected, so a lead read back is
// known by its `cid` alone.
PendingMessageEntity p_customerFromResultset(const SQLite::Statement& row) {
    PendingMessageEntity lead;
    lead.cid = SqlValues::integer(row.getColumn(0));
    lead.sex = int(SqlValues::integer(row.getColumn(1)));
    lead.name = SqlValues::text(row.getColumn(2));
    lead.alias = SqlValues::text(row.getColumn(3));
    lead.phone = SqlValues::text(row.getColumn(4));
    lead.marklevel = SqlValues::text(row.getColumn(5));
    lead.forecastlevel = SqlValues::text(row.getColumn(6));
    lead.tracestate = SqlValues::text(row.getColumn(7));
    lead.mobilelocation = SqlValues::text(row.getColumn(8));
    lead.specname = SqlValues::text(row.getColumn(9));
    lead.lasttracerecord = SqlValues::text(row.getColumn(10));
    // Handed over in milliseconds as stored, whereas handletime() answers seconds; bindLead makes
    // up for the difference.
    lead.setHandletime(SqlValues::integer(row.getColumn(11)));
    lead.isnewclient = int(SqlValues::integer(row.getColumn(12)));
    lead.nameShortPY = SqlValues::text(row.getColumn(13));
    lead.nameFullPY = SqlValues::text(row.getColumn(14));
    lead.aliasShortPY = SqlValues::text(row.getColumn(15));
    lead.aliasFullPY = SqlValues::text(row.getColumn(16));
    return lead;
}

// The handling time is stored in milliseconds of the whole second the lead answers.
void bindLead(SQLite::Statement& statement, const PendingMessageEntity& lead) {
    // Fills parameters 1 to 17 for insert and update alike, leaving 18 free for the update's
    // condition.
    SqlValues::bindInteger(statement, 1, lead.cid);
    SqlValues::bindInteger(statement, 2, lead.sex);
    SqlValues::bindText(statement, 3, lead.name);
    SqlValues::bindText(statement, 4, lead.alias);
    SqlValues::bindText(statement, 5, lead.phone);
    SqlValues::bindText(statement, 6, lead.marklevel);
    SqlValues::bindText(statement, 7, lead.forecastlevel);
    SqlValues::bindText(statement, 8, lead.tracestate);
    SqlValues::bindText(statement, 9, lead.mobilelocation);
    SqlValues::bindText(statement, 10, lead.specname);
    SqlValues::bindText(statement, 11, lead.lasttracerecord);
    // A lead answering 12 is stored as 12000. Rows must share this unit, because leadsByTimeDesc
    // sorts by the raw column.
    SqlValues::bindInteger(statement, 12, lead.handletime() * 1000);
    SqlValues::bindInteger(statement, 13, lead.isnewclient);
    // The short forms are written as empty text whatever the lead holds, so an update also
    // replaces what the row had there.
    SqlValues::bindText(statement, 14, QString());
    SqlValues::bindText(statement, 15, lead.nameFullPY);
    SqlValues::bindText(statement, 16, QString());
    SqlValues::bindText(statement, 17, lead.aliasFullPY);
}

bool clearLeads(SQLite::Database& database) {
    return SqlStatements::inTransaction(database, [&] { database.exec("delete from PendingMessageDB"); });
}

PendingMessageDB::Leads leadsOf(SQLite::Database& database, const char* order) {
    SQLite::Statement query(database, selectColumns(order));
    return SqlStatements::rows(query, p_customerFromResultset);
}

PendingMessageDB::Leads allLeads(SQLite::Database& database) {
    return leadsOf(database, "order by id");
}

PendingMessageDB::Leads leadsByTimeDesc(SQLite::Database& database) {
    // Times are stored as whole seconds, so several leads can share one; the id then settles their
    // order and keeps it the same from one read to the next.
    return leadsOf(database, "order by handletime desc, id");
}

PendingMessageDB::Leads leadsMatching(SQLite::Database& database, const QString& keyword) {
    SQLite::Statement query(database, selectColumns(SqlStatements::keywordSearchCondition()));
    // The keyword is bound as a pattern, never joined into the statement, so a quote typed in it
    // stays plain text.
    SqlValues::bindText(query, 1, SqlValues::containsPattern(keyword));
    return SqlStatements::rows(query, p_customerFromResultset);
}

} // namespace

// The statement belongs to `block`, so the reference must not outlive it. No transaction is opened
// and no row of the same `cid` is looked for here; the caller provides the first.
void PendingMessageDB::addCustomerSQL(BlockStatements& block, const Lead& lead) {
    SQLite::Statement& insert = block.statement(std::string("insert into PendingMessageDB (") + columns +
                                                ") values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    bindLead(insert, lead);
    SqlStatements::runOnce(insert);
}

bool PendingMessageDB::updateCustomerSQL(SQLite::Database& database, const Lead& lead) {
    // An update that matches no row still succeeds in SQLite, so the row is looked for first to
    // let false mean that the lead is not stored.
    if (!isCustomerExit(database, lead.cid)) {
        return false;
    }
    SQLite::Statement update(database, std::string("update PendingMessageDB set ") +
                                           SqlStatements::assignments(columns) + " where cid=?");
    bindLead(update, lead);
    // The 17 assignments take the parameters before this one. The condition covers every row of
    // this `cid`.
    SqlValues::bindInteger(update, 18, lead.cid);
    update.exec();
    return true;
}

// Only the lead's `cid` counts, its other fields may be out of date. True means the statement ran,
// also when no row matched.
bool PendingMessageDB::deleteCustomerSQL(SQLite::Database& database, const Lead& lead) {
    SQLite::Statement remove(database, "delete from PendingMessageDB where cid = ?");
    SqlValues::bindInteger(remove, 1, lead.cid);
    remove.exec();
    return true;
}

bool PendingMessageDB::isCustomerExit(SQLite::Database& database, qint64 cid) {
    return SqlStatements::countsAny(database, "SELECT count(*) as 'count' FROM PendingMessageDB WHERE cid=?",
                                    cid);
}

// The list shares one transaction and one block, so the leads are stored together and the insert's
// text is the same for each.
bool PendingMessageDB::addLeads(SQLite::Database& database, const Leads& leads) {
    return SqlStatements::inTransaction(database, [&] {
        BlockStatements block(database);
        for (const PendingMessageEntity& lead : leads) {
            addCustomerSQL(block, lead);
        }
    });
}

// The delete and the inserts share a transaction, so a failed insert does not leave the table
// emptied. The delete is issued directly because clearLeads opens a transaction of its own. An
// empty list leaves an empty table.
bool PendingMessageDB::replaceLeads(SQLite::Database& database, const Leads& leads) {
    return SqlStatements::inTransaction(database, [&] {
        database.exec("delete from PendingMessageDB");
        BlockStatements block(database);
        for (const PendingMessageEntity& lead : leads) {
            addCustomerSQL(block, lead);
        }
    });
}

bool PendingMessageDB::clearCustomer() const { return run(false, clearLeads); }

void PendingMessageDB::clearCustomer(QObject* context, std::function<void(bool)> done) const {
    runAsync(context, false, clearLeads, std::move(done));
}

bool PendingMessageDB::addCustomerList(const Leads& leads) const {
    // Capturing by reference is enough here, since the answer is returned only after the step has
    // run.
    return run(false, [&](SQLite::Database& database) { return addLeads(database, leads); });
}

void PendingMessageDB::addCustomerList(const Leads& leads, QObject* context, std::function<void(bool)> done) const {
    // The list is captured by value, because the step may run after the caller's own list is gone.
    runAsync(
        context, false, [leads](SQLite::Database& database) { return addLeads(database, leads); },
        std::move(done));
}

bool PendingMessageDB::replaceCustomerList(const Leads& leads) const {
    return runStep(false, &PendingMessageDB::replaceLeads, leads);
}

void PendingMessageDB::replaceCustomerList(const Leads& leads, QObject* context,
                                           std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &PendingMessageDB::replaceLeads, leads);
}

bool PendingMessageDB::addCustomer(const Lead& lead) const {
    // A list of one, so a single lead takes the same transaction and insert as many.
    return addCustomerList({lead});
}

void PendingMessageDB::addCustomer(const Lead& lead, QObject* context, std::function<void(bool)> done) const {
    addCustomerList({lead}, context, std::move(done));
}

bool PendingMessageDB::updateCustomerSQL(const Lead& lead) const {
    // The name also covers the member forms; the one run as a step is the static overload that
    // takes the database first.
    return runStep(false, &PendingMessageDB::updateCustomerSQL, lead);
}

void PendingMessageDB::updateCustomerSQL(const Lead& lead, QObject* context,
                                         std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &PendingMessageDB::updateCustomerSQL, lead);
}

bool PendingMessageDB::deleteCustomerSQL(const Lead& lead) const {
    return runStep(false, &PendingMessageDB::deleteCustomerSQL, lead);
}

void PendingMessageDB::deleteCustomerSQL(const Lead& lead, QObject* context,
                                         std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &PendingMessageDB::deleteCustomerSQL, lead);
}

PendingMessageDB::Leads PendingMessageDB::getAllCustomers() const { return run(Leads(), allLeads); }

void PendingMessageDB::getAllCustomers(QObject* context, std::function<void(Leads)> done) const {
    runAsync(context, Leads(), allLeads, std::move(done));
}

PendingMessageDB::Leads PendingMessageDB::getAllCustomersByTimeDesc() const {
    // The fallback is an empty list, so the caller cannot tell a step that did not run from a
    // table without leads.
    return runStep(Leads(), leadsByTimeDesc);
}

void PendingMessageDB::getAllCustomersByTimeDesc(QObject* context, std::function<void(Leads)> done) const {
    runStepAsync(context, std::move(done), Leads(), leadsByTimeDesc);
}

PendingMessageDB::Leads PendingMessageDB::searchCustomersWithKeywords(const QString& keyword) const {
    return run(Leads(), [&](SQLite::Database& database) { return leadsMatching(database, keyword); });
}

void PendingMessageDB::searchCustomersWithKeywords(const QString& keyword, QObject* context,
                                                   std::function<void(Leads)> done) const {
    // Holds its own copy of the keyword, for the same reason as the list in addCustomerList.
    runAsync(
        context, Leads(), [keyword](SQLite::Database& database) { return leadsMatching(database, keyword); },
        std::move(done));
}

bool PendingMessageDB::isCustomerExit(qint64 cid) const {
    // Passing the database selects the static overload; with `cid` alone this would call itself.
    return run(false, [cid](SQLite::Database& database) { return isCustomerExit(database, cid); });
}

void PendingMessageDB::isCustomerExit(qint64 cid, QObject* context, std::function<void(bool)> done) const {
    runAsync(
        context, false, [cid](SQLite::Database& database) { return isCustomerExit(database, cid); },
        std::move(done));
}
