#pragma once

#include <QString>

// A purchase invoice a salesperson uploaded. The time is in milliseconds.
struct FakeInvoice {
    qint64 id = 0;
    qint64 salesId = 0;
    qint64 dealerId = 0;
    QString vin;
    QString clientCode;
    qint64 uploadTime = 0;
};
