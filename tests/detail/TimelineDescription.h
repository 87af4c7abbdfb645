#pragma once

#include "detail/DetailRecord.h"

#include <QStringList>

// A timeline as short texts, one per entry, for comparing whole timelines at once: a date
// line as "day yyyy-MM-dd", a record as its kind and its id ("trace 3"; a queued contact by
// its contact time, "queued contact @1700000000").
inline QString describe(const DetailRecord& record) {
    if (const auto header = record.as<TimeDetailEntity>()) {
        return QStringLiteral("day ") + header->timeString;
    }
    if (const auto order = record.as<OrderDetailEntity>()) {
        return QStringLiteral("order %1").arg(order->ID);
    }
    if (const auto contact = record.as<ContactDetailEntity>()) {
        return QStringLiteral("contact %1").arg(contact->ID);
    }
    if (const auto trace = record.as<TraceDetailEntity>()) {
        return trace->noUploaded ? QStringLiteral("queued trace @%1").arg(trace->time)
                                 : QStringLiteral("trace %1").arg(trace->ID);
    }
    if (const auto deal = record.as<DealEntity>()) {
        return QStringLiteral("deal %1").arg(deal->ID);
    }
    if (const auto queued = record.as<ContactInfoData>()) {
        return QStringLiteral("queued contact @%1").arg(queued->time);
    }
    return QStringLiteral("nothing");
}

inline QStringList describe(const QList<DetailRecord>& timeline) {
    QStringList lines;
    for (const DetailRecord& record : timeline) {
        lines.append(describe(record));
    }
    return lines;
}
