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
// the one the deal edit reads, which carries its VIN. A car is one deal: a record of its VIN is
// that car's, whenever and however it was stored.
//
// The reads go side by side, through the look-up's own clients (DealLookupClients): every named
// customer's data at once, and each one's records at once as soon as its data comes. Where more
// than one record carries the car, the first customer's in the order named is the car's, and of
// one customer's the newest upload; the reading is settled as soon as the answers decide that. A
// record that carries the car is the car's even where another read failed. The look-up gives up
// 15 s after it began: every read unanswered by then fails as a request that timed out does, and
// what answers later is not heard.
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
        // A list or a record could not be read, and none read carries the car: a refused session
        // where a read met one, else the first read named that failed.
        std::optional<UploadFailure> failure;
        QString message;                      // the failure's text
        bool customerListed = false;          // the server keeps data of a customer named
        std::optional<Found> found;           // the car's record, nothing where none carries it
        int requests = 0;                     // the requests the look-up made
    };

    // Looks for the car `vin` among the deals of salesperson `sid` with `customers` (one customer
    // read once, however often named); `done` runs once, on the main thread. Main thread only.
    // `knownEntries`: the list entries (as the customer's data lists a deal) of records the device
    // knew carried the car, each read as it is, after every customer's: a record the server moved
    // to a customer not named is still found, with no upload time.
    static void find(qint64 sid, const QList<Customer>& customers, const QString& vin,
                     std::function<void(Reading)> done, const QList<qint64>& knownEntries = {});

    // The salesperson's own deals of `deals` (one whose maker is not named counts), newest
    // upload first; of deals uploaded at one time, the one stored last.
    static QList<DealEntity> ownNewestFirst(const QList<DealEntity>& deals, qint64 sid);
};
