/*
 * Sorts one failure into the answers the upload worker acts on. Return codes and transport codes
 * share the field `code`, so `refused` tells which kind a number is.
 */
#include "data/sync/UploadFailure.h"

#include "data/net/MResponseObj.h"
#include "data/net/RKSHttpRequestErrorCode.h"
#include "data/net/ZRHttpError.h"

bool UploadFailure::leftNoCopy() const {
    return refused || code == ZRHttpError::CannotConnectToHost || code == ZRHttpError::NotConnectedToInternet;
}

bool UploadFailure::isUnreachable() const {
    // A refusal is itself an answer, so the server was reached, even if its return code equals a
    // transport code below.
    if (refused)
        return false;
    switch (code) {
    case ZRHttpError::TimedOut:
    case ZRHttpError::CannotConnectToHost:
    case ZRHttpError::NetworkConnectionLost:
    case ZRHttpError::NotConnectedToInternet:
        return true;
    default:
        return false;
    }
}

bool UploadFailure::isSessionRefused() const {
    return refused && code == MResponseObj::kSessionNoLongerValid;
}

bool UploadFailure::isRecordRefused() const {
    return refused && !isSessionRefused();
}

bool UploadFailure::endsPass() const {
    return isUnreachable() || isSessionRefused();
}

// MappingFailed counts only together with an unusable reply.
bool UploadFailure::isCustomerGone() const {
    return isRecordRefused() || (unusableReply && code == RKSHttpRequestErrorCode::MappingFailed);
}
