#pragma once

#include "data/store/ContactInfoData.h"
#include "data/store/OfflineQueueTable.h"

// Contact records waiting for upload (table ContactQueueDB of "rksDB.db"). A record's time in
// whole seconds matches it to its line in the customer's timeline; its row id identifies its
// row, so two records made in the same second stay two records.
//
// The operations under the names the app calls them by; each takes the table's two forms (see
// OfflineQueueTable): its arguments alone answer at once, a context and a `done` added answer
// on the main thread.
class ContactQueueDB : public OfflineQueueTable<ContactInfoData> {
public:
    explicit ContactQueueDB(std::weak_ptr<DatabaseQueue> dbQueue);

    // Places the rows of another boot in this one (see OfflineQueueLayout::placeInThisBoot).
    static void placeRowsInThisBoot(SQLite::Database& database);
    // Within a transaction the caller holds: the record's row leaves unless it changed since it
    // was read (true when it stays), and the mark of a row sent without an answer.
    static bool removeUnlessChangedWithin(SQLite::Database& database, const ContactInfoData& read);
    static void markSentUnansweredWithin(SQLite::Database& database, qint64 rowID);

    // (record): queues the record under its contact time, its unset texts stored empty; the new
    // row id, or -1 when nothing was stored.
    auto insertContactData(auto&&... a) const { return insert(std::forward<decltype(a)>(a)...); }
    // (record): removes the record's own row when it carries its row id (every record read
    // from the queue does), else the rows with its time. True when the statement ran.
    auto deleteContactDataWith(auto&&... a) const { return remove(std::forward<decltype(a)>(a)...); }
    // (row id): removes that row alone. True when the statement ran.
    auto deleteContactData(auto&&... a) const { return removeRow(std::forward<decltype(a)>(a)...); }
    // (record read from the queue, context, done): removes its row unless the row holds another
    // form of the record by now (the mark aside), which stays; `done` is told true when it stayed.
    auto deleteContactDataUnlessChanged(auto&&... a) const {
        return removeUnlessChanged(std::forward<decltype(a)>(a)...);
    }
    // (row id): marks that row as sent without an answer (see ContactInfoData::sentUnanswered).
    // True when the statement ran.
    auto markSentUnanswered(qint64 rowID, auto&&... a) const {
        return markRow(rowID, &ContactInfoData::sentUnanswered, std::forward<decltype(a)>(a)...);
    }
    // (), (cid): newest first; each record has noUploaded set, its row id in ID and
    // time = contacttime.
    auto getAllContactData(auto&&... a) const { return all(std::forward<decltype(a)>(a)...); }
    auto getAllContactDataByCid(auto&&... a) const { return ofCustomer(std::forward<decltype(a)>(a)...); }
    auto isHaveData(auto&&... a) const { return hasAny(std::forward<decltype(a)>(a)...); }
};
