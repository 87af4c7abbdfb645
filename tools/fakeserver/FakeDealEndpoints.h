#pragma once

class FakeServer;

// The deal paperwork: purchase-code checks, the salesperson's stores, deal records with their
// bill photos, invoices, and the histories of both.
class FakeDealEndpoints {
public:
    static void install(FakeServer& server);
};
