#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <map>
#include <memory>
#include <string>

// The statements of one block on a connection, each prepared on its first use and kept for
// the rest of the block, so a step run once per record of a long list prepares its statement
// once.
class BlockStatements {
public:
    explicit BlockStatements(SQLite::Database& database) : database_(database) {}

    SQLite::Database& database() const { return database_; }
    // The prepared statement of `sql`, ready for new binds.
    SQLite::Statement& statement(const std::string& sql);

private:
    SQLite::Database& database_;
    std::map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
};
