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
};
