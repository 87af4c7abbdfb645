/*
 * Wraps the callbacks of the feature calls in the shapes the client takes, and digests passwords.
 * Each wrapper owns its callback and tests it when the reply arrives.
 */
#include "data/net/RKSHttpRequestBase.h"

#include "util/Des.h"

QString RKSHttpRequestBase::passwordDigest(const QString& typed) {
    // The inner digest is lowered before it is hashed again, since its upper-case text would have
    // another MD5.
    return Des::md5(Des::md5(typed).toLower()).toLower();
}

RKSHttpRequestClient::Failure RKSHttpRequestBase::messageOnly(MessageFailure failure) {
    return [failure = std::move(failure)](RKSHttpRequestErrorType, qint64, const QString& message) {
        if (failure) failure(message);
    };
}

RKSHttpRequestClient::Success RKSHttpRequestBase::serverMessage(MessageSuccess success) {
    return [success = std::move(success)](const MResponseObj& response) {
        if (success) success(response.message);
    };
}

RKSHttpRequestClient::Success RKSHttpRequestBase::envelope(EnvelopeSuccess success) {
    return [success = std::move(success)](const MResponseObj& response) {
        if (success) success(response);
    };
}
