#pragma once

#include "data/store/DatabaseTable.h"
#include "data/store/KeptDeal.h"

#include <optional>

// The deals a salesperson's forms keep until the server holds them (table KeptDealDB of
// "rksDB.db", which is the salesperson's own: no colleague signed in on the device reads it).
class KeptDealDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;
    using MaybeDeal = std::optional<KeptDeal>;

    // Makes the table, and gives one an older build wrote the columns it lacks; false when that
    // failed.
    static bool createIn(DatabaseQueue& queue);

    // Writes the deal into its row, or into a new one when it has none (id 0) or its row is
    // gone; answers the row's id, 0 when nothing was written (the file closed, a statement
    // failed).
    qint64 keep(const KeptDeal& deal) const;
    void keep(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) const;
    // Writes what the deal holds as entered into its row, leaving the row's mark of a send that
    // may be stored as it is; a new row when it has none. Answers as keep does.
    qint64 keepEntered(const KeptDeal& deal) const;
    void keepEntered(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) const;
    // The deal of row `id`, nothing when there is none.
    MaybeDeal dealWithId(qint64 id) const;
    void dealWithId(qint64 id, QObject* context, std::function<void(MaybeDeal)> done) const;
    // The deal kept last, nothing when none is kept.
    void newest(QObject* context, std::function<void(MaybeDeal)> done) const;
    // How many deals are kept.
    void count(QObject* context, std::function<void(qint64)> done) const;
    // Another row of the car of `deal` (its VIN), a shown one before a discarded one; nothing
    // when there is none.
    void sameCar(const KeptDeal& deal, QObject* context, std::function<void(MaybeDeal)> done) const;
    // Writes what `deal` holds as entered into row `into` (its mark stays, it is no longer
    // discarded) and drops the deal's own row, at once; answers `into`, 0 when nothing was written.
    void adopt(qint64 into, const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) const;
    // The oldest new deal of another car kept with a send that may be stored, which the history
    // would show as `deal` (the same customer, model and date); nothing when there is none.
    void maybeStoredAlike(const KeptDeal& deal, QObject* context, std::function<void(MaybeDeal)> done) const;
    // Drops the row; true also when it was gone.
    void forget(qint64 id, QObject* context, std::function<void(bool)> done) const;
    // The salesperson discards the row: dropped, or, while a send of it may be stored, only its
    // mark stays (shown nowhere, counted nowhere).
    void discard(qint64 id, QObject* context, std::function<void(bool)> done) const;

private:
    static qint64 keepRow(SQLite::Database& database, const KeptDeal& deal);
    static qint64 keepEnteredRow(SQLite::Database& database, const KeptDeal& deal);
    static MaybeDeal readRow(SQLite::Database& database, qint64 id);
    static MaybeDeal newestRow(SQLite::Database& database);
    static qint64 countRows(SQLite::Database& database);
    static qint64 adoptRow(SQLite::Database& database, qint64 into, const KeptDeal& deal);
    static MaybeDeal sameCarRow(SQLite::Database& database, const KeptDeal& deal);
    static MaybeDeal maybeStoredAlikeRow(SQLite::Database& database, const KeptDeal& deal);
    static bool forgetRow(SQLite::Database& database, qint64 id);
    static bool discardRow(SQLite::Database& database, qint64 id);
};
