#pragma once

#include "data/store/DatabaseTable.h"
#include "data/store/KeptDeal.h"

// The cars this device sent as new deals for the salesperson (table SentCarsDB of their own
// "rksDB.db"), kept a while after the server answered. The deal history shows a deal by its
// customer, model and date alone: where it is all there is to tell whether a send was stored,
// another car of the same customer, model and date sent from here may be the entry it shows.
class SentCarsDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;

    // How long a send is remembered.
    static constexpr qint64 kKeptMs = 30LL * 24 * 60 * 60 * 1000;

    // Makes the table; false when that failed.
    static bool createIn(DatabaseQueue& queue);

    // Notes the send about to go out at `nowMs` (ms since 1970), forgetting those older than
    // kKeptMs; false when nothing was written.
    bool note(const SentDeal& sent, qint64 nowMs) const;
    void note(const SentDeal& sent, qint64 nowMs, QObject* context, std::function<void(bool)> done) const;
    // How many other cars (VINs) of the customer, model and date of `sent` were sent from here.
    void othersAlike(const SentDeal& sent, QObject* context, std::function<void(qint64)> done) const;

private:
    static bool noteRow(SQLite::Database& database, const SentDeal& sent, qint64 nowMs);
    static qint64 othersAlikeRows(SQLite::Database& database, const SentDeal& sent);
};
