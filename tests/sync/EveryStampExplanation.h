#pragma once

#include "data/sync/TimelineWeighing.h"

#include <QString>

// Every explanation of the copies a look-up admits, found the slow way, for tests to hold
// TimelineWeighing against. Nothing of it is taken from the look-up's rules: the distances tried
// are wherever any two of the look-up's times (every copy of the customer's, the ends of every
// upload's span, the latest time a record made before the ledger was complete may have left a
// copy) change order (TimeOrders). While no copy placed the stamps:
// - every whole second of the bound as one offset of the stamps off the Date, weighed whole; a
//   second at which no two times change order weighs as the second before;
// - every history of one step of the stamps alone, the step between any two uploads, at every
//   pair of distances before and after it that orders the times in a way no pair weighed yet has;
//   kinds are weighed apart, each kind's order of its own times once for each step, and a history
//   is admitted where every kind admits it.
// An explanation is admitted where it explains the copies of every kind some single offset
// explains (a kind none explains, another device's copies, rules none out); a history also only
// where it puts the copy of every upload confirmed with the id of its copy (its record's only one
// that may have left a copy, unedited since) in that upload's span.
// Once copies placed the stamps: the stamps where placed, and every history of a step of them
// alone before the first observation, found the same way, the uploads after it where placed; a
// history is admitted where it explains every kind the stamps where placed explain.
class EveryStampExplanation {
public:
    struct Check {
        // A line per record or upload the look-up settled past what every admitted explanation
        // agrees on; empty where it settled nothing past them.
        QString settledPast;
        int offsetsAdmitted = 0;
        int historiesAdmitted = 0;
        // Histories weighed: each order of the times met once.
        int historiesTried = 0;
    };

    // `weighed`, TimelineWeighing's for the same look-up (`ledger` weighed by time, `named` the
    // wider ledger whose ids explain copies).
    static Check check(const CustomerDetailEntity& customer, qint64 sid, const QList<UploadLedgerEntry>& ledger,
                       const QList<UploadLedgerEntry>& named, const ServerCopyFinder::Clock& clock, qint64 readAt,
                       qint64 coveredSince, const TimelineWeighing::Result& weighed);
};
