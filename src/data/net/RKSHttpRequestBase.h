#pragma once

#include "data/net/MResponseObj.h"
#include "data/net/RKSHttpRequestClient.h"

#include <QString>

#include <functional>

// What every group of API calls shares: the callback shapes and the passing on of the shown
// message. A callback the caller did not give is skipped.
class RKSHttpRequestBase {
public:
    using MessageFailure = std::function<void(const QString& message)>;
    using MessageSuccess = std::function<void(const QString& message)>;
    using EnvelopeSuccess = std::function<void(const MResponseObj& response)>;

    // The lower-case hex MD5 of the lower-case hex MD5 of the typed password: the only form in
    // which a password leaves the device.
    static QString passwordDigest(const QString& typed);

protected:
    // Hands the shown message on, dropping type and code.
    static RKSHttpRequestClient::Failure messageOnly(MessageFailure failure);
    // Hands the server's message of a success on.
    static RKSHttpRequestClient::Success serverMessage(MessageSuccess success);
    static RKSHttpRequestClient::Success envelope(EnvelopeSuccess success);
};
