#pragma once

#include "data/net/ZRHttpClient.h"
#include "data/store/ContactInfoData.h"
#include "detail/CustomerDetailEntity.h"

#include <QList>

#include <optional>

// Finds on a customer's timeline, as the server sends it, the server's copy of a record whose
// upload went out without an answer, so that a record the server acted on is not sent again.
// The upload carries no id of the device's record: a contact is known by its type, its
// salesperson and its time, a new note by its salesperson, its text and its time.
//
// The server stores a record at the moment the upload reached it less the whole seconds the
// upload said had passed, so a copy lies from a second before the record's time (seconds are
// whole) to a time-out after it (the upload may have been on its way that long).
//
// A copy is the record's only when no other record accounts for it: each of `others` in its
// order (records the server is known to hold first, then other unanswered ones oldest first)
// takes the earliest copy left within its own span, and the record comes last. The record is
// found only when a copy is left over for it, so two records never share one copy.
class ServerCopyFinder {
public:
    static constexpr qint64 kEarlierSeconds = 1;
    static constexpr qint64 kLaterSeconds = ZRHttpClient::kDefaultTimeoutSeconds + 1;

    // The server's id of the copy of contact `record`, or nothing.
    static std::optional<qint64> contactCopy(const CustomerDetailEntity& customer,
                                             const ContactInfoData& record,
                                             const QList<ContactInfoData>& others);
    // The server's id of the copy of new note `note`, or nothing.
    static std::optional<qint64> noteCopy(const CustomerDetailEntity& customer, const TraceDetailEntity& note,
                                          const QList<TraceDetailEntity>& others);
};
