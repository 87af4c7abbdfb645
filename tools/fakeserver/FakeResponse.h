#pragma once

#include <QByteArray>

// How the HTTP layer answers one request.
struct FakeResponse {
    bool dropConnection = false;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;
};
