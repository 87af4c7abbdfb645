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
    // The time of the device's record a new note uploaded by the app came from, by the device's
    // clock: the request's signing time less the interval it gave. 0 for what the app did not
    // upload; an edit keeps the time of the note it changes.
    qint64 deviceRecordTimeMs = 0;
};
