#pragma once

class FakeServer;

// Sign-in and sign-out, the profile, registration, forgotten passwords, the daily set-up
// report, the log upload, the device token and the push registration.
class FakeAccountEndpoints {
public:
    static void install(FakeServer& server);
};
