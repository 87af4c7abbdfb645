/*
 * Prepares a statement the first time its SQL text is asked for and returns that same object on
 * later calls.
 */
#include "data/store/BlockStatements.h"

SQLite::Statement& BlockStatements::statement(const std::string& sql) {
    std::unique_ptr<SQLite::Statement>& prepared = statements_[sql];
    if (!prepared) {
        prepared = std::make_unique<SQLite::Statement>(database_, sql);
    }
    return *prepared;
}
