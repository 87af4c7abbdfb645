#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One send of a car from this device: as a new deal, or as a change of the record that holds it.
// Its times are the server's clock (ms since 1970) as far as the device knew it, each nothing
// where it knew nothing of it.
struct SentCar {
    qint64 row = 0;
    bool isNew = true; // a new deal; else a change of record `recordId`
    QString vin;
    // The customer it went for: by id (0 where an older build kept it without one) and phone.
    qint64 customerId = 0;
    QString customerPhone;
    QString dealDate;
    QString seriesname;
    QString specname;
    QByteArray photoDigest; // MD5 of the photo it carried, empty without one
    // The server's record of the car and its timeline entry, once known (0 before).
    qint64 recordId = 0;
    qint64 traceId = 0;
    // When it went out, on the device's wall clock: how old the memory of it is.
    qint64 sentAtMs = 0;
    // A new deal: the earliest moment the server may have counted the salesperson's deals just
    // before it went.
    std::optional<qint64> countLowMs;
    // The server's clock when it went out.
    std::optional<qint64> serverLowMs;
    std::optional<qint64> serverHighMs;
    // The server's clock by when its answer had come; nothing where none came.
    std::optional<qint64> answeredHighMs;
};
