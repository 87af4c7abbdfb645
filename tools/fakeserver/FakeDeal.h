#pragma once

#include <QString>

// A car sale a salesperson recorded, with the car model and, once uploaded, the bill photo.
struct FakeDeal {
    qint64 id = 0;
    qint64 customerId = 0; // 0 when no customer of the salesperson has the phone number
    qint64 salesId = 0;
    QString customerName;
    QString customerPhone;
    QString vin;
    qint64 brandId = 0;
    QString brandName;
    qint64 seriesId = 0;
    QString seriesName;
    qint64 specId = 0;
    QString specName;
    QString dealDate;      // "yyyy-MM-dd"
    qint64 uploadTime = 0; // milliseconds
    QString money;
    QString photoUrl;
    // The id its own record ("getdealinfo") answers with and a change names, where the server
    // keeps it apart from the id the customer's data lists the deal under; 0 where they are one.
    qint64 recordId = 0;

    qint64 ownId() const { return recordId != 0 ? recordId : id; }
};
