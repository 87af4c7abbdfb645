#include "data/sync/UploadFailure.h"

#include "data/net/RKSHttpRequestErrorCode.h"
#include "data/net/ZRHttpError.h"

bool UploadFailure::leftNoCopy() const {
    return refused || code == ZRHttpError::CannotConnectToHost || code == ZRHttpError::NotConnectedToInternet;
}

bool UploadFailure::isUnreachable() const {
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

bool UploadFailure::isCustomerGone() const {
    return refused || (unusableReply && code == RKSHttpRequestErrorCode::MappingFailed);
}
