#include "support/ReferenceCustomerTable.h"

namespace ReferenceCustomerTable {

void create(SQLite::Database& database) {
    database.exec("create table IF NOT EXISTS CustomerBookDB (uid integer primary key autoincrement, "
                  "cid integer, sex integer, name text, alias text, phone text, marklevel text, "
                  "forecastlevel text, tracestate text, contacttime integer, specname text, "
                  "mobilelocation text, lasttracerecord text, lastupdatetime integer, nameShortPY text, "
                  "nameFullPY text, aliasShortPY text, aliasFullPY text, ext0 text, ext1 text, "
                  "ext2 integer, ext3 integer)");
}

const char* const insertStatement = "insert into CustomerBookDB (cid,sex,name,alias,phone,marklevel,"
                                    "forecastlevel,tracestate,contacttime,specname,mobilelocation,"
                                    "lasttracerecord,lastupdatetime,nameShortPY,nameFullPY,aliasShortPY,"
                                    "aliasFullPY) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

} // namespace ReferenceCustomerTable
