#pragma once

class FakeServer;

// SMS templates, the password change, system notices and the set-up information.
class FakeSettingsEndpoints {
public:
    static void install(FakeServer& server);
};
