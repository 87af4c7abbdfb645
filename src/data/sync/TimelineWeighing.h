#pragma once

#include "data/sync/ServerCopyFinder.h"

// One look-up of a customer's records, as the upload worker makes it: the customer's timeline,
// read once, weighed against every entry the ledger holds of the customer. The copies of its
// confirmed records first tell what they can of the clock the server stamps with; then every
// kind is weighed with all of that.
class TimelineWeighing {
public:
    struct Result {
        ServerCopyFinder::Weighing weighing; // of every kind together
        // What the copies told of the stamping clock, to keep with what was known before.
        QList<ServerClock::Stretch> stamps;
    };

    // `clock` as the device knew it when the timeline came (its Date stretches and the stamps'
    // observations kept so far); `ledger` the customer's entries, read after the timeline.
    static Result weigh(const CustomerDetailEntity& customer, qint64 sid, const QList<UploadLedgerEntry>& ledger,
                        ServerCopyFinder::Clock clock, qint64 readAt, qint64 coveredSince);
};
