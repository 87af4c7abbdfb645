#pragma once

#include "data/net/RKSHttpRequestErrorType.h"

#include <QtGlobal>

// Why an upload or a look-up failed, as the request client tells it: the server's own refusal
// (a return code in its envelope), or the transport's code or an unusable reply, which say
// nothing of what the server did.
struct UploadFailure {
    qint64 code = 0;
    bool refused = false;
    bool unusableReply = false; // the server answered, but not with what was asked for

    static UploadFailure of(RKSHttpRequestErrorType type, qint64 code) {
        return {code, type == RKSHttpRequestErrorType::ServerRefusal, type == RKSHttpRequestErrorType::UnusableReply};
    }

    // The request never reached the server, or the server refused it: it left no copy.
    bool leftNoCopy() const;
    // The server could not be reached at all: the next request would fare no better.
    bool isUnreachable() const;
    // A look-up of a customer the server refused, or answered without the customer: the
    // customer is no longer the salesperson's (forwarded or gone).
    bool isCustomerGone() const;
};
