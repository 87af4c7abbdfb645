#pragma once

class FakeServer;

// The customer book's incremental download, the contact report of a call or SMS, and the
// follow-up note.
class FakeSyncEndpoints {
public:
    static void install(FakeServer& server);
};
