#pragma once

#include "data/sync/UploadFailure.h"
#include "deals/DealSuccessData.h"
#include "detail/DealEntity.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Whether the server holds a car the device sent, as its own records show it: the customer's
// deals as the server lists them (each one's id and upload time), then each deal's own record,
// the one the deal edit reads, which carries its VIN; newest upload first, until one carries the
// car. A car is one deal: a record of its VIN is that car's, whenever it was stored.
//
// The customer is found by the phone the send carried, in the customer book; where the book
// holds no customer of that phone, or the server keeps no data for the one it holds (a buyer it
// lists nowhere), the reading says so and the caller falls back on the deal history.
class DealRecordLookup {
public:
    // The server's record of the car: its id, as a change of the deal sends it, and its entry in
    // the customer's timeline.
    struct Found {
        qint64 dealId = 0;
        qint64 traceId = 0;
        DealSuccessData record;
    };

    struct Reading {
        std::optional<UploadFailure> failure; // a list or a record could not be read
        QString message;                      // the failure's text
        bool customerListed = true;           // false: the server keeps nothing of the customer
        std::optional<Found> found;           // the car's record, nothing where none carries it
        int requests = 0;                     // the requests the look-up made
    };

    // Looks for the car `vin` among the deals of salesperson `sid` with the customer of phone
    // `customerPhone`; `done` runs on the main thread.
    static void find(qint64 sid, const QString& customerPhone, const QString& vin, std::function<void(Reading)> done);

    // The salesperson's own deals of `deals` (one whose maker is not named counts), newest
    // upload first; of deals uploaded at one time, the one stored last.
    static QList<DealEntity> ownNewestFirst(const QList<DealEntity>& deals, qint64 sid);
};
