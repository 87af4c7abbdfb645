#pragma once

class FakeServer;

// The set-up information (newest version, update address, message, forced flag) and the
// newer-system-notice check.
class FakeSetupEndpoints {
public:
    static const char* const kNoticeUpdatedMessage; // "系统公告有更新"

    static void install(FakeServer& server);
};
