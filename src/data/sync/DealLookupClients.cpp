#include "data/sync/DealLookupClients.h"

#include "data/net/RKSHttpRequestClient.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

using Clients = std::array<RKSHttpRequestClient*, DealLookupClients::kCount>;

// Made on first use, on the main thread, and kept for the process, as APPClient is. A plain
// array of pointers has nothing to tear down at exit, so the clients stay reachable to the end
// rather than being let go by a container's destructor while they still live.
const Clients& clients() {
    static const Clients made = [] {
        Clients list{};
        for (RKSHttpRequestClient*& client : list)
            client = RKSHttpRequestClient::ClientBesideAPPClient().release();
        return list;
    }();
    return made;
}

int onTheirWay(const RKSHttpRequestClient* client) {
    return client->client()->operationCount();
}

} // namespace

RKSHttpRequestClient* DealLookupClients::next() {
    const Clients& all = clients();
    return *std::min_element(all.cbegin(), all.cend(),
                             [](const RKSHttpRequestClient* a, const RKSHttpRequestClient* b) {
                                 return onTheirWay(a) < onTheirWay(b);
                             });
}

int DealLookupClients::requestsOnTheirWay() {
    const Clients& all = clients();
    return std::accumulate(all.cbegin(), all.cend(), 0, [](int sum, const RKSHttpRequestClient* client) {
        return sum + onTheirWay(client);
    });
}
