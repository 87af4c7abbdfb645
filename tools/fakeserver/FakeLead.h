#pragma once

#include <QString>

// A new lead the dealership assigned to a salesperson, still to be contacted.
struct FakeLead {
    qint64 id = 0;
    qint64 salesId = 0;
    QString name;
    int sex = 1;
    QString phone;
    qint64 assignTime = 0; // milliseconds since 1970
    QString alias;
    int markLevel = -1;    // the server's level codes
    int forecastLevel = 0;
    int traceState = 0;
    QString specName;
    QString mobileLocation;
    bool isNewClient = true;
    QString lastTraceRecord;
};
