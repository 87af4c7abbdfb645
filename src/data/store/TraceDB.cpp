#include "data/store/TraceDB.h"

#include "data/store/SqlValues.h"

namespace {

using Note = TraceDetailEntity;

// The columns in table order; an edit of a waiting note replaces all but its ids, time and mark.
// The spare integer column ext2 holds the mark of a note sent without an answer: a file
// written before the mark existed reads as unmarked, and one written now stays readable by a
// build that does not know it. The spare columns ext3 and ext1 hold its running time and boot,
// the same way.
// clang-format off
const OfflineQueueLayout<Note> layout("TraceDB", {
    {"sid", &Note::salesID}, {"cid", &Note::customerID}, {"traceid", &Note::ID},
    {"name", &Note::name}, {"marklevel", &Note::marklevel}, {"tracestate", &Note::tracestate},
    {"content", &Note::content}, {"time", &Note::time},
    {"customerName", &Note::customerName}, {"phone", &Note::phone},
    {"ext2", &Note::sentUnanswered}, {"ext3", &Note::runningTime}, {"ext1", &Note::boot},
}, {"name", "marklevel", "tracestate", "content", "customerName", "phone"}, &Note::queueRowID);
// clang-format on

} // namespace

TraceDB::TraceDB(std::weak_ptr<DatabaseQueue> dbQueue) : OfflineQueueTable(std::move(dbQueue), layout) {}

void TraceDB::placeRowsInThisBoot(SQLite::Database& database) {
    layout.placeInThisBoot(database);
}

bool TraceDB::removeUnlessChangedWithin(SQLite::Database& database, const TraceDetailEntity& read) {
    return layout.removeRowUnlessChangedWithin(database, read);
}

void TraceDB::markSentUnansweredWithin(SQLite::Database& database, qint64 rowID) {
    layout.markRow(database, rowID, &TraceDetailEntity::sentUnanswered);
}

void TraceDB::markEditOfWithin(SQLite::Database& database, qint64 rowID, qint64 serverID) {
    SQLite::Statement statement(database, "UPDATE TraceDB SET traceid = ? WHERE id = ?");
    SqlValues::bindInteger(statement, 1, serverID);
    SqlValues::bindInteger(statement, 2, rowID);
    statement.exec();
}

void TraceDB::markEditOf(qint64 rowID, qint64 serverID, QObject* context, std::function<void(bool)> done) const {
    runAsync(
        context, false,
        [rowID, serverID](SQLite::Database& database) {
            markEditOfWithin(database, rowID, serverID);
            return true;
        },
        std::move(done));
}
