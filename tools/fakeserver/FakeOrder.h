#pragma once

#include <QString>

// An order a customer placed (a price enquiry, a test drive...). Times are milliseconds.
struct FakeOrder {
    qint64 id = 0;
    qint64 customerId = 0;
    qint64 time = 0;
    int type = 1;
    QString specName;
};
