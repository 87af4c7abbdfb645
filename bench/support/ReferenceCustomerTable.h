#pragma once

#include <SQLiteCpp/Database.h>

// The customer-book table's columns in plain SQL types, for references that write it with
// SQLiteCpp, and the insert of its seventeen columns (cid to aliasFullPY, in table order).
namespace ReferenceCustomerTable {

void create(SQLite::Database& database);
extern const char* const insertStatement;

} // namespace ReferenceCustomerTable
