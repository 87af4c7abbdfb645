#pragma once

class FakeServer;

// Pending leads, a customer's detail and profile, removing and forwarding customers, the
// colleagues, a customer's evaluation and the evaluation terms flag.
class FakeCustomerEndpoints {
public:
    static void install(FakeServer& server);
};
