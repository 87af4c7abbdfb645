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
    // The time of the device's record an uploaded call or SMS came from, by the device's clock:
    // the request's signing time less the interval it gave. 0 for what the app did not upload.
    qint64 deviceRecordTimeMs = 0;
    // The same by the device's running clock (see FakeRequest::receivedRunningMs).
    qint64 deviceRunningTimeMs = 0;
};
