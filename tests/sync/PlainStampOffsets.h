#pragma once

#include "data/sync/TimelineWeighing.h"

#include <optional>

// The look-up's weighing while nothing placed the stamps, done the plain way, for tests to hold
// TimelineWeighing against: at every offset of the stamps off the Date that matters (where a copy
// comes into or goes out of a span), every kind is weighed whole with ServerCopyFinder, once by
// the names look-ups gave and once by time, and what the offsets still possible agree on is kept.
class PlainStampOffsets {
public:
    // Nothing where `clock` knows the stamps or too many offsets matter: the look-up weighs once.
    static std::optional<ServerCopyFinder::Weighing> weigh(const CustomerDetailEntity& customer, qint64 sid,
                                                           const QList<UploadLedgerEntry>& ledger,
                                                           const QList<UploadLedgerEntry>& named,
                                                           const ServerCopyFinder::Clock& clock, qint64 readAt,
                                                           qint64 coveredSince);

    // The entries of `ledger` in kinds, each one kind's entries in the ledger's order.
    static QList<QList<UploadLedgerEntry>> kindsOf(const QList<UploadLedgerEntry>& ledger);
    // `clock` with the stamps `shift` seconds off the Date for every upload.
    static ServerCopyFinder::Clock triedAt(ServerCopyFinder::Clock clock, qint64 shift);
};
