#pragma once

#include "data/sync/TimelineWeighing.h"

#include <QString>

// The look-up's weighing done the slow way, for the model to check the real one against: with no
// copy placing the stamps, every whole second the stamps may lie off the Date within the bound is
// weighed on its own, instead of only those where a copy comes into or goes out of a span.
class EveryStampOffset {
public:
    // Where `weighed` (TimelineWeighing's, for the same look-up) disagrees with trying every
    // offset (what it agreed at every offset; its verdicts never settle past that): a line per
    // record or upload; empty when they agree, or when stamps were placed.
    static QString disagreement(const CustomerDetailEntity& customer, qint64 sid, const QList<UploadLedgerEntry>& ledger,
                                const ServerCopyFinder::Clock& clock, qint64 readAt,
                                const TimelineWeighing::Result& weighed);
    // Every kind of `ledger` weighed with the stamps `shift` seconds off the Date; `explained`
    // gets, by the kind's first entry, whether its copies are explained.
    static ServerCopyFinder::Weighing weighedAt(const CustomerDetailEntity& customer, qint64 sid,
                                                const QList<UploadLedgerEntry>& ledger, ServerCopyFinder::Clock clock,
                                                qint64 readAt, qint64 shift, QHash<qint64, bool>* explained = nullptr);
    // The whole seconds the stamps may lie off the Date, within the bound, under which every kind
    // that some offset explains is explained: those the weighing must keep, in ascending order.
    static QList<qint64> possible(const CustomerDetailEntity& customer, qint64 sid,
                                  const QList<UploadLedgerEntry>& ledger, const ServerCopyFinder::Clock& clock,
                                  qint64 readAt);
    // Every second of `ranges`, in order.
    static QList<qint64> secondsOf(const QList<ServerCopyFinder::Span>& ranges);
};
