#include "data/sync/DealLookupClients.h"

#include "data/net/RKSHttpRequestClient.h"

#include <QList>

#include <algorithm>
#include <numeric>

namespace {

// Made on first use, on the main thread, and kept for the process, as APPClient is.
const QList<RKSHttpRequestClient*>& clients() {
    static const QList<RKSHttpRequestClient*> made = [] {
        QList<RKSHttpRequestClient*> list;
        for (int i = 0; i < DealLookupClients::kCount; ++i)
            list.append(RKSHttpRequestClient::ClientBesideAPPClient().release());
        return list;
    }();
    return made;
}

int onTheirWay(const RKSHttpRequestClient* client) {
    return client->client()->operationCount();
}

} // namespace

RKSHttpRequestClient* DealLookupClients::next() {
    const QList<RKSHttpRequestClient*>& all = clients();
    return *std::min_element(all.cbegin(), all.cend(),
                             [](const RKSHttpRequestClient* a, const RKSHttpRequestClient* b) {
                                 return onTheirWay(a) < onTheirWay(b);
                             });
}

int DealLookupClients::requestsOnTheirWay() {
    const QList<RKSHttpRequestClient*>& all = clients();
    return std::accumulate(all.cbegin(), all.cend(), 0, [](int sum, const RKSHttpRequestClient* client) {
        return sum + onTheirWay(client);
    });
}
