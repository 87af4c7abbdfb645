#pragma once

#include <QByteArray>

// How the HTTP layer answers one request.
struct FakeResponse {
    bool dropConnection = false;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    bool held = false; // kept until the test releases it
};
