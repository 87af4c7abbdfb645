#pragma once

#include <QByteArray>

// How the HTTP layer answers one request.
struct FakeResponse {
    bool dropConnection = false;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    bool held = false; // kept until the test releases it
    bool actsOnRelease = false; // held, and the server acts on the request only when released
    int delayMs = 0;            // written this long after the request arrived
};
