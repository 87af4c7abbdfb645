/*
 * Runs the inserts and lookups of the notice table through two helpers that need an open database.
 * The immediate methods pass them to `run` and return its result; the ones taking a context pass
 * them to `runAsync`, which gets `done`. Both routes therefore share the same SQL.
 */
#include "data/store/SystemNoticeHistoryDB.h"

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

namespace {

bool addNotice(SQLite::Database& database, qint64 aid, const QString& title, std::optional<qint64> time) {
    SQLite::Statement insert(database, "insert into SystemNoticeHistoryDB (aid,title,time) values (?,?,?)");
    SqlValues::bindInteger(insert, 1, aid);
    SqlValues::bindText(insert, 2, title);
    if (time) {
        // Cuts the decimal text, without dividing: 1700000000123 is stored as "1700000000". This
        // equals whole seconds only for thirteen-digit values; a shorter number keeps up to ten
        // characters.
        SqlValues::bindText(insert, 3, QString::number(*time).left(10));
    } else {
        insert.bind(3);
    }
    insert.exec();
    // `exec` throws when the insert fails, so this line is reached only once the row is in.
    return true;
}

// Tests for at least one row, so repeated rows of a notice do not matter.
bool noticeSeen(SQLite::Database& database, qint64 aid) {
    return SqlStatements::countsAny(database,
                                    "SELECT count(*) as 'count' FROM SystemNoticeHistoryDB WHERE aid=?", aid);
}

} // namespace

bool SystemNoticeHistoryDB::addEvent(qint64 aid, const QString& title,
                                     std::optional<qint64> timeMilliseconds) const {
    return run(false,
               [&](SQLite::Database& database) { return addNotice(database, aid, title, timeMilliseconds); });
}

void SystemNoticeHistoryDB::addEvent(qint64 aid, const QString& title, std::optional<qint64> timeMilliseconds,
                                     QObject* context, std::function<void(bool)> done) const {
    // The block holds copies because it may run after this call has returned.
    runAsync(
        context, false,
        [aid, title, timeMilliseconds](SQLite::Database& database) {
            return addNotice(database, aid, title, timeMilliseconds);
        },
        std::move(done));
}

bool SystemNoticeHistoryDB::isHaveEvent(qint64 aid) const {
    return run(false, [aid](SQLite::Database& database) { return noticeSeen(database, aid); });
}

void SystemNoticeHistoryDB::isHaveEvent(qint64 aid, QObject* context, std::function<void(bool)> done) const {
    runAsync(
        context, false, [aid](SQLite::Database& database) { return noticeSeen(database, aid); },
        std::move(done));
}

void SystemNoticeHistoryDB::seenAmong(const QList<qint64>& aids, QObject* context,
                                      std::function<void(QSet<qint64>)> done) const {
    // The fallback is an empty set, which `done` cannot tell from no notice seen.
    runAsync(
        context, QSet<qint64>(),
        [aids](SQLite::Database& database) {
            QSet<qint64> seen;
            // One query per id; a repeated id is asked again but appears once in the set.
            for (const qint64 aid : aids) {
                if (noticeSeen(database, aid))
                    seen.insert(aid);
            }
            return seen;
        },
        std::move(done));
}
