#pragma once

#include "data/net/RKSHttpRequestErrorType.h"

#include <QtGlobal>

// Why an upload or a look-up failed, as the request client tells it: the server's own refusal
// (a return code in its envelope), or the transport's code or an unusable reply, which say
// nothing of what the server did.
//
// A refusal is of one of two things. Return code -200 refuses the session the request went
// under (its token expired, or the salesperson signed in elsewhere): the server did nothing with
// the request and said nothing of the record, which goes once its salesperson is signed in
// again. Any other return code refuses the record itself.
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
    // The server refused the session the request went under, not the record: nothing more goes
    // under that session.
    bool isSessionRefused() const;
    // The server refused the record itself.
    bool isRecordRefused() const;
    // Nothing more of the pass can go now: the server is out of reach, or the session refused.
    bool endsPass() const;
    // A look-up of a customer the server refused, or answered without the customer: the
    // customer is no longer the salesperson's (forwarded or gone). A refused session says
    // nothing of the customer.
    bool isCustomerGone() const;
};
