/*
 * Creates the tables of the user's main database file and hands out one object per table, tied to
 * the queue that is open when it is asked for. Opening and closing are left to the base class,
 * which calls back into CreateTable to prepare the tables. The getters go through tableObject,
 * which builds an object on first request, keeps it in a field under the inherited mutex and
 * replaces it once the queue has changed. Callers should therefore ask again after an open instead
 * of holding on to an earlier object.
 */
#include "data/store/DBHelper.h"

#include "data/store/CalendarQueueDB.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/KeptDealDB.h"
#include "data/store/PendingMessageDB.h"
#include "data/store/SentCarsDB.h"
#include "data/store/SqlStatements.h"
#include "platform/foundation/SharedInstance.h"
#include "data/store/SystemNoticeHistoryDB.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"

namespace {

// The tables as the app has always created them. The type words are declared types, not
// defaults ("DEFAULTE (0)" is part of the type name); "interger" has integer affinity.
const QStringList createStatements{
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ContactQueueDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "sid INTEGER DEFAULTE (0), cid INTEGER DEFAULTE (0), time INTEGER DEFAULTE (0), "
        "contacttype INTEGER DEFAULTE (0), errorcode INTEGER DEFAULTE (0), contactsource INTEGER DEFAULTE (0), "
        "sex INTEGER DEFAULTE (0), name varchar(20) not null, alias varchar(20) not null, "
        "phone varchar(20) not null, telphone varchar(20) not null, marklevel INTEGER DEFAULTE (0), "
        "forecastlevel INTEGER DEFAULTE (0), tracestate INTEGER DEFAULTE (0), specname varchar(20) not null, "
        "mobilelocation varchar(20) not null, lasttracerecord varchar(20) not null, "
        "handletime INTEGER DEFAULTE (0), isnewclient INTEGER DEFAULTE (0), contacttime INTEGER DEFAULTE (0), "
        "lastupdatetime INTEGER DEFAULTE (0), ext0 text, ext1 text, ext2 interger, ext3 interger)"),
    QStringLiteral("create table IF NOT EXISTS SystemNoticeHistoryDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "aid interger defaulte(0), title text, time text, "
                   "ext0 text, ext1 text, ext2 interger, ext3 interger)"),
    QStringLiteral("create table IF NOT EXISTS CalendarEventDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "sellerId interger defaulte(0), clientId interger defaulte (0), name text, event text, "
                   "event_self_define, time text, timeoffset text, timefinal text, timeYMD text, "
                   "ext0 text, ext1 text, ext2 interger, ext3 interger)"),
    QStringLiteral(
        "create table IF NOT EXISTS PendingMessageDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "cid INTEGER DEFAULTE (0), sex INTEGER DEFAULTE (0), name varchar(20), alias varchar(20), "
        "phone varchar(20), marklevel varchar(20), forecastlevel varchar(20), tracestate varchar(20), "
        "mobilelocation varchar(20), specname varchar(20), lasttracerecord varchar(20), "
        "handletime INTEGER DEFAULTE (0), isnewclient INTEGER DEFAULTE (0), nameShortPY varchar(20), "
        "nameFullPY varchar(20), aliasShortPY varchar(20), aliasFullPY varchar(20), "
        "ext0 text, ext1 text, ext2 interger, ext3 interger)"),
    QStringLiteral("create table IF NOT EXISTS TraceDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "sid INTEGER DEFAULTE (0), cid INTEGER DEFAULTE (0), traceid INTEGER DEFAULTE (0), "
                   "name varchar(20) not null, marklevel INTEGER DEFAULTE (0), tracestate INTEGER DEFAULTE (0), "
                   "content varchar(280) not null, time INTEGER DEFAULTE (0), "
                   "customerName varchar(20) not null, phone varchar(20) not null, "
                   "ext0 text, ext1 text, ext2 interger, ext3 interger)"),
};

} // namespace

// Only the file name is fixed here; the table fields start null and are filled by tableObject on
// request.
DBHelper::DBHelper() : UserDatabase(QStringLiteral("rksDB.db")) {}

std::shared_ptr<DBHelper> DBHelper::sharedInstance() { return SharedInstance<DBHelper>::get(); }

bool DBHelper::Open(const QString& userDirectory) { return openIn(userDirectory); }

// The ledger first: it tells a new file from one an older build wrote by the queue tables. The
// records waiting from another boot are placed in this one before anything reads them.
void DBHelper::CreateTable(DatabaseQueue& queue) {
    UploadLedger::createIn(queue);
    createTableContactQueueDB(queue);
    // Runs after the call above because on a new file the ContactQueueDB and TraceDB tables do not
    // exist until then. One transaction covers both, so the two queues are not left with one
    // placed in this boot and the other not.
    queue.inDatabase([](SQLite::Database& database) {
        SqlStatements::inTransaction(database, [&] {
            ContactQueueDB::placeRowsInThisBoot(database);
            TraceDB::placeRowsInThisBoot(database);
        });
    });
}

bool DBHelper::createTableContactQueueDB(DatabaseQueue& queue) {
    bool created = true;
    for (const QString& statement : createStatements) {
        // The call stands to the left of && so that it runs even when created is already false. If
        // the second of the five statements fails, the remaining three are still executed and the
        // result stays false; with the operands swapped they would be skipped.
        created = doCreateTable(queue, statement) && created;
    }
    // These two classes create their own tables; the same operand order keeps an earlier failure
    // from skipping them.
    created = KeptDealDB::createIn(queue) && created;
    created = SentCarsDB::createIn(queue) && created;
    return created;
}

void DBHelper::Close() {
    closeDatabase();
    // Comes last because it may release the last owner of this object, after which no member may
    // be touched.
    SharedInstance<DBHelper>::drop(this);
}

// A table object asked for before the file was opened is made again once it is open, so it
// does not stay without its file for the rest of the session.
template <typename Table> std::shared_ptr<Table> DBHelper::tableObject(std::shared_ptr<Table>& field) {
    // This local pointer keeps the queue alive through the check and the construction below, even
    // if the file is closed meanwhile.
    const std::shared_ptr<DatabaseQueue> queue = database();
    // Without the lock, two threads making the first request could each build an object and end up
    // with different ones.
    std::lock_guard lock(mutex_);
    // An object made for queue A is returned again while A is current; once queue B has taken its
    // place, the next request builds a new one. Callers still holding the old object keep it
    // alive, but it stays bound to A.
    if (!field || !field->isBoundTo(queue)) {
        field = std::make_shared<Table>(queue);
    }
    return field;
}

// Each getter passes its own field, from which the compiler deduces the table type. They are
// defined here and not in the header because building a table object needs its full class, which
// the header only declares.
std::shared_ptr<ContactQueueDB> DBHelper::contactQueueDB() { return tableObject(contactQueueDB_); }

std::shared_ptr<TraceDB> DBHelper::traceDB() { return tableObject(traceDB_); }

std::shared_ptr<UploadLedger> DBHelper::uploadLedger() { return tableObject(uploadLedger_); }

std::shared_ptr<CalendarQueueDB> DBHelper::calendarQueueDB() { return tableObject(calendarQueueDB_); }

std::shared_ptr<PendingMessageDB> DBHelper::pendingMessageDB() { return tableObject(pendingMessageDB_); }

std::shared_ptr<SystemNoticeHistoryDB> DBHelper::systemNoticeDB() { return tableObject(systemNoticeDB_); }

std::shared_ptr<KeptDealDB> DBHelper::keptDealDB() { return tableObject(keptDealDB_); }

std::shared_ptr<SentCarsDB> DBHelper::sentCarsDB() { return tableObject(sentCarsDB_); }
