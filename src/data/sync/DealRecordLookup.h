#pragma once

#include "data/sync/UploadFailure.h"
#include "deals/DealSuccessData.h"
#include "detail/DealEntity.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Whether the server holds a car, as its own records show it: the customer's deals as the server
// lists them (each one's id and upload time), then each of the salesperson's own deals' records,
// the one the deal edit reads, which carries its VIN; newest upload first, until one carries the
// car. A car is one deal: a record of its VIN is that car's, whenever and however it was stored.
//
// The customer is the one the deal was picked for, by its id: a pending lead as much as a
// customer of the book. A deal an older build kept names none: the customer book's customer of
// its phone stands in. Where none is known, or the server keeps no data for any named (a buyer
// it lists nowhere), the reading says so.
class DealRecordLookup {
public:
    // A customer whose deals are read: by `id`, or where that is 0 by the book's for `phone`.
    struct Customer {
        qint64 id = 0;
        QString phone;
    };

    // The server's record of the car: its id, as a change of the deal sends it, and its entry in
    // the customer's timeline.
    struct Found {
        qint64 dealId = 0;
        qint64 traceId = 0;
        qint64 uploadTime = 0; // when the server stored it last, whole seconds since 1970
        DealSuccessData record;
    };

    struct Reading {
        std::optional<UploadFailure> failure; // a list or a record could not be read
        QString message;                      // the failure's text
        bool customerListed = false;          // the server keeps data of a customer named
        std::optional<Found> found;           // the car's record, nothing where none carries it
        int requests = 0;                     // the requests the look-up made
    };

    // Looks for the car `vin` among the deals of salesperson `sid` with each of `customers` in
    // turn (one customer read once); `done` runs on the main thread.
    static void find(qint64 sid, const QList<Customer>& customers, const QString& vin,
                     std::function<void(Reading)> done);

    // The salesperson's own deals of `deals` (one whose maker is not named counts), newest
    // upload first; of deals uploaded at one time, the one stored last.
    static QList<DealEntity> ownNewestFirst(const QList<DealEntity>& deals, qint64 sid);
};
