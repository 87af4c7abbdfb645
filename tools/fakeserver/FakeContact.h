#pragma once

#include <QString>

// A contact with a customer: a call, an SMS, an assignment or a forwarding. Times are
// milliseconds; the type is the server's contact-type code.
struct FakeContact {
    qint64 id = 0;
    qint64 customerId = 0;
    qint64 time = 0;
    int type = 1;
    QString desc;
    qint64 sourceSalesId = 0;
    QString sourceSalesName;
    qint64 targetSalesId = 0;
    QString targetSalesName;
    // For a contact a device reported: when the device says it was made, by the device's clock
    // (seconds: the time the request was signed at less its interval), which tells the device's
    // record it came from; else 0.
    qint64 reportedTime = 0;
};
