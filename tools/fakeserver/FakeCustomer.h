#pragma once

#include <QString>

// A customer in a salesperson's book. Times are milliseconds since 1970, as the API sends them.
struct FakeCustomer {
    qint64 id = 0;
    qint64 salesId = 0;
    QString name;
    int sex = 1;
    QString phone;
    int markLevel = 0;  // the server's level code
    int traceState = 0; // the server's follow-up state code
    qint64 lastContactTime = 0;
    qint64 updateTime = 0;
    QString lastTraceRecord; // the text of the newest follow-up written to the server

};
