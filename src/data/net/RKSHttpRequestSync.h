#pragma once

#include "data/net/MResult.h"
#include "data/net/RKSHttpRequestBase.h"
#include "detail/AddTraceDetailEntity.h"

#include <optional>

// API calls of the offline sync: the customer book's incremental download, the contact report
// of a call or SMS, and the follow-up note. Reach them as RKSHttpRequest::...
class RKSHttpRequestSync : public RKSHttpRequestBase {
public:
    static constexpr int kCustomerPageTimeoutSeconds = 120;

    // One page (from 1) of the customers changed or deleted since `lastUpdateTime`
    // ("yyyy-MM-dd HH:mm:ss", the same text on every page of a download), sent through the
    // download's own `client`. Success gets the page's result (page count, server update time,
    // list of groups); a reply without a result fails with the system-error text.
    static void getClientsByIncrementalUpdate(RKSHttpRequestClient* client, qint64 sid, qint64 pageIndex,
                                              qint64 pageSize, const QString& lastUpdateTime,
                                              std::function<void(const MResult& page)> success,
                                              MessageFailure failure);

    // What an upload's failure gets: the shown message, the request client's code and the
    // failure's type, from which the caller tells the server's refusal from a request whose
    // fate is unknown.
    using CodeFailure = std::function<void(const QString& message, qint64 code, RKSHttpRequestErrorType type)>;

    // Reports a call (1) or SMS (2) to customer `cid`, made `interval` whole seconds ago.
    static void postHandleCustomerWithSid(qint64 sid, qint64 cid, qint64 interval, qint64 contactType,
                                          MessageSuccess success,
                                          CodeFailure failure);

    // Sends a follow-up note: a new one with `traceID` -1, else the server's id of the note it
    // changes; `markLevel` and `traceStates` are the level and state codes, `interval` the whole
    // seconds since the note was written. Success gets the reply's first entry, or nothing.
    static void
    updateTraceWithSid(qint64 sid, qint64 cid, qint64 markLevel, qint64 traceStates, const QString& content,
                       qint64 traceID, qint64 interval,
                       std::function<void(const std::optional<AddTraceDetailEntity>& added)> success,
                       CodeFailure failure);
};
