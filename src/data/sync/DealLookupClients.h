#pragma once

class RKSHttpRequestClient;

// The deal look-up's own way to the API server. The network layer opens at most six connections
// to one server per transport, so the look-up's reads, which go all at once (a customer of 100
// deals is 100 records to read), would still go six at a time through APPClient, queued behind
// whatever else the app sends. The look-up reads through a few clients beside APPClient instead,
// each over a transport of its own, and each read goes through the one with the fewest requests
// on their way.
//
// They are what APPClient is to the server and the salesperson: every request signed and sent
// under the session signed in now, a -200 marking that session refused and raising APPClient's one
// expiry alert (RKSHttpRequestClient::ClientBesideAPPClient). Reachability stays APPClient's alone,
// and the deal itself is posted through APPClient, as every other request is. They live for the
// process, on the main thread, so their connections stay open from one look-up to the next.
class DealLookupClients {
public:
    // Five transports: up to 30 reads at once, which reads the records of a customer of 20 deals
    // in one go and of 100 in four (through APPClient alone: 20 in four, 100 in seventeen), and
    // keeps the device's connections to the server to a few dozen while a look-up runs.
    static constexpr int kCount = 5;

    // The client the next read goes through. Main thread only.
    static RKSHttpRequestClient* next();
    // The look-up's requests running or waiting on every one of them.
    static int requestsOnTheirWay();
};
