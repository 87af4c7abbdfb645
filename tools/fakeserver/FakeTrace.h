#pragma once

#include <QString>

// A follow-up note about a customer. Times are milliseconds; level and state are codes.
struct FakeTrace {
    qint64 id = 0;
    qint64 customerId = 0;
    qint64 salesId = 0;
    QString salesName;
    qint64 time = 0;
    int markLevel = 0;
    int traceState = 1;
    QString content;
};
