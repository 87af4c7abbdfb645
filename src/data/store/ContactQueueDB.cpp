#include "data/store/ContactQueueDB.h"

namespace {

using Record = ContactInfoData;

// The columns in table order. The time column holds the contact time, which a record read back
// carries as its time too. The spare integer column ext2 holds the mark of a record sent
// without an answer: a file written before the mark existed reads as unmarked, and one written
// now stays readable by a build that does not know it. The spare columns ext3 and ext1 hold its
// running time and boot, the same way.
// clang-format off
const OfflineQueueLayout<Record> layout("ContactQueueDB", {
    {"sid", &Record::sid}, {"cid", &Record::cid}, {"time", &Record::time, &Record::contacttime},
    {"contacttype", &Record::contacttype}, {"errorcode", &Record::errorcode},
    {"contactsource", &Record::contactsource}, {"sex", &Record::sex},
    {"name", &Record::name}, {"alias", &Record::alias}, {"phone", &Record::phone}, {"telphone", &Record::telphone},
    {"marklevel", &Record::marklevel}, {"forecastlevel", &Record::forecastlevel}, {"tracestate", &Record::tracestate},
    {"specname", &Record::specname}, {"mobilelocation", &Record::mobilelocation},
    {"lasttracerecord", &Record::lasttracerecord},
    {"handletime", &Record::handletime}, {"isnewclient", &Record::isnewclient},
    {"contacttime", &Record::contacttime}, {"lastupdatetime", &Record::lastupdatetime},
    {"ext2", &Record::sentUnanswered}, {"ext3", &Record::runningTime}, {"ext1", &Record::boot},
}, {}, &Record::ID);
// clang-format on

} // namespace

ContactQueueDB::ContactQueueDB(std::weak_ptr<DatabaseQueue> dbQueue)
    : OfflineQueueTable(std::move(dbQueue), layout) {}

void ContactQueueDB::placeRowsInThisBoot(SQLite::Database& database) {
    layout.placeInThisBoot(database);
}

bool ContactQueueDB::removeUnlessChangedWithin(SQLite::Database& database, const ContactInfoData& read) {
    return layout.removeRowUnlessChangedWithin(database, read);
}

void ContactQueueDB::markSentUnansweredWithin(SQLite::Database& database, qint64 rowID) {
    layout.markRow(database, rowID, &ContactInfoData::sentUnanswered);
}
