/*
 * Holds the SQL steps the tables have in common. The transaction template in the header relies on
 * LoggedCommit here, which must be made before the transaction begins and destroyed after it ends,
 * because SQLite does not change the synchronous level inside one.
 */
#include "data/store/SqlStatements.h"

#include "data/store/SqlValues.h"

#include <QtGlobal>

const char* SqlStatements::keywordSearchCondition() {
    return "where alias like ?1 ESCAPE '\\' or name like ?1 ESCAPE '\\' or phone like ?1 ESCAPE '\\' "
           "or nameShortPY like ?1 ESCAPE '\\' or nameFullPY like ?1 ESCAPE '\\' "
           "or aliasShortPY like ?1 ESCAPE '\\' or aliasFullPY like ?1 ESCAPE '\\' LIMIT 50";
}

bool SqlStatements::countsAny(SQLite::Database& database, const char* countQuery, std::optional<qint64> id) {
    SQLite::Statement query(database, countQuery);
    if (id) {
        SqlValues::bindInteger(query, 1, *id);
    }
    return query.executeStep() && SqlValues::integer(query.getColumn(0)) > 0;
}

bool SqlStatements::hasColumn(SQLite::Database& database, const char* table, const char* column) {
    SQLite::Statement query(database, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?");
    query.bind(1, table);
    query.bind(2, column);
    return query.executeStep() && query.getColumn(0).getInt() > 0;
}

std::string SqlStatements::assignments(const char* columns) {
    std::string set;
    for (const char* column = columns; *column != '\0'; ++column) {
        // Each comma closes the column before it, and the last column is closed after the loop.
        // Spaces would be copied as they are.
        set += *column == ',' ? "=?," : std::string(1, *column);
    }
    return set + "=?";
}

void SqlStatements::runOnce(SQLite::Statement& statement) {
    statement.exec();
    // Without the reset SQLite refuses new binds on a statement that has been stepped.
    statement.reset();
}

SqlStatements::QueueRows SqlStatements::queueRows(std::optional<qint64> rowID, qint64 time) {
    if (rowID) {
        return {" WHERE id = ?", *rowID};
    }
    return {" WHERE time = ?", time};
}

SqlStatements::LoggedCommit::LoggedCommit(SQLite::Database& database, Durability durability) {
    if (durability == Durability::Logged && database.execAndGet("PRAGMA journal_mode").getString() == "wal") {
        database.exec("PRAGMA synchronous=NORMAL");
        relaxed_ = &database;
    }
}

SqlStatements::LoggedCommit::~LoggedCommit() {
    if (!relaxed_) {
        return;
    }
    // An exception leaving a destructor would end the program, so a failure is only logged.
    try {
        relaxed_->exec("PRAGMA synchronous=FULL");
    } catch (const std::exception& error) {
        qWarning("the database's commits stay unsynced: %s", error.what());
    }
}
