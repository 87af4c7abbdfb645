#pragma once

#include "data/sync/DealUpload.h"
#include "fakeserver/FakeServer.h"
#include "support/WaitFor.h"

#include <QObject>

#include <algorithm>
#include <optional>

// What the deal tests count: the deals the signed-in salesperson's file keeps unrecorded (-1 when
// no answer came), and the deals the server holds with a VIN.
inline qint64 keptDealCount() {
    QObject asker;
    std::optional<qint64> count;
    DealUpload::keptCount(&asker, [&](qint64 kept) { count = kept; });
    EXPECT_TRUE(waitFor([&] { return count.has_value(); }));
    return count.value_or(-1);
}

inline int dealsStoredWithVin(FakeServer& server, const QString& vin) {
    return server.withData([&vin](FakeData& data) {
        return int(std::count_if(data.deals.cbegin(), data.deals.cend(),
                                 [&vin](const FakeDeal& deal) { return deal.vin == vin; }));
    });
}

// The server's id of its deal with `vin` (0 when it holds none).
inline qint64 storedDealId(FakeServer& server, const QString& vin) {
    return server.withData([&vin](FakeData& data) {
        const auto found = std::find_if(data.deals.cbegin(), data.deals.cend(),
                                        [&vin](const FakeDeal& deal) { return deal.vin == vin; });
        return found == data.deals.cend() ? qint64(0) : qint64(found->id);
    });
}
