#pragma once

#include "data/store/OfflineQueueTable.h"
#include "detail/TraceDetailEntity.h"

// Follow-up notes waiting for upload (table TraceDB of "rksDB.db"). A note's time in whole
// seconds matches it to its line in the customer's timeline; its queue row id, once known,
// identifies its row, so two notes saved in the same second stay two notes.
//
// The operations under the names the app calls them by; each takes the table's two forms (see
// OfflineQueueTable): its arguments alone answer at once, a context and a `done` added answer
// on the main thread.
class TraceDB : public OfflineQueueTable<TraceDetailEntity> {
public:
    explicit TraceDB(std::weak_ptr<DatabaseQueue> dbQueue);

    // Places the rows of another boot in this one (see OfflineQueueLayout::placeInThisBoot).
    static void placeRowsInThisBoot(SQLite::Database& database);
    // Within a transaction the caller holds: the record's row leaves unless it changed since it
    // was read (true when it stays), and the mark of a row sent without an answer.
    static bool removeUnlessChangedWithin(SQLite::Database& database, const TraceDetailEntity& read);
    static void markSentUnansweredWithin(SQLite::Database& database, qint64 rowID);
    // Within a transaction the caller holds: the row `rowID` becomes an edit of the server's note
    // `serverID`.
    static void markEditOfWithin(SQLite::Database& database, qint64 rowID, qint64 serverID);

    using Notes = Records;

    // (note): queues the note, its unset texts stored empty; the new row id (keep it in the
    // note's queueRowID), or -1 when nothing was stored.
    auto insertData(auto&&... a) const { return insert(std::forward<decltype(a)>(a)...); }
    // (note): replaces the name, level, state, text, customer name and phone of the note's own
    // row (by queueRowID when known, else the rows with its time); its server id and time stay.
    auto updateDataWithTraceEntity(auto&&... a) const { return update(std::forward<decltype(a)>(a)...); }
    // (note): removes the note's own row (by queueRowID when known, else the rows with its time).
    auto deleteDataWithData(auto&&... a) const { return remove(std::forward<decltype(a)>(a)...); }
    // (queue row id): removes that row alone. True when the statement ran.
    auto deleteDataWithID(auto&&... a) const { return removeRow(std::forward<decltype(a)>(a)...); }
    // (note read from the queue, context, done): removes its row unless the row holds another
    // form of the note by now (an edit made since it was read; the mark aside), which stays;
    // `done` is told true when it stayed.
    auto deleteDataUnlessChanged(auto&&... a) const { return removeUnlessChanged(std::forward<decltype(a)>(a)...); }
    // Makes the row `rowID` an edit of the server's note `serverID`: its words go to that note.
    // `done` is told whether the statement ran.
    void markEditOf(qint64 rowID, qint64 serverID, QObject* context, std::function<void(bool)> done) const;
    // (queue row id): marks that row as sent without an answer (see
    // TraceDetailEntity::sentUnanswered). True when the statement ran.
    auto markSentUnanswered(qint64 rowID, auto&&... a) const {
        return markRow(rowID, &TraceDetailEntity::sentUnanswered, std::forward<decltype(a)>(a)...);
    }
    // (), (cid): newest first; each note has noUploaded set and its queueRowID.
    auto getAllData(auto&&... a) const { return all(std::forward<decltype(a)>(a)...); }
    auto getAllDataWithCid(auto&&... a) const { return ofCustomer(std::forward<decltype(a)>(a)...); }
    auto isHaveData(auto&&... a) const { return hasAny(std::forward<decltype(a)>(a)...); }
};
