#pragma once

#include "data/store/DatabaseTable.h"
#include "detail/TraceDetailEntity.h"

#include <QList>

// Follow-up notes waiting for upload (table TraceDB of "rksDB.db"). A note's time in whole
// seconds matches it to its line in the customer's timeline; its queue row id, once known,
// identifies its row, so two notes saved in the same second stay two notes.
class TraceDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;
    using Notes = QList<TraceDetailEntity>;

    // Queues the note; its unset texts are stored empty. The new row id (keep it in the
    // note's queueRowID), or -1 when nothing was stored.
    qint64 insertData(const TraceDetailEntity& note) const;
    void insertData(const TraceDetailEntity& note, QObject* context, std::function<void(qint64)> done) const;

    // Replaces the name, level, state, text, customer name and phone of the note's own row
    // (by queueRowID when known, else the rows with its time); its server id and time stay.
    bool updateDataWithTraceEntity(const TraceDetailEntity& note) const;
    void updateDataWithTraceEntity(const TraceDetailEntity& note, QObject* context,
                                   std::function<void(bool)> done) const;

    // Removes the note's own row (by queueRowID when known, else the rows with its time).
    bool deleteDataWithData(const TraceDetailEntity& note) const;
    void deleteDataWithData(const TraceDetailEntity& note, QObject* context, std::function<void(bool)> done) const;

    // Newest first; each note has noUploaded set and its queueRowID.
    Notes getAllData() const;
    void getAllData(QObject* context, std::function<void(Notes)> done) const;
    Notes getAllDataWithCid(qint64 cid) const;
    void getAllDataWithCid(qint64 cid, QObject* context, std::function<void(Notes)> done) const;

    bool isHaveData() const;
    void isHaveData(QObject* context, std::function<void(bool)> done) const;
};
