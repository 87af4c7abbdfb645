#pragma once

#include "data/store/DatabaseTable.h"
#include "data/store/KeptDeal.h"
#include "data/store/SentCar.h"

#include <QList>

// The cars this device sent for the salesperson (table SentCarsDB of their own "rksDB.db"), each
// send as it went: a car typed again, for whichever customer, is looked for where it went, and a
// look-up that cannot be read never sends again a car the server may hold. The deal history shows
// a deal by its customer, model and date alone: where it is all there is to tell whether a send
// was stored, another car of the same customer, model and date sent from here may be the entry it
// shows, and the times kept with each send tell where it cannot.
class SentCarsDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;

    // How long a send is remembered: about as long as a recorded car is typed again.
    static constexpr qint64 kKeptMs = 400LL * 24 * 60 * 60 * 1000;

    // Makes the table, and gives one an older build wrote the columns it lacks; false when that
    // failed.
    static bool createIn(DatabaseQueue& queue);

    // Notes the send about to go out, forgetting those sent longer than kKeptMs before it;
    // answers its row, 0 when nothing was written.
    qint64 note(const SentCar& car) const;
    void note(const SentCar& car, QObject* context, std::function<void(qint64)> done) const;
    // The server answered the send of row `row` by `serverHighMs` on its clock.
    void answered(qint64 row, qint64 serverHighMs, QObject* context, std::function<void(bool)> done) const;
    // The send of row `row` left no copy (refused, or it never went out): it is forgotten.
    void forget(qint64 row, QObject* context, std::function<void(bool)> done) const;
    // The server holds car `vin` in record `recordId` (timeline entry `traceId`): every send of
    // it that knew no record learns it.
    void knowRecord(const QString& vin, qint64 recordId, qint64 traceId, QObject* context,
                    std::function<void(bool)> done) const;
    // Every remembered send of car `vin`, the newest first.
    QList<SentCar> sendsOf(const QString& vin) const;
    void sendsOf(const QString& vin, QObject* context, std::function<void(QList<SentCar>)> done) const;
    // The cars sent as new deals of the customer (phone), date and model of `sent`, any VIN, the
    // newest first.
    void alikeOf(const SentDeal& sent, QObject* context, std::function<void(QList<SentCar>)> done) const;

private:
    static qint64 noteRow(SQLite::Database& database, const SentCar& car);
    static bool answeredRow(SQLite::Database& database, qint64 row, qint64 serverHighMs);
    static bool forgetRow(SQLite::Database& database, qint64 row);
    static bool knowRecordRows(SQLite::Database& database, const QString& vin, qint64 recordId, qint64 traceId);
    static QList<SentCar> sendsOfRows(SQLite::Database& database, const QString& vin);
    static QList<SentCar> alikeRows(SQLite::Database& database, const SentDeal& sent);
};
