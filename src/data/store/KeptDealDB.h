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
    // may be stored as it is, and the record a kept change names where the deal names none; a
    // new row when it has none, with the deal's own mark. Answers as keep does.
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
    // Writes only the row's mark of a send that may be stored (`sent`, or none); false when the
    // row is gone or nothing was written. A new mark says nothing yet of what the server holds.
    void mark(qint64 id, const std::optional<SentDeal>& sent, QObject* context, std::function<void(bool)> done) const;
    // The server holds the car as the row's marked send showed it and names no record to change:
    // the row keeps its mark, and says so. False when the row is gone or holds no mark.
    void holdUnnamed(qint64 id, QObject* context, std::function<void(bool)> done) const;
    // The row becomes a change of the deal the server holds as record `dealId` (timeline entry
    // `traceId`): a change is sent as it is, so the row keeps no mark. False when it is gone.
    void makeChange(qint64 id, qint64 dealId, qint64 traceId, QObject* context, std::function<void(bool)> done) const;
    // What leaving the file after `posted` was answered did.
    enum class Settled {
        Left,    // the row held what was posted and is gone now
        Changed, // the row was changed since (another form's "提交"): it stays
        Gone,    // there was no row
    };
    // Drops the row where it still holds what `posted` sent.
    void forgetIfAsPosted(const KeptDeal& posted, QObject* context, std::function<void(Settled)> done) const;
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
    static bool markRow(SQLite::Database& database, qint64 id, std::optional<SentDeal> sent);
    static bool holdUnnamedRow(SQLite::Database& database, qint64 id);
    static bool makeChangeRow(SQLite::Database& database, qint64 id, qint64 dealId, qint64 traceId);
    static Settled forgetIfAsPostedRow(SQLite::Database& database, const KeptDeal& posted);
    static bool forgetRow(SQLite::Database& database, qint64 id);
    static bool discardRow(SQLite::Database& database, qint64 id);
};
