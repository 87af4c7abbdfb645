#include "support/FakeServerStart.h"

#include "fakeserver/FakeServer.h"

#include <cstdio>

bool startFakeServerForTheApp(FakeServer& server) {
    if (!server.start()) {
        std::fprintf(stderr, "fake server did not start\n");
        return false;
    }
    server.pointAppHere();
    return true;
}
