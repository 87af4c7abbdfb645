#pragma once

class FakeServer;

// Starts `server` and points the app's request clients at it; false, said on standard error,
// when it does not start.
bool startFakeServerForTheApp(FakeServer& server);
