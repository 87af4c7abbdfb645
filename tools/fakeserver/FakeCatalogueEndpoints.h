#pragma once

class FakeServer;

// The car catalogue: makers with their series, and the specs of a series.
class FakeCatalogueEndpoints {
public:
    static void install(FakeServer& server);
};
